/*
 * Prints lines made of a kind and a text to standard output, and works out the text for menu
 * items. menuPathOf climbs from an item to the top of its menu, taking titles from titleOf, and
 * reportAction prints the resulting path.
 */
#include "samples/host/MenuReport.h"

#include <cstdio>
#include <vector>

namespace sample {

void report(const char* kind, const std::string& text) {
    std::printf("%s %s\n", kind, text.c_str());
    // Output to a pipe is held in a buffer; the flush lets a reader see the line at once.
    std::fflush(stdout);
}

namespace {
bool reportTimes = false;
}  // namespace

void setReportTimes(bool on) {
    reportTimes = on;
}

void reportAction(const std::string& path) {
    // Read first, so that writing the line does not count.
    const gint64 at = g_get_monotonic_time();
    report("ACTION", path);
    if (reportTimes) {
        report("ACTION_TIME", std::to_string(at) + " " + path);
    }
}

std::string titleOf(GtkMenuItem* item) {
    // The label child already has the mnemonic markers removed; the item's label does not.
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(item));
    if (GTK_IS_LABEL(child)) {
        return gtk_label_get_text(GTK_LABEL(child));
    }
    const char* label = gtk_menu_item_get_label(item);
    std::string title;
    for (const char* c = label ? label : ""; *c != '\0'; ++c) {
        if (*c != '_') {
            title += *c;
        }
    }
    return title;
}

// Titles are gathered from the item upwards and joined in reverse: "Copy", then "Edit", gives
// "Edit/Copy". A menu attached to some other widget ends the climb as "Context Menu"; one attached
// to nothing ends it with what was gathered.
std::string menuPathOf(GtkMenuItem* item) {
    std::vector<std::string> titles;
    GtkWidget* widget = GTK_WIDGET(item);
    while (widget != nullptr && GTK_IS_MENU_ITEM(widget)) {
        titles.push_back(titleOf(GTK_MENU_ITEM(widget)));
        GtkWidget* shell = gtk_widget_get_parent(widget);
        if (!GTK_IS_MENU(shell)) {
            break;  // A menubar: the top has been reached.
        }
        GtkWidget* attached = gtk_menu_get_attach_widget(GTK_MENU(shell));
        if (attached != nullptr && !GTK_IS_MENU_ITEM(attached)) {
            titles.push_back("Context Menu");
            break;
        }
        widget = attached;
    }
    std::string path;
    for (auto title = titles.rbegin(); title != titles.rend(); ++title) {
        if (!path.empty()) {
            path += '/';
        }
        path += *title;
    }
    return path;
}

void onReportingItemActivate(GtkMenuItem* item, gpointer) {
    reportAction(menuPathOf(item));
}

}  // namespace sample
