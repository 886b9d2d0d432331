// A toolkit menu popped up as a GtkMenu (the pull-down of a table cell, say). The GtkMenu is
// built for this one showing, with an item per visible toolkit item (submenus as submenus,
// separators as separators, disabled items insensitive, no key equivalents; a submenu filled
// lazily is filled and built when it is shown), popped up at the cell and waited for in a
// nested main loop until it goes away. Activating an item only records it: the caller does
// what the choice means.

#include <vector>

#include "platform/backends/gtk/GtkBackendPrivate.h"
#include "platform/backends/gtk/GtkWindowPeer.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/Window.h"

namespace tk {

namespace {

struct PopUp {
    std::vector<MenuItemPtr> items;  // index = the data on each GtkMenuItem
    MenuItemPtr chosen;
    GMainLoop* loop = nullptr;
};

void onActivate(GtkMenuItem* item, gpointer data) {
    auto* popUp = static_cast<PopUp*>(data);
    auto index = GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(item), "tk-item")) - 1;
    if (index < popUp->items.size()) {
        popUp->chosen = popUp->items[index];
    }
}

void onDeactivate(GtkMenuShell*, gpointer data) {
    auto* popUp = static_cast<PopUp*>(data);
    if (popUp->loop && g_main_loop_is_running(popUp->loop)) {
        g_main_loop_quit(popUp->loop);
    }
}

void onHidden(GtkWidget*, gpointer data) {
    onDeactivate(nullptr, data);
}

void appendItems(GtkWidget* shell, const Menu& menu, int firstItem, PopUp& popUp, int depth);

// A submenu filled lazily (a group of a long list) is filled and built when it is shown.
struct LazySubmenu {
    std::weak_ptr<Object> menu;
    PopUp* popUp;
    int depth;
};

void onLazyShow(GtkWidget* shell, gpointer data) {
    auto* lazy = static_cast<LazySubmenu*>(data);
    g_signal_handlers_disconnect_by_func(shell, reinterpret_cast<gpointer>(&onLazyShow), data);
    if (auto menu = std::dynamic_pointer_cast<Menu>(lazy->menu.lock())) {
        gtkGuard("Filling a pop-up menu", [&] {
            menu->update();
            appendItems(shell, *menu, 0, *lazy->popUp, lazy->depth);
        });
    }
}

GtkWidget* buildMenu(const Menu& menu, int firstItem, PopUp& popUp, int depth) {
    GtkWidget* shell = gtk_menu_new();
    if (menu.awaitsFill()) {
        auto* lazy = new LazySubmenu{const_cast<Menu&>(menu).self(), &popUp, depth};
        g_signal_connect_data(
            shell, "show", G_CALLBACK(onLazyShow), lazy,
            [](gpointer data, GClosure*) { delete static_cast<LazySubmenu*>(data); },
            GConnectFlags(0));
        return shell;
    }
    appendItems(shell, menu, firstItem, popUp, depth);
    return shell;
}

void appendItems(GtkWidget* shell, const Menu& menu, int firstItem, PopUp& popUp, int depth) {
    for (int i = std::max(0, firstItem); i < menu.numberOfItems(); ++i) {
        MenuItemPtr item = menu.itemAtIndex(i);
        if (!item || item->isHidden()) {
            continue;
        }
        GtkWidget* widget = nullptr;
        if (item->isSeparatorItem()) {
            widget = gtk_separator_menu_item_new();
        } else {
            widget = gtk_menu_item_new_with_label(item->title().c_str());
            gtk_widget_set_sensitive(widget, item->isEnabled());
            if (item->submenu() && depth < 32) {
                gtk_menu_item_set_submenu(GTK_MENU_ITEM(widget),
                                          buildMenu(*item->submenu(), 0, popUp, depth + 1));
            } else {
                popUp.items.push_back(item);
                g_object_set_data(G_OBJECT(widget), "tk-item",
                                  GUINT_TO_POINTER(popUp.items.size()));
                g_signal_connect(widget, "activate", G_CALLBACK(onActivate), &popUp);
            }
        }
        gtk_widget_show(widget);
        gtk_menu_shell_append(GTK_MENU_SHELL(shell), widget);
    }
}

}  // namespace

std::shared_ptr<MenuItem> GtkBackend::popUpMenu(const std::shared_ptr<Menu>& menu, int firstItem,
                                                const Rect& screenRect, Window* window) {
    auto* peer = window ? dynamic_cast<GtkWindowPeer*>(window->peer()) : nullptr;
    GtkWindow* gtkWindow = peer ? peer->gtkWindow() : nullptr;
    GdkWindow* gdk = gtkWindow ? gtk_widget_get_window(GTK_WIDGET(gtkWindow)) : nullptr;
    if (!menu || !gdk) {
        return nullptr;
    }
    PopUp popUp;
    GtkWidget* shell = buildMenu(*menu, firstItem, popUp, 0);
    g_object_ref_sink(shell);
    gtk_menu_attach_to_widget(GTK_MENU(shell), GTK_WIDGET(gtkWindow), nullptr);
    g_signal_connect(shell, "deactivate", G_CALLBACK(onDeactivate), &popUp);
    // A menu that goes away otherwise (its window destroyed, a grab it could not take) is
    // hidden without being deactivated: that ends the wait too.
    g_signal_connect(shell, "hide", G_CALLBACK(onHidden), &popUp);
    // The rectangle in the GdkWindow's coordinates: from the window's top left, y downward.
    const Rect& frame = window->frame();
    GdkRectangle rect{static_cast<int>(screenRect.origin.x - frame.origin.x),
                      static_cast<int>(frame.maxY() - screenRect.maxY()),
                      std::max(1, static_cast<int>(screenRect.size.width)),
                      std::max(1, static_cast<int>(screenRect.size.height))};
    popUp.loop = g_main_loop_new(nullptr, FALSE);
    gtk_menu_popup_at_rect(GTK_MENU(shell), gdk, &rect, GDK_GRAVITY_SOUTH_WEST,
                           GDK_GRAVITY_NORTH_WEST, nullptr);
    if (gtk_widget_get_visible(shell)) {
        g_main_loop_run(popUp.loop);
    }
    g_main_loop_unref(popUp.loop);
    popUp.loop = nullptr;
    g_signal_handlers_disconnect_by_data(shell, &popUp);
    gtk_menu_detach(GTK_MENU(shell));
    gtk_widget_destroy(shell);
    g_object_unref(shell);
    return popUp.chosen;
}

}  // namespace tk
