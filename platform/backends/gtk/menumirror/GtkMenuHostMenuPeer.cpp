#include <algorithm>

#include "platform/backends/gtk/GtkBackendPrivate.h"
#include "platform/backends/gtk/menumirror/GtkMenuHostStrategies.h"

namespace tk::gtkmenu {

namespace {

// The suite's items put into the host's menus, with the titles of the menus they went into,
// so they can go back when another menubar takes over from a window that went.
struct OwnRecord {
    MenuItemPtr item;
    std::vector<std::string> path;
    int index;
};

std::vector<OwnRecord>& ownRecords() {
    static auto* records = new std::vector<OwnRecord>;
    return *records;
}

std::vector<std::string> titlePathOfMenu(const Menu& menu) {
    std::vector<std::string> path;
    const Menu* current = &menu;
    for (MenuPtr above = current->supermenu(); above; above = above->supermenu()) {
        path.insert(path.begin(), current->title());
        current = above.get();
    }
    return path;
}

void forgetOwnItem(const MenuItem* item) {
    auto& records = ownRecords();
    records.erase(std::remove_if(records.begin(), records.end(),
                                 [&](const OwnRecord& r) { return r.item.get() == item; }),
                  records.end());
}

void recordOwnItem(const MenuItemPtr& item, const Menu& menu, int index) {
    forgetOwnItem(item.get());
    ownRecords().push_back(OwnRecord{item, titlePathOfMenu(menu), index});
}

}  // namespace

// Whether a row the mirror put into a model is still there.
bool stillShown(ItemPeer& peer) {
    if (auto* row = dynamic_cast<OwnModelItemPeer*>(&peer)) {
        return row->indexInPlacement() >= 0;
    }
    if (auto* section = dynamic_cast<OwnSectionPeer*>(&peer)) {
        return section->indexInParent() >= 0;
    }
    return false;
}

void restoreOwnItems(Menu& root) {
    std::vector<OwnRecord> records = ownRecords();
    for (const OwnRecord& record : records) {
        if (record.item->menu()) {
            continue;
        }
        MenuPtr menu = root.selfAs<Menu>();
        for (const std::string& title : record.path) {
            MenuItemPtr holder = menu ? menu->itemWithTitle(title) : nullptr;
            menu = holder ? holder->submenu() : nullptr;
        }
        if (menu) {
            menu->insertItem(record.item, std::min(record.index, menu->numberOfItems()));
        }
    }
}

// Whether a row of the model shows this own item of the mirror.
bool showsOwnItem(const ModelEntry& entry, ItemPeer* peer) {
    if (auto* section = dynamic_cast<OwnSectionPeer*>(peer)) {
        return entry.boundary && G_MENU_MODEL(section->section()) == entry.section;
    }
    if (auto* row = dynamic_cast<OwnModelItemPeer*>(peer)) {
        return !entry.boundary && ((entry.submenu && entry.submenu == row->submenuModel()) ||
                                   entry.action == row->detailedAction());
    }
    return false;
}

int indexIn(const std::vector<MenuItem*>& items, const MenuItem* item) {
    auto found = std::find(items.begin(), items.end(), item);
    return found == items.end() ? -1 : static_cast<int>(found - items.begin());
}

HostMenuPeer::HostMenuPeer(Menu& menu, GtkMenuShell* shell, GMenuModel* model)
    : menu_(menu), model_(model) {
    if (model_) {
        g_object_ref(model_);
    }
    attach(shell);
}

HostMenuPeer::~HostMenuPeer() {
    if (reattachSource_) {
        g_source_remove(reattachSource_);
    }
    reading_.reset();  // while the shell is still known
    if (shell_) {
        g_object_weak_unref(G_OBJECT(shell_), &HostMenuPeer::shellGone, this);
    }
    if (model_) {
        g_object_unref(model_);
    }
}

void HostMenuPeer::attach(GtkMenuShell* shell) {
    shell_ = shell;
    if (shell_) {
        g_object_weak_ref(G_OBJECT(shell_), &HostMenuPeer::shellGone, this);
        reading_ = widgetReading(*this, shell_);
    } else {
        reading_ = modelReading(*this);
    }
    choosePlacing();
}

void HostMenuPeer::choosePlacing() {
    bool modelBuilt = isModelBound();
    if (shell_ && !modelBuilt) {
        placing_ = &widgetPlacing();
    } else if (model_) {
        placing_ = &modelPlacing();
    } else {
        placing_ = &noPlacing(modelBuilt);
    }
}

void HostMenuPeer::followMenubars() {
    followsMenubars_ = true;
}

void HostMenuPeer::restoreOwnItemsBelow() {
    restoreOwnItems(menu_);
}

MenuPtr HostMenuPeer::mirrorShell(GtkMenuShell* shell, const std::string& title,
                                  GMenuModel* model) {
    MenuPtr menu = Menu::create(title);
    if (!model) {
        model = findModelForShell(shell);
    }
    auto peer = std::unique_ptr<HostMenuPeer>(new HostMenuPeer(*menu, shell, model));
    HostMenuPeer* raw = peer.get();
    menu->setPeer(std::move(peer));
    raw->reading_->populate();
    return menu;
}

MenuPtr HostMenuPeer::mirrorModel(GMenuModel* model, const std::string& title, bool separators) {
    MenuPtr menu = Menu::create(title);
    auto peer = std::unique_ptr<HostMenuPeer>(new HostMenuPeer(*menu, nullptr, model));
    HostMenuPeer* raw = peer.get();
    raw->separators_ = separators;
    menu->setPeer(std::move(peer));
    raw->reading_->populate();
    return menu;
}

bool HostMenuPeer::isModelBound() const {
    if (model_) {
        return true;
    }
    for (GtkWidget* child : childrenOf(shell_)) {
        if (isModelBuiltWidget(child)) {
            return true;
        }
    }
    return false;
}

std::vector<ModelEntry> HostMenuPeer::currentEntries() {
    if (!model_ && shell_) {
        // A shell that showed no model-built item before may have one now.
        if (GMenuModel* found = findModelForShell(shell_)) {
            model_ = G_MENU_MODEL(g_object_ref(found));
            choosePlacing();
        }
    }
    return model_ ? flattenModel(model_) : std::vector<ModelEntry>{};
}

std::vector<int> HostMenuPeer::currentMatches(const std::vector<GtkWidget*>& children,
                                              const std::vector<ModelEntry>& entries) {
    if (entries.empty()) {
        return std::vector<int>(children.size(), -1);
    }
    return matchChildren(children, entries);
}

MenuItemPtr HostMenuPeer::makeWidgetItem(GtkWidget* child, const ModelEntry* entry) {
    MenuItemPtr item;
    std::string action;
    if (isSeparatorWidget(child)) {
        item = MenuItem::separatorItem();
    } else {
        std::string title = titleOfWidget(child);
        action = actionOfWidget(child);
        if (action.empty() && entry) {
            action = entry->action;
        }
        item = MenuItem::create(title, action.empty() ? Sel() : sel(action), "");
        KeyEquivalent key = keyEquivalentOfWidget(child, action);
        item->setKeyEquivalentModifierMask(key.mask);
        item->setKeyEquivalent(key.key);
        item->setEnabled(gtk_widget_is_sensitive(child));
        item->setState(stateOfWidget(child));
        GtkWidget* submenu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(child));
        if (GTK_IS_MENU_SHELL(submenu)) {
            item->setSubmenu(
                mirrorShell(GTK_MENU_SHELL(submenu), title, entry ? entry->submenu : nullptr));
        }
    }
    item->setHidden(!gtk_widget_get_visible(child));
    item->setPeer(std::make_unique<HostItemPeer>(*item, child, action));
    return item;
}

