/*
 * Builds a GTK window around a text view and prints lines about what happens in it, through report
 * and reportAction. Menu items work in one of two ways: by an action name that GTK looks up in the
 * "app" or "win" group, or by an "activate" handler. Handlers that need the window get the
 * DocumentWindow as their data pointer. Destroying the GTK window leads through onDestroy to the
 * host, which deletes the object, so nothing may touch it afterwards.
 */
#include "samples/host/DocumentWindow.h"

#include <cstring>

#include "samples/host/MenuReport.h"
#include "samples/host/SampleHost.h"

namespace sample {

namespace {

struct WindowAction {
    const char* name;
    const char* path;
};

// addWindowActions makes an action from each entry; whatever it does beyond the report needs a
// branch in onWindowAction. The handler receives an action and not a menu item, so the path is
// written out here. It repeats the menu titles without mnemonic marks ("_File" and "_Close Window"
// give "File/Close Window") and has to change along with them.
constexpr WindowAction kWindowActions[] = {
    {"close", "File/Close Window"},
    {"copy", "Edit/Copy"},
    {"paste", "Edit/Paste"},
    {"window-action", "Model/Nested/Window Action"},
};

GtkWidget* addMenu(GtkWidget* shell, const char* title) {
    GtkWidget* item = gtk_menu_item_new_with_mnemonic(title);
    GtkWidget* menu = gtk_menu_new();
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), menu);
    gtk_menu_shell_append(GTK_MENU_SHELL(shell), item);
    return menu;
}

void addSeparator(GtkWidget* menu) {
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), gtk_separator_menu_item_new());
}

void addAccelerator(GtkWidget* item, GtkAccelGroup* accelerators, guint key) {
    if (key != 0) {
        gtk_widget_add_accelerator(item, "activate", accelerators, key, GDK_CONTROL_MASK,
                                   GTK_ACCEL_VISIBLE);
    }
}

// An item that performs a GAction by its detailed name ("app.about", "win.copy").
GtkWidget* addActionItem(GtkWidget* menu, const char* title, const char* action,
                         GtkAccelGroup* accelerators, guint key = 0) {
    GtkWidget* item = gtk_menu_item_new_with_mnemonic(title);
    gtk_actionable_set_action_name(GTK_ACTIONABLE(item), action);
    addAccelerator(item, accelerators, key);
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
    return item;
}

// An item without an action: its "activate" handler does the work.
GtkWidget* addHandlerItem(GtkWidget* menu, const char* title, GCallback handler, gpointer data,
                          GtkAccelGroup* accelerators, guint key = 0) {
    GtkWidget* item = gtk_menu_item_new_with_mnemonic(title);
    g_signal_connect(item, "activate", handler, data);
    addAccelerator(item, accelerators, key);
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
    return item;
}

void reportOnActivate(GtkWidget* child, gpointer) {
    // Items that carry a submenu are left out, and the entries inside it are not reached, since
    // gtk_container_foreach passes direct children.
    if (GTK_IS_MENU_ITEM(child) && !GTK_IS_SEPARATOR_MENU_ITEM(child) &&
        gtk_menu_item_get_submenu(GTK_MENU_ITEM(child)) == nullptr) {
        g_signal_connect(child, "activate", G_CALLBACK(onReportingItemActivate), nullptr);
    }
}

}  // namespace

namespace {

// Any type but a release prints as a press, so the extra event GDK sends for a double click adds a
// "press" line. Returning FALSE lets the text view handle the event as well.
gboolean onButton(GtkWidget*, GdkEventButton* event, gpointer) {
    report("BUTTON", std::string(event->type == GDK_BUTTON_RELEASE ? "release " : "press ") +
                         std::to_string(event->button));
    return FALSE;
}

void onAdjustment(GtkAdjustment* adjustment, gpointer) {
    report("SCROLLED", std::to_string(gtk_adjustment_get_value(adjustment)) + " " +
                           std::to_string(gtk_adjustment_get_step_increment(adjustment)));
}

void onActive(GObject* window, GParamSpec*, gpointer) {
    const char* title = gtk_window_get_title(GTK_WINDOW(window));
    report("FOCUS", std::string(gtk_window_is_active(GTK_WINDOW(window)) ? "in " : "out ") +
                        (title ? title : ""));
}

// The scrolled window must already contain the text view. A text view scrolls by itself, so it is
// the direct child with no viewport between, and its scrolling shows up in the vertical
// adjustment.
void reportInput(GtkWidget* scrolled) {
    GtkWidget* view = gtk_bin_get_child(GTK_BIN(scrolled));
    g_signal_connect(view, "button-press-event", G_CALLBACK(onButton), nullptr);
    g_signal_connect(view, "button-release-event", G_CALLBACK(onButton), nullptr);
    g_signal_connect(gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(scrolled)),
                     "value-changed", G_CALLBACK(onAdjustment), nullptr);
}

}  // namespace

