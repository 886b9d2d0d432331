// The menu of the actions no menu shows.
//
// Header-bar applications keep many commands as actions of the application ("app.*") and of
// the window ("win.*"), reached by accelerators or context menus and shown in no menu. The
// host's main menu offers them under a menu of their own, titled after their names, so that
// definitions can name them and the editors' menu selector lists them. The menu follows the
// actions as they come and go, and is a row of the main menu only while it has rows: an
// application whose actions come after start-up gets it then, and loses it with the last one
// (an empty menu is nothing a user can choose from).

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

#include "platform/backends/gtk/GtkMenuSupport.h"

namespace tk::gtkmenu {

namespace {

constexpr const char* ActionsMenuKey = "mirabo-actions-menu";
constexpr const char* KeeperKey = "mirabo-actions-keeper";

void collectShownActions(GMenuModel* model, std::set<std::string>& actions, int depth) {
    if (!model || depth > 16) {
        return;
    }
    for (const ModelEntry& entry : flattenModel(model)) {
        if (!entry.action.empty()) {
            actions.insert(entry.action);
            // A row with a target shows the action too ("win.mode::light").
            actions.insert(entry.action.substr(0, entry.action.find("::")));
        }
        collectShownActions(entry.submenu, actions, depth + 1);
    }
}

// Actions GTK itself gives every application window, which are no command of the application.
bool isToolkitAction(const std::string& detailed) {
    return detailed == "win.show-menubar";
}

struct ActionRow {
    std::string title;
    std::string detailed;
    bool operator==(const ActionRow&) const = default;
};

// The actions of a group that take no parameter and no menu shows, as rows "prefix.name".
void addUnshownActions(GActionGroup* group, const char* prefix, const std::set<std::string>& shown,
                       std::set<std::string>& titles, std::vector<ActionRow>& rows) {
    if (!group) {
        return;
    }
    gchar** names = g_action_group_list_actions(group);
    std::vector<std::string> sorted;
    for (gchar** name = names; name && *name; ++name) {
        sorted.emplace_back(*name);
    }
    g_strfreev(names);
    std::sort(sorted.begin(), sorted.end());
    for (const std::string& name : sorted) {
        std::string detailed = std::string(prefix) + "." + name;
        if (shown.count(detailed) || isOwnAction(detailed) || isToolkitAction(detailed) ||
            g_action_group_get_action_parameter_type(group, name.c_str())) {
            continue;  // in a menu already, the suite's own, or needing a value to perform
        }
        std::string title = actionTitle(name);
        if (title.empty() || !titles.insert(title).second) {
            continue;  // a title already given: a path must name one item
        }
        rows.push_back(ActionRow{title, detailed});
    }
}

// Keeps an actions menu in step with the actions of its application and window: actions
// come and go (plugins, documents opened), and the menu follows from an idle callback, once
// for a burst of changes. Lives as long as the menu; holds the application, the window and the
// menu it is a row of weakly, and the menus whose actions it leaves out strongly.
class ActionsMenuKeeper {
public:
    ActionsMenuKeeper(GMenu* menu, GMenu* holder, std::string title, GtkApplication* application,
                      GtkWindow* window, const std::vector<GMenuModel*>& shownMenus)
        : menu_(menu), holder_(holder), title_(std::move(title)), application_(application) {
        if (holder_) {
            g_object_add_weak_pointer(G_OBJECT(holder_), reinterpret_cast<gpointer*>(&holder_));
        }
        watch(G_OBJECT(application_), reinterpret_cast<gpointer*>(&application_));
        setSources(window, shownMenus);
        refill();
    }

    ~ActionsMenuKeeper() {
        if (idle_) {
            g_source_remove(idle_);
        }
        if (holder_) {
            g_object_remove_weak_pointer(G_OBJECT(holder_), reinterpret_cast<gpointer*>(&holder_));
        }
        unwatch(G_OBJECT(application_), reinterpret_cast<gpointer*>(&application_));
        setSources(nullptr, {});
    }

    // Another window (and its menus) gives the window actions and the shown rows from now on;
    // the menu follows on the next pass of the main loop.
    void follow(GtkWindow* window, const std::vector<GMenuModel*>& shownMenus) {
        setSources(window, shownMenus);
        onChange(this);
    }

    ActionsMenuKeeper(const ActionsMenuKeeper&) = delete;
    ActionsMenuKeeper& operator=(const ActionsMenuKeeper&) = delete;

    static void destroy(gpointer self) { delete static_cast<ActionsMenuKeeper*>(self); }

private:
    void setSources(GtkWindow* window, const std::vector<GMenuModel*>& shownMenus) {
        std::vector<GMenuModel*> shown;
        for (GMenuModel* model : shownMenus) {
            if (model) {
                shown.push_back(G_MENU_MODEL(g_object_ref(model)));
            }
        }
        for (GMenuModel* model : shown_) {
            g_object_unref(model);
        }
        shown_ = std::move(shown);
        if (!GTK_IS_APPLICATION_WINDOW(window)) {
            window = nullptr;  // only an application window has window actions
        }
        if (window != window_) {
            unwatch(G_OBJECT(window_), reinterpret_cast<gpointer*>(&window_));
            window_ = window;
            watch(G_OBJECT(window_), reinterpret_cast<gpointer*>(&window_));
        }
    }

