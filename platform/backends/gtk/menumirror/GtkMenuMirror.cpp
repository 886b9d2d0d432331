#include "platform/backends/gtk/menumirror/GtkMenuMirror.h"

#include <sstream>

#include "platform/backends/gtk/GtkBackendPrivate.h"
#include "platform/backends/gtk/GtkHostViews.h"
#include "platform/backends/gtk/GtkMenuPeers.h"
#include "platform/ui/Event.h"

namespace tk {

namespace {

using namespace gtkmenu;

std::weak_ptr<Menu> mirroredRoot;

// The mirrored item with the same titles as a widget of another window's menubar.
MenuItem* twinInMirror(GtkWidget* widget) {
    MenuPtr menu = mirroredRoot.lock();
    auto* peer = menu ? dynamic_cast<HostMenuPeer*>(menu->peer()) : nullptr;
    GtkWidget* root = rootShellOf(widget);
    if (!peer || !GTK_IS_MENU_BAR(root) || root == GTK_WIDGET(peer->shell())) {
        return nullptr;
    }
    MenuItemPtr found;
    for (const std::string& title : titlePathOf(widget)) {
        if (!menu) {
            return nullptr;
        }
        found = menu->itemWithTitle(title);
        if (!found) {
            return nullptr;
        }
        menu = found->submenu();
    }
    return found.get();
}

// Sends a host item's performance through the toolkit; answers whether it did.
bool routeThroughToolkit(GtkWidget* widget) {
    if (MirrorOrigin::activating(widget) || gtk_menu_item_get_submenu(GTK_MENU_ITEM(widget))) {
        return false;
    }
    MenuItem* item = itemOfWidget(widget);
    if (item) {
        ItemPeer* peer = itemPeerOf(item);
        if (!peer || peer->isOwn()) {
            return false;  // the suite's own widgets perform in their own handlers
        }
    } else {
        item = twinInMirror(widget);
    }
    // A view's context menu is mirrored for the choice alone, so that the choice passes the
    // toolkit like one in the main menu; other menus of the host (combo boxes, menu buttons)
    // are no business of the suite's and go straight to GTK.
    MenuPtr context;
    if (!item) {
        GtkWidget* root = rootShellOf(widget);
        if (GTK_IS_MENU(root) && gtkIsViewContextMenuItem(widget)) {
            context = HostMenuPeer::mirrorShell(GTK_MENU_SHELL(root), "", nullptr);
            context->setRole(MenuRole::ViewContext);
            item = itemOfWidget(widget);
        }
    }
    MenuPtr menu = item ? item->menu() : nullptr;
    int index = menu ? menu->indexOfItem(item) : -1;
    if (index < 0) {
        return false;
    }
    Id keep = item->self();
    PerformingHostChoice choice(item, widget);
    menu->performActionForItemAtIndex(index);
    return true;
}

void onMenuItemActivate(GtkMenuItem* item) {
    bool routed = false;
    gtkGuard("Performing a menu item", [&] { routed = routeThroughToolkit(GTK_WIDGET(item)); });
    if (routed) {
        // The toolkit has performed it (GTK ran the item inside), or the suite chose not to.
        g_signal_stop_emission_by_name(item, "activate");
    } else {
        g_signal_chain_from_overridden_handler(item);
    }
}

void interceptActivations() {
    static bool installed = false;
    if (installed) {
        return;
    }
    installed = true;
    gtkWatchContextMenus();
    // The class handler of "activate" runs before any connected handler: overriding it for
    // GtkMenuItem covers every subclass, also those registered later (model-built items).
    g_signal_override_class_handler("activate", GTK_TYPE_MENU_ITEM, G_CALLBACK(onMenuItemActivate));
}

// Follows the primary menu of the host's active window: a window of its own menu (a second
// document window built with another model), or a host that gives the button another menu,
// has that menu mirrored in place of the old one (the first row of the mirrored root), and
// the suite's items go back into it; the actions menu follows the window's actions. A window
// without a primary menu (a dialog) leaves the last one in place. Lives as long as the root.
class PrimaryMenuFollower {
public:
    PrimaryMenuFollower(GtkApplication* application, GtkWindow* window, GMenu* root,
                        std::string title)
        : application_(application), root_(root), title_(std::move(title)) {
        g_object_add_weak_pointer(G_OBJECT(application_),
                                  reinterpret_cast<gpointer*>(&application_));
        g_signal_connect_swapped(application_, "notify::active-window",
                                 G_CALLBACK(&PrimaryMenuFollower::onNotify), this);
        watchButton(primaryMenuButton(window));
    }
    ~PrimaryMenuFollower() {
        if (idle_) {
            g_source_remove(idle_);
        }
        watchButton(nullptr);
        if (application_) {
            g_signal_handlers_disconnect_by_data(application_, this);
            g_object_remove_weak_pointer(G_OBJECT(application_),
                                         reinterpret_cast<gpointer*>(&application_));
        }
    }
    PrimaryMenuFollower(const PrimaryMenuFollower&) = delete;
    PrimaryMenuFollower& operator=(const PrimaryMenuFollower&) = delete;