// The host must outlive the window and have its options, actions and model menu ready, as they are
// read here.
DocumentWindow::DocumentWindow(SampleHost& host, const std::string& title)
    : host_(host),
      window_(gtk_window_new(GTK_WINDOW_TOPLEVEL)),
      actions_(g_simple_action_group_new()) {
    gtk_window_set_title(GTK_WINDOW(window_), title.c_str());
    gtk_window_set_default_size(GTK_WINDOW(window_), 640, 480);
    g_signal_connect(window_, "destroy", G_CALLBACK(onDestroy), this);

    addWindowActions();
    gtk_widget_insert_action_group(window_, "app", host_.actions());
    gtk_widget_insert_action_group(window_, "win", G_ACTION_GROUP(actions_));

    GtkAccelGroup* accelerators = gtk_accel_group_new();
    gtk_window_add_accel_group(GTK_WINDOW(window_), accelerators);

    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_add(GTK_CONTAINER(window_), box);
    if (host_.options().menubar) {
        gtk_box_pack_start(GTK_BOX(box), buildMenubar(accelerators), FALSE, FALSE, 0);
    }
    // Released after buildMenubar has used it; the window holds its own reference from here on.
    g_object_unref(accelerators);
    GtkWidget* entry = nullptr;
    if (host_.options().entry) {
        entry = gtk_entry_new();
        gtk_box_pack_start(GTK_BOX(box), entry, FALSE, FALSE, 0);
    }

    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    textView_ = gtk_text_view_new();
    gtk_text_view_set_monospace(GTK_TEXT_VIEW(textView_), TRUE);
    g_signal_connect(textView_, "populate-popup", G_CALLBACK(onPopulatePopup), this);
    fillText();
    gtk_container_add(GTK_CONTAINER(scrolled), textView_);
    gtk_box_pack_start(GTK_BOX(box), scrolled, TRUE, TRUE, 0);
    if (host_.options().reportInput) {
        reportInput(scrolled);
    }
    if (host_.options().reportFocus) {
        g_signal_connect(window_, "notify::is-active", G_CALLBACK(onActive), nullptr);
    }

    gtk_widget_show_all(window_);
    gtk_widget_grab_focus(entry ? entry : textView_);
}

DocumentWindow::~DocumentWindow() {
    // window_ is null when onDestroy started the deletion. Otherwise the handler is disconnected
    // first, since its call to windowClosed would delete this object a second time.
    if (window_ != nullptr) {
        GtkWidget* window = window_;
        window_ = nullptr;
        g_signal_handlers_disconnect_by_data(window, this);
        gtk_widget_destroy(window);
    }
    g_object_unref(actions_);
}

void DocumentWindow::present() {
    gtk_window_present(GTK_WINDOW(window_));
}

void DocumentWindow::addWindowActions() {
    for (const WindowAction& spec : kWindowActions) {
        GSimpleAction* action = g_simple_action_new(spec.name, nullptr);
        g_signal_connect(action, "activate", G_CALLBACK(onWindowAction), this);
        g_action_map_add_action(G_ACTION_MAP(actions_), G_ACTION(action));
        g_object_unref(action);
    }
}

// Items with a handler report the titles on the way to them, so renaming one changes the output:
// "_Hide Sample Host" below "_Sample Host" prints "Sample Host/Hide Sample Host".
GtkWidget* DocumentWindow::buildMenubar(GtkAccelGroup* accelerators) {
    GtkWidget* menubar = gtk_menu_bar_new();

    // The application menu with the usual four separators.
    GtkWidget* app = addMenu(menubar, "_Sample Host");
    addActionItem(app, "_About Sample Host", "app.about", accelerators);
    addSeparator(app);
    addActionItem(app, "_Preferences\u2026", "app.preferences", accelerators, GDK_KEY_comma);
    addSeparator(app);
    addMenu(app, "_Services");
    addSeparator(app);
    addHandlerItem(app, "_Hide Sample Host", G_CALLBACK(onHide), this, accelerators, GDK_KEY_h);
    addHandlerItem(app, "Hide _Others", G_CALLBACK(onReportingItemActivate), nullptr, accelerators);
    addHandlerItem(app, "Show A_ll", G_CALLBACK(onShowAll), this, accelerators);
    addSeparator(app);
    addActionItem(app, "_Quit Sample Host", "app.quit", accelerators, GDK_KEY_q);

    GtkWidget* file = addMenu(menubar, "_File");
    addActionItem(file, "_New Window", "app.new-window", accelerators, GDK_KEY_n);
    addActionItem(file, "_Close Window", "win.close", accelerators, GDK_KEY_w);

    GtkWidget* edit = addMenu(menubar, "_Edit");
    addActionItem(edit, "_Copy", "win.copy", accelerators, GDK_KEY_c);
    addActionItem(edit, "_Paste", "win.paste", accelerators, GDK_KEY_v);
    addHandlerItem(edit, "Select _All", G_CALLBACK(onSelectAll), this, accelerators, GDK_KEY_a);

    // Empty until it is opened: filled anew on every "show".
    GtkWidget* recent = addMenu(menubar, "_Recent");
    g_signal_connect(recent, "show", G_CALLBACK(onRecentShow), this);

    GtkWidget* modelItem = gtk_menu_item_new_with_mnemonic("_Model");
    // Action names in the host's model are looked up through the widgets the menu is attached to,
    // which lead to the groups inserted in the window.
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(modelItem), gtk_menu_new_from_model(host_.modelMenu()));
    gtk_menu_shell_append(GTK_MENU_SHELL(menubar), modelItem);

    return menubar;
}

