#include "platform/backends/gtk/GtkBackendPrivate.h"
#include "platform/backends/gtk/GtkMenuPeers.h"

namespace tk::gtkmenu {

namespace {

const char* const OwnActionsKey = "mirabo-own-actions";

void installOn(GtkWidget* widget) {
    if (!widget || g_object_get_data(G_OBJECT(widget), OwnActionsKey)) {
        return;
    }
    gtk_widget_insert_action_group(widget, OwnActionPrefix, G_ACTION_GROUP(ownActions()));
    g_object_set_data(G_OBJECT(widget), OwnActionsKey, GINT_TO_POINTER(1));
}

void onWindowAdded(GtkApplication*, GtkWindow* window, gpointer) {
    installOn(GTK_WIDGET(window));
}

}  // namespace

bool isOwnAction(const std::string& detailedAction) {
    std::string group = std::string(OwnActionPrefix) + ".";
    return detailedAction.rfind(group, 0) == 0 ||
           detailedAction.rfind(OwnApplicationActionPrefix, 0) == 0;
}

GSimpleActionGroup* ownActions() {
    static GSimpleActionGroup* group = g_simple_action_group_new();
    return group;
}

void installOwnActions(GtkWidget* widget) {
    if (widget) {
        GtkWindow* window = hostWindowOf(widget);
        installOn(window ? GTK_WIDGET(window) : widget);
    }
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* window = toplevels; window; window = window->next) {
        if (gtk_window_get_window_type(GTK_WINDOW(window->data)) == GTK_WINDOW_TOPLEVEL) {
            installOn(GTK_WIDGET(window->data));
        }
    }
    g_list_free(toplevels);
    static bool watchingWindows = false;
    if (!watchingWindows) {
        if (GtkApplication* application = hostApplication()) {
            g_signal_connect(application, "window-added", G_CALLBACK(onWindowAdded), nullptr);
            watchingWindows = true;
        }
    }
}

void removeRow(GMenu* container, GMenuModel* link, const std::string& action) {
    GMenuModel* model = G_MENU_MODEL(container);
    int count = g_menu_model_get_n_items(model);
    for (int i = 0; i < count; ++i) {
        bool match = false;
        if (link) {
            for (const char* kind : {G_MENU_LINK_SECTION, G_MENU_LINK_SUBMENU}) {
                GMenuModel* linked = g_menu_model_get_item_link(model, i, kind);
                match = match || linked == link;
                if (linked) {
                    g_object_unref(linked);
                }
            }
        } else {
            gchar* name = nullptr;
            if (g_menu_model_get_item_attribute(model, i, G_MENU_ATTRIBUTE_ACTION, "s", &name)) {
                match = action == name;
                g_free(name);
            }
        }
        if (match) {
            WritingToGtk writing;
            g_menu_remove(container, i);
            return;
        }
    }
}

GMenuItem* materializeOwnModelItem(MenuItem& item) {
    auto* peer = dynamic_cast<OwnModelItemPeer*>(item.peer());
    if (!peer) {
        dematerialize(item);
        auto made = std::make_unique<OwnModelItemPeer>(item);
        peer = made.get();
        item.setPeer(std::move(made));
    }
    return peer->makeRow();
}

OwnModelItemPeer::OwnModelItemPeer(MenuItem& item) : item_(item) {
    static unsigned next = 0;
    std::string number = std::to_string(++next);
    if (GtkApplication* application = hostApplication()) {
        actionName_ = std::string(OwnApplicationActionPrefix).substr(4) + "item" + number;
        detailed_ = "app." + actionName_;
        actions_ = G_ACTION_MAP(g_object_ref(application));
    } else {
        actionName_ = "item" + number;
        detailed_ = std::string(OwnActionPrefix) + "." + actionName_;
        actions_ = G_ACTION_MAP(g_object_ref(ownActions()));
    }
    action_ = g_simple_action_new(actionName_.c_str(), nullptr);
    g_simple_action_set_enabled(action_, item_.isEnabled());
    g_signal_connect(action_, "activate", G_CALLBACK(&OwnModelItemPeer::onActivate), this);
    g_action_map_add_action(actions_, G_ACTION(action_));
}

OwnModelItemPeer::~OwnModelItemPeer() {
    if (placement_) {
        int index = indexInPlacement();
        if (index >= 0) {
            WritingToGtk writing;
            g_menu_remove(placement_, index);
        }
        g_object_unref(placement_);
    }
    g_signal_handlers_disconnect_by_data(action_, this);
    g_action_map_remove_action(actions_, actionName_.c_str());
    g_object_unref(action_);
    g_object_unref(actions_);
    if (hasAccel_) {
        if (GtkApplication* application = hostApplication()) {
            const gchar* none[] = {nullptr};
            gtk_application_set_accels_for_action(application, detailed_.c_str(), none);
        }
    }
    dropOwnMenu(rowSubmenu_.lock());
}

void OwnModelItemPeer::onActivate(GSimpleAction*, GVariant*, gpointer self) {
    gtkGuard("Performing a menu item of the suite",
             [&] { performOwnItem(static_cast<OwnModelItemPeer*>(self)->item_); });
}

GMenuModel* OwnModelItemPeer::submenuModel() const {
    MenuPtr submenu = rowSubmenu_.lock();
    auto* peer = submenu ? dynamic_cast<OwnModelMenuPeer*>(submenu->peer()) : nullptr;
    return peer ? peer->model() : nullptr;
}