    // Attaches a follower to the root menu; it goes with the root.
    static void attach(GtkApplication* application, GtkWindow* window, GMenu* root,
                       const std::string& title) {
        g_object_set_data_full(
            G_OBJECT(root), "mirabo-primary-follower",
            new PrimaryMenuFollower(application, window, root, title),
            [](gpointer self) { delete static_cast<PrimaryMenuFollower*>(self); });
    }

private:
    void watchButton(GtkWidget* button) {
        if (button == button_) {
            return;
        }
        if (button_) {
            g_signal_handlers_disconnect_by_data(button_, this);
            g_object_remove_weak_pointer(G_OBJECT(button_), reinterpret_cast<gpointer*>(&button_));
        }
        button_ = button;
        if (button_) {
            g_object_add_weak_pointer(G_OBJECT(button_), reinterpret_cast<gpointer*>(&button_));
            g_signal_connect_swapped(button_, "notify::menu-model",
                                     G_CALLBACK(&PrimaryMenuFollower::onNotify), this);
        }
    }

    static void onNotify(gpointer self) {
        auto* follower = static_cast<PrimaryMenuFollower*>(self);
        if (!follower->idle_) {
            // Once the host has finished with its window or its button.
            follower->idle_ = g_idle_add(&PrimaryMenuFollower::onIdle, follower);
        }
    }

    static gboolean onIdle(gpointer self) {
        auto* follower = static_cast<PrimaryMenuFollower*>(self);
        follower->idle_ = 0;
        gtkGuard("Mirroring another primary menu", [&] { follower->follow(); });
        return G_SOURCE_REMOVE;
    }

    void follow() {
        GtkWindow* active =
            application_ ? gtk_application_get_active_window(application_) : nullptr;
        GtkWidget* button = active ? primaryMenuButton(active) : nullptr;
        if (button) {
            watchButton(button);  // else no primary menu there: the last one stays
        }
        GMenuModel* model =
            button_ ? gtk_menu_button_get_menu_model(GTK_MENU_BUTTON(button_)) : nullptr;
        if (!model) {
            return;  // no menu to show
        }
        if (button) {
            // The window's actions, and those its menu leaves out; unchanged ones change nothing.
            followUnshownActionsOf(root_, active, {model});
        }
        GMenuModel* shown =
            g_menu_model_get_n_items(G_MENU_MODEL(root_)) > 0
                ? g_menu_model_get_item_link(G_MENU_MODEL(root_), 0, G_MENU_LINK_SUBMENU)
                : nullptr;
        bool same = shown == model;
        if (shown) {
            g_object_unref(shown);
        }
        if (same) {
            return;
        }
        // The root mirror hears the change and mirrors the new menu under the same title.
        g_menu_remove(root_, 0);
        g_menu_insert_submenu(root_, 0, title_.c_str(), model);
        MenuPtr menu = mirroredRoot.lock();
        if (auto* peer = menu ? dynamic_cast<HostMenuPeer*>(menu->peer()) : nullptr) {
            peer->restoreOwnItemsBelow();
        }
    }