    // Follows the actions of a group, and forgets the group when it goes.
    void watch(GObject* group, gpointer* pointer) {
        if (!group) {
            return;
        }
        g_object_add_weak_pointer(group, pointer);
        g_signal_connect_swapped(group, "action-added", G_CALLBACK(&ActionsMenuKeeper::onChange),
                                 this);
        g_signal_connect_swapped(group, "action-removed", G_CALLBACK(&ActionsMenuKeeper::onChange),
                                 this);
    }

    void unwatch(GObject* group, gpointer* pointer) {
        if (!group) {
            return;
        }
        g_signal_handlers_disconnect_by_data(group, this);
        g_object_remove_weak_pointer(group, pointer);
    }

    static void onChange(gpointer self) {
        auto* keeper = static_cast<ActionsMenuKeeper*>(self);
        if (!keeper->idle_) {
            keeper->idle_ = g_idle_add(&ActionsMenuKeeper::onIdle, keeper);
        }
    }

    static gboolean onIdle(gpointer self) {
        auto* keeper = static_cast<ActionsMenuKeeper*>(self);
        keeper->idle_ = 0;
        try {
            keeper->refill();
        } catch (...) {
            // Out of memory: the menu keeps what it showed.
        }
        return G_SOURCE_REMOVE;
    }

    void refill() {
        std::set<std::string> shown;
        for (GMenuModel* model : shown_) {
            collectShownActions(model, shown, 0);
        }
        std::set<std::string> titles;
        std::vector<ActionRow> rows;
        if (window_) {
            addUnshownActions(G_ACTION_GROUP(window_), "win", shown, titles, rows);
        }
        if (application_) {
            addUnshownActions(G_ACTION_GROUP(application_), "app", shown, titles, rows);
        }
        if (rows == rows_) {
            return;  // nothing a user would see changed
        }
        rows_ = rows;
        if (rows_.empty()) {
            showInHolder(false);  // the row goes before its menu empties: one change each
        }
        // One change for the mirror: the menu is emptied and filled while no one looks.
        g_menu_remove_all(menu_);
        for (const ActionRow& row : rows_) {
            g_menu_append(menu_, row.title.c_str(), row.detailed.c_str());
        }
        if (!rows_.empty()) {
            showInHolder(true);
        }
    }

    // Puts the menu's row into the holder, or takes it out; never twice.
    void showInHolder(bool shown) {
        if (!holder_) {
            return;
        }
        int at = -1;
        int count = g_menu_model_get_n_items(G_MENU_MODEL(holder_));
        for (int i = 0; i < count && at < 0; ++i) {
            GMenuModel* link =
                g_menu_model_get_item_link(G_MENU_MODEL(holder_), i, G_MENU_LINK_SUBMENU);
            if (link == G_MENU_MODEL(menu_)) {
                at = i;
            }
            if (link) {
                g_object_unref(link);
            }
        }
        if (shown && at < 0) {
            g_menu_append_submenu(holder_, title_.c_str(), G_MENU_MODEL(menu_));
        } else if (!shown && at >= 0) {
            g_menu_remove(holder_, at);
        }
    }

    GMenu* menu_;    // not owned: the keeper lives on it
    GMenu* holder_;  // weak
    std::string title_;
    GtkApplication* application_;  // weak
    GtkWindow* window_ = nullptr;  // weak
    std::vector<GMenuModel*> shown_;
    std::vector<ActionRow> rows_;
    guint idle_ = 0;
};

}  // namespace

std::string actionTitle(const std::string& name) {
    std::string title;
    bool wordStart = true;
    for (char c : name) {
        if (c == '-' || c == '_' || c == '.') {
            if (!title.empty() && title.back() != ' ') {
                title += ' ';
            }
            wordStart = true;
            continue;
        }
        title += wordStart ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        wordStart = false;
    }
    return trimPadding(title);
}

void addUnshownActionsMenu(GMenu* holder, const std::string& title, GtkApplication* application,
                           GtkWindow* window, const std::vector<GMenuModel*>& shownMenus) {
    GMenu* menu = g_menu_new();
    // The holder keeps the menu also while it shows no row of it.
    g_object_set_data_full(G_OBJECT(holder), ActionsMenuKey, menu, g_object_unref);
    auto* keeper = new ActionsMenuKeeper(menu, holder, title, application, window, shownMenus);
    g_object_set_data_full(G_OBJECT(menu), KeeperKey, keeper, &ActionsMenuKeeper::destroy);
}

void followUnshownActionsOf(GMenu* holder, GtkWindow* window,
                            const std::vector<GMenuModel*>& shownMenus) {
    auto* menu = static_cast<GObject*>(g_object_get_data(G_OBJECT(holder), ActionsMenuKey));
    auto* keeper =
        menu ? static_cast<ActionsMenuKeeper*>(g_object_get_data(menu, KeeperKey)) : nullptr;
    if (keeper) {
        keeper->follow(window, shownMenus);
    }
}

}  // namespace tk::gtkmenu