// No newline follows the last line, so a positive count gives exactly that many lines: with 2, one
// newline stands between two lines. With 0 the loop does not run and the buffer is empty.
void DocumentWindow::fillText() {
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(textView_));
    std::string text;
    for (int line = 1; line <= host_.options().lines; ++line) {
        text += "Line " + std::to_string(line) + ": the quick brown fox jumps over the lazy dog.";
        if (line < host_.options().lines) {
            text += '\n';
        }
    }
    gtk_text_buffer_set_text(buffer, text.c_str(), static_cast<int>(text.size()));
    GtkTextIter start;
    gtk_text_buffer_get_start_iter(buffer, &start);
    // Inserting text leaves the cursor at its end; this puts it back at the top.
    gtk_text_buffer_place_cursor(buffer, &start);
}

// Clearing window_ first tells the destructor that the widget is already going away, so that it
// does not destroy it again.
void DocumentWindow::onDestroy(GtkWidget*, gpointer data) {
    auto* self = static_cast<DocumentWindow*>(data);
    self->window_ = nullptr;
    self->host_.windowClosed(self);  // Deletes self.
}

// The report comes before the work because "close" deletes self: gtk_widget_destroy emits
// "destroy", and onDestroy calls the host, so self may not be used after that. "window-action"
// matches no branch and is just reported. Copy and paste are emitted on textView_, whichever
// widget has the focus.
void DocumentWindow::onWindowAction(GSimpleAction* action, GVariant*, gpointer data) {
    auto* self = static_cast<DocumentWindow*>(data);
    const char* name = g_action_get_name(G_ACTION(action));
    for (const WindowAction& spec : kWindowActions) {
        if (std::strcmp(spec.name, name) == 0) {
            reportAction(spec.path);
        }
    }
    if (std::strcmp(name, "copy") == 0) {
        g_signal_emit_by_name(self->textView_, "copy-clipboard");
    } else if (std::strcmp(name, "paste") == 0) {
        g_signal_emit_by_name(self->textView_, "paste-clipboard");
    } else if (std::strcmp(name, "close") == 0) {
        gtk_widget_destroy(self->window_);  // Deletes self.
    }
}

void DocumentWindow::onSelectAll(GtkMenuItem* item, gpointer data) {
    reportAction(menuPathOf(item));
    g_signal_emit_by_name(static_cast<DocumentWindow*>(data)->textView_, "select-all", TRUE);
}

void DocumentWindow::onHide(GtkMenuItem* item, gpointer data) {
    reportAction(menuPathOf(item));
    static_cast<DocumentWindow*>(data)->host_.hideWindows();
}

void DocumentWindow::onShowAll(GtkMenuItem* item, gpointer data) {
    reportAction(menuPathOf(item));
    static_cast<DocumentWindow*>(data)->host_.showWindows();
}

void DocumentWindow::onRecentShow(GtkWidget* menu, gpointer) {
    // GTK returns a new list, so the items can be destroyed while it is walked; g_list_free then
    // frees the links, not the widgets.
    GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
    for (GList* child = children; child != nullptr; child = child->next) {
        gtk_widget_destroy(GTK_WIDGET(child->data));
    }
    g_list_free(children);
    for (const char* title : {"Document _1", "Document _2", "Document _3"}) {
        GtkWidget* item = gtk_menu_item_new_with_mnemonic(title);
        g_signal_connect(item, "activate", G_CALLBACK(onReportingItemActivate), nullptr);
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
        // Added after the window's gtk_widget_show_all has run, so it has to be shown by itself.
        gtk_widget_show(item);
    }
    report("FILLED", "Recent");
}

void DocumentWindow::onPopulatePopup(GtkTextView*, GtkWidget* popup, gpointer) {
    if (!GTK_IS_MENU(popup)) {
        return;  // A touch selection popover, not a menu.
    }
    // Runs before the sample's own item is added, which gets its handler below; the other way
    // round, that item would have two and print its line twice.
    gtk_container_foreach(GTK_CONTAINER(popup), reportOnActivate, nullptr);
    GtkWidget* separator = gtk_separator_menu_item_new();
    gtk_menu_shell_append(GTK_MENU_SHELL(popup), separator);
    gtk_widget_show(separator);
    GtkWidget* item = gtk_menu_item_new_with_mnemonic("Sample Conte_xt Action");
    // The popup is attached to the text view and not to a menu item, so the path comes out as
    // "Context Menu/Sample Context Action".
    g_signal_connect(item, "activate", G_CALLBACK(onReportingItemActivate), nullptr);
    gtk_menu_shell_append(GTK_MENU_SHELL(popup), item);
    gtk_widget_show(item);
}

}  // namespace sample