MenuItemPtr HostMenuPeer::makeModelItem(const ModelEntry& entry) {
    if (entry.boundary) {
        MenuItemPtr item = MenuItem::separatorItem();
        item->setPeer(std::make_unique<HostItemPeer>(*item, nullptr, ""));
        return item;
    }
    MenuItemPtr item =
        MenuItem::create(entry.title, entry.action.empty() ? Sel() : sel(entry.action), "");
    KeyEquivalent key = keyEquivalentOf(entry.accel.c_str());
    GtkApplication* application = hostApplication();
    if (key.key.empty() && application && entry.action.find('.') != std::string::npos) {
        gchar** accels = gtk_application_get_accels_for_action(application, entry.action.c_str());
        if (accels && accels[0]) {
            key = keyEquivalentOf(accels[0]);
        }
        g_strfreev(accels);
    }
    item->setKeyEquivalentModifierMask(key.mask);
    item->setKeyEquivalent(key.key);
    if (!entry.action.empty()) {
        item->setEnabled(actionEnabled(entry.action).value_or(false));
    }
    if (entry.submenu) {
        item->setSubmenu(mirrorModel(entry.submenu, entry.title, true));
    }
    item->setPeer(std::make_unique<HostItemPeer>(*item, nullptr, entry.action));
    return item;
}

std::optional<ModelEntry> HostMenuPeer::entryOf(const MenuItem* item) {
    std::vector<ModelEntry> entries = currentEntries();
    if (entries.empty()) {
        return std::nullopt;
    }
    ItemPeer* peer = itemPeerOf(item);
    if (!peer || peer->isOwn()) {
        return std::nullopt;
    }
    return reading_->entryOf(*peer, item, entries);
}

std::optional<ModelEntry> HostMenuPeer::entryByRowOrder(const MenuItem* item,
                                                        const std::vector<ModelEntry>& all) {
    // Without widgets the host items stand for the rows the model shows, in order.
    std::vector<ModelEntry> entries = shownRows(all, separators_);
    std::size_t next = 0;
    for (MenuItem* shown : shadow_) {
        ItemPeer* shownPeer = itemPeerOf(shown);
        if (!shownPeer || shownPeer->isOwn()) {
            continue;
        }
        while (next < entries.size() && entries[next].own) {
            ++next;
        }
        if (next >= entries.size()) {
            break;
        }
        if (shown == item) {
            return entries[next];
        }
        ++next;
    }
    return std::nullopt;
}

