// Which menubar is the host's main menu.
//
// A window may hold more than one menubar: bluefish puts a bar of snippet menus above its
// main one, other editors add bars of bookmarks or tools, and a GtkApplicationWindow shows
// the application's menubar model as an internal bar beside whatever bars the window packs
// itself. Taking the first bar found gave bluefish's snippets the suite's submenu.
//
// The main menubar is the one that holds the application's standard menus. What applications
// do gives the rule:
// 1. A GtkApplicationWindow's own bar shows the application's menubar model, which is by
//    definition the application's main menu: it wins whenever the window shows one.
// 2. Otherwise the standard menus are the ones that carry the standard commands, and those
//    carry the standard accelerators (Control with N, O, S, W, Q, P, Z, Y, X, C, V, A, F):
//    File and Edit menus have several each, in every language, while bars of snippets,
//    bookmarks or tools have few or none. The bar whose menus hold the most of them wins.
// 3. On a tie (a window without accelerators anywhere), the bar with the most menus wins, then
//    the one found first (the one packed first, usually at the top of the window).
// The scores are worked out only when a window holds several bars; one bar is the main one.

#include <array>
#include <cstring>

#include "platform/backends/gtk/GtkMenuSupport.h"
#include "platform/ui/Event.h"

namespace tk::gtkmenu {

namespace {

struct Found {
    std::vector<GtkWidget*> bars;
    GtkWidget* internal = nullptr;  // a GtkApplicationWindow's own bar
};

void collectMenubars(GtkWidget* widget, gpointer data) {
    auto* found = static_cast<Found*>(data);
    if (GTK_IS_MENU_BAR(widget)) {
        found->bars.push_back(widget);
        return;  // menubars hold no menubars; their menus are not children
    }
    if (GTK_IS_CONTAINER(widget)) {
        // forall, not foreach: a GtkApplicationWindow keeps its menubar as an internal child.
        gtk_container_forall(GTK_CONTAINER(widget), collectMenubars, data);
    }
}

bool isStandardAccelerator(const KeyEquivalent& key) {
    static constexpr std::array<const char*, 13> Letters = {"n", "o", "s", "w", "q", "p", "z",
                                                            "y", "x", "c", "v", "a", "f"};
    if (key.key.size() != 1 || (key.mask & ControlKeyMask) == 0 ||
        (key.mask & (AlternateKeyMask | CommandKeyMask)) != 0) {
        return false;
    }
    for (const char* letter : Letters) {
        if (key.key == letter) {
            return true;
        }
    }
    return false;
}

// The standard accelerators among the items of a bar's menus, one level down.
int standardAccelerators(GtkWidget* bar) {
    int count = 0;
    for (GtkWidget* top : childrenOf(GTK_MENU_SHELL(bar))) {
        if (isIgnoredWidget(top)) {
            continue;
        }
        GtkWidget* menu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(top));
        if (!GTK_IS_MENU_SHELL(menu)) {
            continue;
        }
        for (GtkWidget* item : childrenOf(GTK_MENU_SHELL(menu))) {
            if (!isIgnoredWidget(item) && !isSeparatorWidget(item) &&
                isStandardAccelerator(keyEquivalentOfWidget(item, actionOfWidget(item)))) {
                ++count;
            }
        }
    }
    return count;
}

int menuCount(GtkWidget* bar) {
    int count = 0;
    for (GtkWidget* top : childrenOf(GTK_MENU_SHELL(bar))) {
        if (!isIgnoredWidget(top) && gtk_menu_item_get_submenu(GTK_MENU_ITEM(top))) {
            ++count;
        }
    }
    return count;
}

}  // namespace

std::vector<GtkWidget*> menubarsOf(GtkWidget* window) {
    Found found;
    collectMenubars(window, &found);
    return found.bars;
}

GtkWidget* findMenubar(GtkWidget* window) {
    std::vector<GtkWidget*> bars = menubarsOf(window);
    if (bars.size() <= 1) {
        return bars.empty() ? nullptr : bars.front();
    }
    if (GTK_IS_APPLICATION_WINDOW(window)) {
        // The internal bar is the window's direct internal child, not packed in its content.
        for (GtkWidget* bar : bars) {
            if (gtk_widget_get_parent(bar) == window && gtk_widget_get_visible(bar)) {
                return bar;
            }
        }
    }
    GtkWidget* best = nullptr;
    int bestAccelerators = -1;
    int bestMenus = -1;
    for (GtkWidget* bar : bars) {
        int accelerators = standardAccelerators(bar);
        int menus = menuCount(bar);
        if (accelerators > bestAccelerators ||
            (accelerators == bestAccelerators && menus > bestMenus)) {
            best = bar;
            bestAccelerators = accelerators;
            bestMenus = menus;
        }
    }
    return best;
}

}  // namespace tk::gtkmenu
