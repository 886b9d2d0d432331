#include "platform/backends/gtk/GtkBackendPrivate.h"
#include "platform/backends/gtk/GtkMenuPeers.h"

namespace tk::gtkmenu {

namespace {

RowLook lookOf(MenuItem& item);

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

namespace {

// Where an action of the suite's rows goes: into the application's actions when the host has
// a GtkApplication (its menus resolve "app." everywhere), else into the suite's group on every
// window. The kind names it ("item", "open"); the number makes it unique.
GActionMap* placeOwnAction(const char* kind, std::string& name, std::string& detailed) {
    static unsigned next = 0;
    std::string number = std::to_string(++next);
    if (GtkApplication* application = hostApplication()) {
        name = std::string(OwnApplicationActionPrefix).substr(4) + kind + number;
        detailed = "app." + name;
        return G_ACTION_MAP(g_object_ref(application));
    }
    name = kind + number;
    detailed = std::string(OwnActionPrefix) + "." + name;
    return G_ACTION_MAP(g_object_ref(ownActions()));
}

}  // namespace

OwnModelItemPeer::OwnModelItemPeer(MenuItem& item) : item_(&item) {
    actions_ = placeOwnAction("item", actionName_, detailed_);
    action_ = g_simple_action_new(actionName_.c_str(), nullptr);
    g_simple_action_set_enabled(action_, item_->isEnabled());
    g_signal_connect(action_, "activate", G_CALLBACK(&OwnModelItemPeer::onActivate), this);
    g_action_map_add_action(actions_, G_ACTION(action_));
}

OwnModelItemPeer::~OwnModelItemPeer() {
    forgetPending(this);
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
             [&] { performOwnItem(*static_cast<OwnModelItemPeer*>(self)->item_); });
}

GMenuModel* OwnModelItemPeer::submenuModel() const {
    MenuPtr submenu = rowSubmenu_.lock();
    auto* peer = submenu ? dynamic_cast<OwnModelMenuPeer*>(submenu->peer()) : nullptr;
    return peer ? peer->model() : nullptr;
}

GMenuItem* OwnModelItemPeer::makeRow() {
    std::string label = escapeMnemonic(item_->title());
    GMenuItem* row = nullptr;
    MenuPtr submenu = item_->submenu();
    if (MenuPtr before = rowSubmenu_.lock(); before && before != submenu) {
        dropOwnMenu(before);
    }
    rowSubmenu_ = submenu;
    if (submenu) {
        auto* peer = adoptOwnMenu<OwnModelMenuPeer>(*submenu);
        row = g_menu_item_new_submenu(label.c_str(), peer->model());
        if (!peer->openAction().empty()) {
            // GTK sets the action's state to true when it opens the submenu.
            g_menu_item_set_attribute(row, "submenu-action", "s", peer->openAction().c_str());
        }
    } else {
        row = g_menu_item_new(label.c_str(), detailed_.c_str());
    }
    std::optional<Accelerator> accelerator =
        acceleratorOf(item_->keyEquivalent(), item_->keyEquivalentModifierMask());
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
    if (item_->image()) {
        if (GdkPixbuf* pixbuf = menuIconOf(*item_->image())) {
            g_menu_item_set_icon(row, G_ICON(pixbuf));
            g_object_unref(pixbuf);
        }
    }
    rowLink_ = submenu ? submenuModel() : nullptr;
    shown_ = lookOf(*item_);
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
    MenuPtr menu = item_->menu();
    if (!menu) {
        return;
    }
    if (auto* own = dynamic_cast<OwnModelMenuPeer*>(menu->peer())) {
        own->rebuild();
    } else if (dynamic_cast<HostMenuPeer*>(menu->peer())) {
        showLater(*this);
    }
}

void OwnModelItemPeer::showInHost() {
    MenuPtr menu = item_->menu();
    auto* host = menu ? dynamic_cast<HostMenuPeer*>(menu->peer()) : nullptr;
    if (!host) {
        return;
    }
    RowLook now = lookOf(*item_);
    if (now == shown_) {
        return;
    }
    if (!host->showsRowIcons()) {
        // Only the icon changed, and nothing that shows this model shows icons: making the
        // row again would only make a popover build its pages again.
        RowLook sameIcon = now;
        sameIcon.image = shown_.image;
        if (sameIcon == shown_) {
            return;
        }
    }
    host->ownModelItemChanged(*item_);
}

void OwnModelItemPeer::submenuChanged() {
    changed();
}

void OwnModelItemPeer::retarget(MenuItem& item) {
    item_ = &item;
    g_simple_action_set_enabled(action_, item_->isEnabled());
}

void OwnModelItemPeer::enabledChanged() {
    g_simple_action_set_enabled(action_, item_->isEnabled());
}

OwnModelMenuPeer::OwnModelMenuPeer(Menu& menu) : menu_(menu), model_(g_menu_new()) {
    addOwnModel(G_MENU_MODEL(model_));
    for (const MenuItemPtr& item : menu_.itemArray()) {
        shadow_.push_back(item.get());
    }
    if (menu_.awaitsFill() || menu_.isListGroup()) {
        // Shown empty until GTK opens it, through the stateful action of the row's
        // "submenu-action".
        opened_ = false;
        openActions_ = placeOwnAction("open", openActionName_, openAction_);
        openActionObject_ = g_simple_action_new_stateful(openActionName_.c_str(), nullptr,
                                                         g_variant_new_boolean(FALSE));
        g_signal_connect(openActionObject_, "change-state",
                         G_CALLBACK(&OwnModelMenuPeer::onOpenStateChange), this);
        g_action_map_add_action(openActions_, G_ACTION(openActionObject_));
        return;
    }
    // A menu that GTK sees for the first time is complete from the start; only its later
    // changes wait for the next pass of the main loop.
    if (!menu_.isBatchingChanges()) {
        showNow();
    }
}

OwnModelMenuPeer::~OwnModelMenuPeer() {
    forgetPending(this);
    if (openActionObject_) {
        g_signal_handlers_disconnect_by_data(openActionObject_, this);
        g_action_map_remove_action(openActions_, openActionName_.c_str());
        g_object_unref(openActionObject_);
        g_object_unref(openActions_);
    }
    for (Section& section : sections_) {
        g_object_unref(section.model);
    }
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

void OwnModelMenuPeer::itemsReplaced(const std::vector<MenuItemPtr>& removed) {
    carryOverPeers(shadow_, menu_.itemArray());
    for (const MenuItemPtr& item : removed) {
        if (!item->menu()) {
            dematerialize(*item);
        }
    }
    shadow_.clear();
    for (const MenuItemPtr& item : menu_.itemArray()) {
        shadow_.push_back(item.get());
    }
    rebuild();
}

namespace {

OwnModelItemPeer& ownModelPeer(MenuItem& item) {
    auto* peer = dynamic_cast<OwnModelItemPeer*>(item.peer());
    if (!peer) {
        dematerialize(item);
        auto made = std::make_unique<OwnModelItemPeer>(item);
        peer = made.get();
        item.setPeer(std::move(made));
    }
    return *peer;
}

// What the item's row shows, or is to show. A submenu that has no model yet gets a look no
// shown row has.
RowLook lookOf(MenuItem& item) {
    RowLook look;
    look.action = ownModelPeer(item).detailedAction();
    look.title = item.title();
    look.key = item.keyEquivalent();
    look.mask = item.keyEquivalentModifierMask();
    look.image = item.image();
    if (MenuPtr submenu = item.submenu()) {
        auto* peer = dynamic_cast<OwnModelMenuPeer*>(submenu->peer());
        look.submenu = peer ? peer->model() : nullptr;
        if (!peer) {
            look.action += "\n(submenu not shown yet)";
        }
    }
    return look;
}

GMenuItem* rowOf(MenuItem& item) {
    return ownModelPeer(item).makeRow();
}

}  // namespace

GMenuItem* materializeOwnModelItem(MenuItem& item) {
    return rowOf(item);
}

void OwnModelMenuPeer::rebuild() {
    if (!menu_.isBatchingChanges()) {  // else the end of the batch comes back here
        showLater(*this);
    }
}

void OwnModelMenuPeer::onOpenStateChange(GSimpleAction* action, GVariant* state, gpointer self) {
    g_simple_action_set_state(action, state);
    if (!g_variant_is_of_type(state, G_VARIANT_TYPE_BOOLEAN) || !g_variant_get_boolean(state)) {
        return;
    }
    gtkGuard("Filling a menu of the suite", [&] { static_cast<OwnModelMenuPeer*>(self)->open(); });
}

void OwnModelMenuPeer::open() {
    if (opened_) {
        return;
    }
    opened_ = true;
    menu_.fillIfNeeded();
    // The rows go in now, while GTK is opening the submenu, not on the next pass.
    forgetPending(this);
    showNow();
}

void OwnModelMenuPeer::showNow() {
    if (!opened_) {
        return;  // nothing of it is shown before it is opened
    }
    // A separator starts a new section, shown only when items follow.
    std::vector<std::vector<MenuItem*>> wanted;
    bool open = false;
    for (const MenuItemPtr& item : menu_.itemArray()) {
        if (item->isSeparatorItem()) {
            open = false;
        } else if (!item->isHidden()) {
            if (!open) {
                wanted.emplace_back();
                open = true;
            }
            wanted.back().push_back(item.get());
        }
    }
    WritingToGtk writing;
    while (sections_.size() > wanted.size()) {
        g_menu_remove(model_, static_cast<int>(sections_.size()) - 1);
        g_object_unref(sections_.back().model);
        sections_.pop_back();
    }
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        showSection(i, wanted[i]);
    }
}

GMenu* OwnModelMenuPeer::buildSection(const std::vector<MenuItem*>& items,
                                      std::vector<RowLook>& looks) {
    // Nobody watches the new section yet: filling it costs no update anywhere.
    GMenu* section = g_menu_new();
    addOwnModel(G_MENU_MODEL(section));
    looks.clear();
    looks.reserve(items.size());
    for (MenuItem* item : items) {
        GMenuItem* row = rowOf(*item);
        g_menu_append_item(section, row);
        g_object_unref(row);
        looks.push_back(lookOf(*item));
    }
    return section;
}

void OwnModelMenuPeer::showSection(std::size_t index, const std::vector<MenuItem*>& items) {
    if (index >= sections_.size()) {
        Section added;
        added.model = buildSection(items, added.rows);
        g_menu_append_section(model_, nullptr, G_MENU_MODEL(added.model));
        sections_.push_back(std::move(added));
        return;
    }
    Section& shown = sections_[index];
    std::vector<RowLook> looks;
    looks.reserve(items.size());
    for (MenuItem* item : items) {
        looks.push_back(lookOf(*item));
    }
    if (looks == shown.rows) {
        return;
    }
    // A section that changed is built anew aside and swapped in whole. Editing the rows of a
    // section the host already shows is no option: hosts that watch the models of their
    // menus (mousepad) follow such edits wrongly and crash.
    Section replacement;
    replacement.model = buildSection(items, replacement.rows);
    int at = static_cast<int>(index);
    g_menu_remove(model_, at);
    g_menu_insert_section(model_, at, nullptr, G_MENU_MODEL(replacement.model));
    g_object_unref(shown.model);
    shown = std::move(replacement);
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