GMenuItem* OwnModelItemPeer::makeRow() {
    std::string label = escapeMnemonic(item_.title());
    GMenuItem* row = nullptr;
    MenuPtr submenu = item_.submenu();
    if (MenuPtr before = rowSubmenu_.lock(); before && before != submenu) {
        dropOwnMenu(before);
    }
    rowSubmenu_ = submenu;
    if (submenu) {
        auto* peer = adoptOwnMenu<OwnModelMenuPeer>(*submenu);
        row = g_menu_item_new_submenu(label.c_str(), peer->model());
    } else {
        row = g_menu_item_new(label.c_str(), detailed_.c_str());
    }
    std::optional<Accelerator> accelerator =
        acceleratorOf(item_.keyEquivalent(), item_.keyEquivalentModifierMask());
    GtkApplication* application = hostApplication();
    if (accelerator && !submenu) {
        gchar* name = gtk_accelerator_name(accelerator->keyval, accelerator->modifiers);
        g_menu_item_set_attribute(row, "accel", "s", name);
        if (application) {
            const gchar* accels[] = {name, nullptr};
            gtk_application_set_accels_for_action(application, detailed_.c_str(), accels);
            hasAccel_ = true;
        }
        g_free(name);
    } else if (hasAccel_ && application) {
        const gchar* none[] = {nullptr};
        gtk_application_set_accels_for_action(application, detailed_.c_str(), none);
        hasAccel_ = false;
    }
    if (item_.image()) {
        if (GdkPixbuf* pixbuf = menuIconOf(*item_.image())) {
            g_menu_item_set_icon(row, G_ICON(pixbuf));
            g_object_unref(pixbuf);
        }
    }
    rowLink_ = submenu ? submenuModel() : nullptr;
    return row;
}

void OwnModelItemPeer::setPlacement(GMenu* container) {
    if (container) {
        g_object_ref(container);
    }
    if (placement_) {
        g_object_unref(placement_);
    }
    placement_ = container;
}

int OwnModelItemPeer::indexInPlacement() const {
    if (!placement_) {
        return -1;
    }
    GMenuModel* model = G_MENU_MODEL(placement_);
    const std::string& action = detailed_;
    int count = g_menu_model_get_n_items(model);
    for (int i = 0; i < count; ++i) {
        GMenuModel* linked = g_menu_model_get_item_link(model, i, G_MENU_LINK_SUBMENU);
        if (linked) {
            g_object_unref(linked);
            if (rowLink_ && linked == rowLink_) {
                return i;
            }
            continue;
        }
        gchar* name = nullptr;
        if (g_menu_model_get_item_attribute(model, i, G_MENU_ATTRIBUTE_ACTION, "s", &name)) {
            bool same = action == name;
            g_free(name);
            if (same) {
                return i;
            }
        }
    }
    return -1;
}

void OwnModelItemPeer::changed() {
    MenuPtr menu = item_.menu();
    if (!menu) {
        return;
    }
    if (auto* own = dynamic_cast<OwnModelMenuPeer*>(menu->peer())) {
        own->rebuild();
    } else if (auto* host = dynamic_cast<HostMenuPeer*>(menu->peer())) {
        host->ownModelItemChanged(item_);
    }
}

void OwnModelItemPeer::submenuChanged() {
    changed();
}

void OwnModelItemPeer::enabledChanged() {
    g_simple_action_set_enabled(action_, item_.isEnabled());
}

OwnModelMenuPeer::OwnModelMenuPeer(Menu& menu) : menu_(menu), model_(g_menu_new()) {
    addOwnModel(G_MENU_MODEL(model_));
    for (const MenuItemPtr& item : menu_.itemArray()) {
        shadow_.push_back(item.get());
    }
    rebuild();
}

OwnModelMenuPeer::~OwnModelMenuPeer() {
    g_object_unref(model_);
}

void OwnModelMenuPeer::itemInserted(int index) {
    if (MenuItemPtr item = menu_.itemAtIndex(index)) {
        shadow_.insert(shadow_.begin() + index, item.get());
        rebuild();
    }
}

void OwnModelMenuPeer::itemRemoved(int index) {
    if (index < 0 || index >= static_cast<int>(shadow_.size())) {
        return;
    }
    MenuItem* removed = shadow_[static_cast<std::size_t>(index)];
    shadow_.erase(shadow_.begin() + index);
    dematerialize(*removed);
    rebuild();
}

void OwnModelMenuPeer::rebuild() {
    WritingToGtk writing;
    g_menu_remove_all(model_);
    GMenu* section = nullptr;
    for (const MenuItemPtr& item : menu_.itemArray()) {
        if (item->isSeparatorItem()) {
            // A separator starts a new section, shown only when items follow.
            section = nullptr;
            continue;
        }
        if (item->isHidden()) {
            continue;
        }
        if (!section) {
            section = g_menu_new();
            addOwnModel(G_MENU_MODEL(section));
            g_menu_append_section(model_, nullptr, G_MENU_MODEL(section));
            g_object_unref(section);
        }
        GMenuItem* row = materializeOwnModelItem(*item);
        g_menu_append_item(section, row);
        g_object_unref(row);
    }
}

// ================================================================== sections

OwnSectionPeer::OwnSectionPeer(GMenu* section, GMenu* parent)
    : section_(G_MENU(g_object_ref(section))), parent_(G_MENU(g_object_ref(parent))) {}

OwnSectionPeer::~OwnSectionPeer() {
    removeRow(parent_, G_MENU_MODEL(section_), "");
    g_object_unref(section_);
    g_object_unref(parent_);
}

int OwnSectionPeer::indexInParent() const {
    GMenuModel* model = G_MENU_MODEL(parent_);
    int count = g_menu_model_get_n_items(model);
    for (int i = 0; i < count; ++i) {
        GMenuModel* linked = g_menu_model_get_item_link(model, i, G_MENU_LINK_SECTION);
        if (linked) {
            g_object_unref(linked);
            if (linked == G_MENU_MODEL(section_)) {
                return i;
            }
        }
    }
    return -1;
}

}  // namespace tk::gtkmenu