// ------------------------------------------------------------------ changes from GTK

void HostMenuPeer::shellGone(gpointer self, GObject*) {
    auto* peer = static_cast<HostMenuPeer*>(self);
    peer->shell_ = nullptr;
    peer->choosePlacing();
    if (peer->followsMenubars_ && !peer->reattachSource_) {
        // The window with the mirrored menubar went (or rebuilt its menubar); another one
        // may have taken over. Looked for once GTK has finished destroying.
        peer->reattachSource_ = g_idle_add(&HostMenuPeer::onReattach, peer);
    }
}

gboolean HostMenuPeer::onReattach(gpointer self) {
    auto* peer = static_cast<HostMenuPeer*>(self);
    peer->reattachSource_ = 0;
    gtkGuard("Mirroring another menubar", [&] { peer->reattach(); });
    return G_SOURCE_REMOVE;
}

void HostMenuPeer::reattach() {
    GtkWidget* menubar = firstHostMenubar();
    if (shell_ || !menubar || itemOfWidget(menubar)) {
        return;
    }
    if (model_) {
        g_object_unref(model_);
        model_ = nullptr;
    }
    if (GMenuModel* found = findModelForShell(GTK_MENU_SHELL(menubar))) {
        model_ = G_MENU_MODEL(g_object_ref(found));
    }
    attach(GTK_MENU_SHELL(menubar));
    // The host's menus come in as added items, then the suite's items go back to the menus
    // of the same titles.
    reading_->populate();
    restoreOwnItems(menu_);
}

void HostMenuPeer::insertHostItem(const MenuItemPtr& item, int index) {
    WritingToToolkit own(ToolkitEcho::Inserted, &menu_);
    menu_.insertItem(item, index);
}

void HostMenuPeer::removeHostItem(int index) {
    WritingToToolkit own(ToolkitEcho::Removed, &menu_);
    menu_.removeItemAtIndex(index);
}

// ------------------------------------------------------------------ changes from the suite

void HostMenuPeer::itemInserted(int index) {
    MenuItemPtr item = menu_.itemAtIndex(index);
    if (!item) {
        return;
    }
    shadow_.insert(shadow_.begin() + index, item.get());
    if (MirrorOrigin::claimToolkitEcho(ToolkitEcho::Inserted, &menu_)) {
        return;
    }
    ItemPeer* peer = itemPeerOf(item.get());
    if (peer && peer->kind() == ItemPeer::Kind::Host) {
        reinsertHostItem(*item, index);
        return;
    }
    recordOwnItem(item, menu_, index);
    if (peer && placing_->showsAlready(*this, *peer)) {
        return;  // a row in a model that outlived the widgets that showed it
    }
    if (peer) {
        dematerialize(*item);  // shown somewhere else before
    }
    placing_->insert(*this, *item, index);
}

void HostMenuPeer::itemRemoved(int index) {
    if (index < 0 || index >= static_cast<int>(shadow_.size())) {
        return;
    }
    MenuItem* removed = shadow_[static_cast<std::size_t>(index)];
    shadow_.erase(shadow_.begin() + index);
    if (MirrorOrigin::claimToolkitEcho(ToolkitEcho::Removed, &menu_)) {
        return;
    }
    ItemPeer* peer = itemPeerOf(removed);
    if (!peer) {
        return;
    }
    forgetOwnItem(removed);
    if (peer->kind() == ItemPeer::Kind::Host) {
        // The host's widget stays where it is, hidden, so a model-built menu keeps its rows in
        // step; putting the item back shows it again.
        if (GtkWidget* widget = peer->widget()) {
            WritingToGtk writing;
            gtk_widget_hide(widget);
        }
        return;
    }
    dematerialize(*removed);
}

void HostMenuPeer::needsUpdate() {
    reading_->update();
}

void HostMenuPeer::reinsertHostItem(MenuItem& item, int index) {
    ItemPeer* peer = itemPeerOf(&item);
    GtkWidget* widget = peer ? peer->widget() : nullptr;
    if (!widget || !shell_) {
        return;
    }
    WritingToGtk writing;
    placing_->reorder(*this, widget, index);
    if (!item.isHidden()) {
        gtk_widget_show(widget);
    }
}

void HostMenuPeer::ownModelItemChanged(MenuItem& item) {
    auto* peer = dynamic_cast<OwnModelItemPeer*>(item.peer());
    int index = peer ? peer->indexInPlacement() : -1;
    if (index < 0) {
        return;
    }
    GMenuItem* row = peer->makeRow();
    WritingToGtk writing;
    g_menu_remove(peer->placement(), index);
    g_menu_insert_item(peer->placement(), index, row);
    g_object_unref(row);
}

}  // namespace tk::gtkmenu