    GtkApplication* application_;  // weak
    GtkWidget* button_ = nullptr;  // weak
    GMenu* root_;                  // not owned: the follower lives on it
    std::string title_;
    guint idle_ = 0;
};

MenuPtr buildMirror() {
    if (MenuPtr existing = mirroredRoot.lock()) {
        return existing;
    }
    watchMenuModels();
    MenuPtr root;
    if (GtkWidget* menubar = firstHostMenubar()) {
        root = HostMenuPeer::mirrorShell(GTK_MENU_SHELL(menubar), "", nullptr);
        if (auto* peer = dynamic_cast<HostMenuPeer*>(root->peer())) {
            peer->followMenubars();
        }
    } else if (GtkApplication* application = hostApplication()) {
        // Without a menubar widget the application's models are what a menubar would show:
        // the application menu under the application's name, then the menubar's menus. An
        // application with neither shows its menus in its header bar: the primary menu
        // stands for the application menu there (it is where users look for the application's
        // commands), and the actions no menu shows come under a menu of their own.
        GMenuModel* appMenu = gtk_application_get_app_menu(application);
        GMenuModel* menubar = gtk_application_get_menubar(application);
        GtkWindow* window = nullptr;
        if (!appMenu && !menubar) {
            window = primaryMenuWindow();
            appMenu = primaryMenuModel(window);
        }
        if (!appMenu && !menubar) {
            return nullptr;
        }
        GMenu* combined = g_menu_new();
        const char* name = g_get_application_name();
        std::string title = name ? name : g_get_prgname() ? g_get_prgname() : "";
        if (appMenu) {
            g_menu_append_submenu(combined, title.c_str(), appMenu);
        }
        if (menubar) {
            g_menu_append_section(combined, nullptr, menubar);
        }
        if (window) {
            addUnshownActionsMenu(combined, "Actions", application, window, {appMenu});
            PrimaryMenuFollower::attach(application, window, combined, title);
        }
        root = HostMenuPeer::mirrorModel(G_MENU_MODEL(combined), "", false);
        g_object_unref(combined);
    }
    if (root) {
        interceptActivations();
        mirroredRoot = root;
    }
    return root;
}

std::string keyText(const MenuItem& item) {
    std::string text;
    std::uint32_t mask = item.keyEquivalentModifierMask();
    if (mask & ControlKeyMask) {
        text += "ctrl+";
    }
    if (mask & AlternateKeyMask) {
        text += "alt+";
    }
    if (mask & ShiftKeyMask) {
        text += "shift+";
    }
    if (mask & CommandKeyMask) {
        text += "cmd+";
    }
    const std::string& key = item.keyEquivalent();
    gunichar character = g_utf8_get_char_validated(key.c_str(), static_cast<gssize>(key.size()));
    if (character >= 0xF700 && character <= 0xF8FF) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", character);
        text += code;
    } else {
        text += key;
    }
    return text;
}

// A title on one line: some hosts put line breaks into titles.
std::string oneLine(const std::string& title) {
    std::string line;
    for (char c : title) {
        line += c == '\n' ? std::string("\\n") : std::string(1, c);
    }
    return line;
}

void describe(const Menu& menu, int depth, std::ostringstream& out) {
    for (const MenuItemPtr& item : menu.itemArray()) {
        out << std::string(static_cast<std::size_t>(depth) * 2, ' ');
        if (item->isSeparatorItem()) {
            out << "---";
        } else {
            out << oneLine(item->title());
            if (item->action()) {
                out << " [" << item->action().name() << "]";
            }
            if (!item->keyEquivalent().empty()) {
                out << " <" << keyText(*item) << ">";
            }
            if (!item->isEnabled()) {
                out << " (disabled)";
            }
            if (item->state() != 0) {
                out << " (on)";
            }
        }
        if (item->isHidden()) {
            out << " (hidden)";
        }
        out << "\n";
        if (item->submenu()) {
            describe(*item->submenu(), depth + 1, out);
        }
    }
}

}  // namespace

MenuPtr gtkMenuMirrorMainMenu() {
    MenuPtr menu;
    gtkGuard("Mirroring the host's menus", [&] { menu = buildMirror(); });
    return menu;
}

void gtkMenuMirrorPrepare() {
    gtkGuard("Preparing the menu mirror", [] { watchMenuModels(); });
}

void gtkMenuMirrorShowPendingChanges() {
    gtkmenu::showPendingNow();
}

std::string gtkMenuMirrorTreeText(const MenuPtr& menu) {
    std::ostringstream out;
    if (menu) {
        describe(*menu, 0, out);
    }
    return out.str();
}

}  // namespace tk
