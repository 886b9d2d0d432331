#include <algorithm>

#include "platform/backends/gtk/GtkBackendPrivate.h"
#include "platform/backends/gtk/GtkMenuPeers.h"
#include "platform/foundation/Log.h"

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

// Whether the host took an own item the mirror had put into its model away: the item was
// placed, and no row of the model shows it any more (the row itself, or the section of the
// suite's that holds it, is gone).
bool droppedByHost(ItemPeer& peer, const std::vector<ModelEntry>& entries) {
    auto* row = dynamic_cast<OwnModelItemPeer*>(&peer);
    if (!row && !dynamic_cast<OwnSectionPeer*>(&peer)) {
        return false;
    }
    if (row && !row->placement()) {
        return false;  // never placed: nothing the host could drop
    }
    return std::none_of(entries.begin(), entries.end(),
                        [&](const ModelEntry& entry) { return showsOwnItem(entry, &peer); });
}

int indexIn(const std::vector<MenuItem*>& items, const MenuItem* item) {
    auto found = std::find(items.begin(), items.end(), item);
    return found == items.end() ? -1 : static_cast<int>(found - items.begin());
}

}  // namespace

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
    if (restoreSource_) {
        g_source_remove(restoreSource_);
    }
    unwatchModel();
    if (shell_) {
        g_signal_handlers_disconnect_by_data(shell_, this);
        g_object_weak_unref(G_OBJECT(shell_), &HostMenuPeer::shellGone, this);
    }
    if (model_) {
        g_object_unref(model_);
    }
}

void HostMenuPeer::attach(GtkMenuShell* shell) {
    shell_ = shell;
    if (shell_) {
        g_signal_connect_after(shell_, "insert", G_CALLBACK(&HostMenuPeer::onInsert), this);
        g_signal_connect_after(shell_, "remove", G_CALLBACK(&HostMenuPeer::onRemove), this);
        g_object_weak_ref(G_OBJECT(shell_), &HostMenuPeer::shellGone, this);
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
    raw->populateFromShell();
    return menu;
}

MenuPtr HostMenuPeer::mirrorModel(GMenuModel* model, const std::string& title, bool separators) {
    MenuPtr menu = Menu::create(title);
    auto peer = std::unique_ptr<HostMenuPeer>(new HostMenuPeer(*menu, nullptr, model));
    HostMenuPeer* raw = peer.get();
    raw->separators_ = separators;
    menu->setPeer(std::move(peer));
    raw->populateFromModel();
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

void HostMenuPeer::populateFromShell() {
    std::vector<GtkWidget*> children = childrenOf(shell_);
    std::vector<ModelEntry> entries = model_ ? flattenModel(model_) : std::vector<ModelEntry>{};
    std::vector<int> matches = currentMatches(children, entries);
    for (std::size_t i = 0; i < children.size(); ++i) {
        GtkWidget* child = children[i];
        if (isIgnoredWidget(child) || itemOfWidget(child)) {
            continue;
        }
        const ModelEntry* entry =
            matches[i] >= 0 ? &entries[static_cast<std::size_t>(matches[i])] : nullptr;
        if (entry && entry->own) {
            continue;
        }
        MenuItemPtr item = makeWidgetItem(child, entry);
        WritingToToolkit own(ToolkitEcho::Inserted, &menu_);
        menu_.insertItem(item, menu_.numberOfItems());
    }
}

void HostMenuPeer::populateFromModel() {
    for (const ModelEntry& entry : shownRows(flattenModel(model_), separators_)) {
        if (entry.own) {
            continue;
        }
        MenuItemPtr item = makeModelItem(entry);
        WritingToToolkit own(ToolkitEcho::Inserted, &menu_);
        menu_.insertItem(item, menu_.numberOfItems());
    }
    watchModel();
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
    if (shell_) {
        std::vector<GtkWidget*> children = childrenOf(shell_);
        std::vector<int> matches = currentMatches(children, entries);
        for (std::size_t i = 0; i < children.size(); ++i) {
            if (children[i] == peer->widget() && matches[i] >= 0) {
                return entries[static_cast<std::size_t>(matches[i])];
            }
        }
        return std::nullopt;
    }
    // Without widgets the host items stand for the rows the model shows, in order.
    entries = shownRows(entries, separators_);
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

void HostMenuPeer::onInsert(GtkMenuShell*, GtkWidget* child, gint, gpointer self) {
    gtkGuard("Mirroring an added menu item",
             [&] { static_cast<HostMenuPeer*>(self)->childInserted(child); });
}

void HostMenuPeer::onRemove(GtkContainer*, GtkWidget* child, gpointer self) {
    gtkGuard("Mirroring a removed menu item",
             [&] { static_cast<HostMenuPeer*>(self)->childRemoved(child); });
}

void HostMenuPeer::shellGone(gpointer self, GObject*) {
    auto* peer = static_cast<HostMenuPeer*>(self);
    peer->shell_ = nullptr;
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
    populateFromShell();
    restoreOwnItems(menu_);
}

void HostMenuPeer::childInserted(GtkWidget* child) {
    if (!shell_ || isIgnoredWidget(child) || itemOfWidget(child)) {
        return;  // the suite's own widget, or one mirrored already
    }
    std::vector<GtkWidget*> children = childrenOf(shell_);
    int position = -1;
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (children[i] == child) {
            position = static_cast<int>(i);
        }
    }
    if (position < 0) {
        return;
    }
    std::optional<ModelEntry> entry;
    if (isModelBuiltWidget(child) || model_) {
        std::vector<ModelEntry> entries = currentEntries();
        std::vector<int> matches = currentMatches(children, entries);
        if (matches[static_cast<std::size_t>(position)] >= 0) {
            entry = entries[static_cast<std::size_t>(matches[static_cast<std::size_t>(position)])];
        }
        if (entry && entry->own) {
            return;  // shown by GTK for a row the mirror put into the model for the suite
        }
    }
    // The item goes after the nearest earlier child that this menu mirrors.
    int index = 0;
    for (int i = 0; i < position; ++i) {
        int found = indexIn(shadow_, itemOfWidget(children[static_cast<std::size_t>(i)]));
        if (found >= 0) {
            index = found + 1;
        }
    }
    MenuItemPtr item = makeWidgetItem(child, entry ? &*entry : nullptr);
    WritingToToolkit own(ToolkitEcho::Inserted, &menu_);
    menu_.insertItem(item, index);
}

void HostMenuPeer::childRemoved(GtkWidget* child) {
    MenuItem* item = itemOfWidget(child);
    int index = indexIn(shadow_, item);
    if (index < 0) {
        return;
    }
    ItemPeer* peer = itemPeerOf(item);
    if (!peer || peer->isOwn()) {
        // The host took one of the suite's widgets away (by destroying its menu, say): the
        // suite keeps its item.
        return;
    }
    WritingToToolkit own(ToolkitEcho::Removed, &menu_);
    menu_.removeItemAtIndex(index);
}

void HostMenuPeer::watchModel() {
    if (!model_) {
        return;
    }
    watched_.push_back(G_MENU_MODEL(g_object_ref(model_)));
    for (const ModelEntry& entry : flattenModel(model_)) {
        if (entry.boundary && !entry.own) {
            watched_.push_back(G_MENU_MODEL(g_object_ref(entry.section)));
        }
    }
    for (GMenuModel* model : watched_) {
        g_signal_connect(model, "items-changed", G_CALLBACK(&HostMenuPeer::onItemsChanged), this);
    }
}

void HostMenuPeer::unwatchModel() {
    for (GMenuModel* model : watched_) {
        g_signal_handlers_disconnect_by_data(model, this);
        g_object_unref(model);
    }
    watched_.clear();
}

void HostMenuPeer::onItemsChanged(GMenuModel*, gint, gint, gint, gpointer self) {
    gtkGuard("Mirroring a changed menu model",
             [&] { static_cast<HostMenuPeer*>(self)->modelChanged(); });
}

void HostMenuPeer::modelChanged() {
    if (MirrorOrigin::writingToGtk()) {
        return;  // the suite's own row went in or out
    }
    unwatchModel();
    // The suite's rows the host dropped (a host that rebuilds its menu empties it first) leave
    // the toolkit menu for now and go back at their places once the host is done.
    std::vector<ModelEntry> entries = flattenModel(model_);
    for (int i = static_cast<int>(shadow_.size()) - 1; i >= 0; --i) {
        MenuItem* item = shadow_[static_cast<std::size_t>(i)];
        ItemPeer* peer = itemPeerOf(item);
        if (peer && droppedByHost(*peer, entries)) {
            lost_.insert(lost_.begin(), LostItem{item->selfAs<MenuItem>(), i});
            WritingToToolkit own(ToolkitEcho::Removed, &menu_);
            menu_.removeItemAtIndex(i);
        }
    }
    if (!lost_.empty() && !restoreSource_) {
        // Not from inside the host's change: the other watchers of the model must see it
        // as the host made it before the suite's rows go in again.
        restoreSource_ = g_idle_add(&HostMenuPeer::onRestoreLost, this);
    }
    // The host's rows are put in afresh, around the suite's items.
    for (int i = static_cast<int>(shadow_.size()) - 1; i >= 0; --i) {
        ItemPeer* peer = itemPeerOf(shadow_[static_cast<std::size_t>(i)]);
        if (peer && !peer->isOwn()) {
            WritingToToolkit own(ToolkitEcho::Removed, &menu_);
            menu_.removeItemAtIndex(i);
        }
    }
    int cursor = 0;
    for (const ModelEntry& entry : shownRows(flattenModel(model_), separators_)) {
        if (entry.own) {
            for (std::size_t j = 0; j < shadow_.size(); ++j) {
                if (showsOwnItem(entry, itemPeerOf(shadow_[j]))) {
                    cursor = static_cast<int>(j) + 1;
                    break;
                }
            }
            continue;
        }
        MenuItemPtr item = makeModelItem(entry);
        WritingToToolkit own(ToolkitEcho::Inserted, &menu_);
        menu_.insertItem(item, cursor++);
    }
    watchModel();
    if (!menu_.supermenu()) {
        // The main menu's rows hold the host's menus: made afresh, they lost the suite's items
        // (the rows of which the host's models still show), which go back at their places.
        restoreOwnItems(menu_);
    }
}

gboolean HostMenuPeer::onRestoreLost(gpointer self) {
    auto* peer = static_cast<HostMenuPeer*>(self);
    peer->restoreSource_ = 0;
    gtkGuard("Showing the suite's items again", [&] { peer->restoreLost(); });
    return G_SOURCE_REMOVE;
}

void HostMenuPeer::restoreLost() {
    std::vector<LostItem> lost;
    lost.swap(lost_);
    for (const LostItem& entry : lost) {
        if (entry.item->menu()) {
            continue;  // put somewhere else meanwhile
        }
        // Its old row may still sit in a section of the suite's that the host unlinked: it
        // goes with the old peer, and going in anew (not quietly) makes the row again.
        dematerialize(*entry.item);
        menu_.insertItem(entry.item, std::min(entry.index, menu_.numberOfItems()));
    }
}

bool HostMenuPeer::rowIsInModel(ItemPeer& peer) {
    if (!model_) {
        return true;  // no model to look in: the row is taken for this menu's
    }
    std::vector<ModelEntry> entries = flattenModel(model_);
    return std::any_of(entries.begin(), entries.end(),
                       [&](const ModelEntry& entry) { return showsOwnItem(entry, &peer); });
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
    if (peer && isModelBound() && stillShown(*peer) && rowIsInModel(*peer)) {
        return;  // a row in a model that outlived the widgets that showed it
    }
    if (peer) {
        dematerialize(*item);  // shown somewhere else before
    }
    insertOwnItem(*item, index);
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
    if (!shell_ && model_) {
        // Rows no widget shows: GTK keeps no sensitivity for them, their actions tell.
        for (MenuItem* item : std::vector<MenuItem*>(shadow_)) {
            if (auto* peer = dynamic_cast<HostItemPeer*>(itemPeerOf(item))) {
                peer->refreshActionEnabled();
            }
        }
        return;
    }
    if (!shell_ || !GTK_IS_MENU(shell_) || gtk_widget_get_visible(GTK_WIDGET(shell_))) {
        return;  // only closed popup menus fill themselves; an open one is full already
    }
    // Menus that fill themselves lazily do it in their "show" handlers. Emitting the signal
    // runs them without mapping anything (the menu's window stays unrealised); "hide" then
    // puts the menu's visible flag back, as closing the menu would.
    GtkWidget* shell = GTK_WIDGET(g_object_ref(shell_));
    g_signal_emit_by_name(shell, "show");
    g_signal_emit_by_name(shell, "hide");
    g_object_unref(shell);
}

void HostMenuPeer::reinsertHostItem(MenuItem& item, int index) {
    ItemPeer* peer = itemPeerOf(&item);
    GtkWidget* widget = peer ? peer->widget() : nullptr;
    if (!widget || !shell_) {
        return;
    }
    WritingToGtk writing;
    if (gtk_widget_get_parent(widget) == GTK_WIDGET(shell_) && GTK_IS_MENU(shell_) &&
        !isModelBound()) {
        int want = gtkPositionFor(index);
        int have = positionInShell(shell_, widget);
        if (want >= 0 && have >= 0 && want != have && want != have + 1) {
            gtk_menu_reorder_child(GTK_MENU(shell_), widget, want > have ? want - 1 : want);
        }
    }
    if (!item.isHidden()) {
        gtk_widget_show(widget);
    }
}

int HostMenuPeer::gtkPositionFor(int index) {
    std::vector<GtkWidget*> children = childrenOf(shell_);
    auto positionOf = [&](MenuItem* item) {
        ItemPeer* peer = itemPeerOf(item);
        GtkWidget* widget = peer ? peer->widget() : nullptr;
        auto found = std::find(children.begin(), children.end(), widget);
        return widget && found != children.end() ? static_cast<int>(found - children.begin()) : -1;
    };
    for (std::size_t j = static_cast<std::size_t>(index) + 1; j < shadow_.size(); ++j) {
        int position = positionOf(shadow_[j]);
        if (position >= 0) {
            return position;
        }
    }
    for (std::size_t j = static_cast<std::size_t>(index); j-- > 0;) {
        int position = positionOf(shadow_[j]);
        if (position >= 0) {
            return position + 1;
        }
    }
    return index == 0 ? 0 : -1;
}

void HostMenuPeer::insertOwnItem(MenuItem& item, int index) {
    if (shell_ && !isModelBound()) {
        insertOwnWidget(item, index);
    } else if (model_) {
        insertOwnModelItem(item, index);
    } else {
        log("The menu \"" + menu_.title() + "\" is built from a menu model that cannot be " +
            "reached, so \"" + item.title() + "\" is not shown in it");
    }
}

void HostMenuPeer::insertOwnWidget(MenuItem& item, int index) {
    materializeOwnWidget(item);
    auto* peer = dynamic_cast<OwnWidgetItemPeer*>(item.peer());
    if (!peer) {
        return;
    }
    {
        WritingToGtk writing;
        gtk_menu_shell_insert(shell_, peer->widget(), gtkPositionFor(index));
    }
    peer->attached();
}

void HostMenuPeer::insertOwnModelItem(MenuItem& item, int index) {
    MenuItem* previous = index > 0 ? shadow_[static_cast<std::size_t>(index) - 1] : nullptr;
    MenuItem* following = static_cast<std::size_t>(index) + 1 < shadow_.size()
                              ? shadow_[static_cast<std::size_t>(index) + 1]
                              : nullptr;
    auto hostEntry = [&](MenuItem* neighbour) -> std::optional<ModelEntry> {
        ItemPeer* peer = itemPeerOf(neighbour);
        return peer && !peer->isOwn() ? entryOf(neighbour) : std::nullopt;
    };
    if (item.isSeparatorItem()) {
        // A separator of the suite is a section of its own, before the section that starts
        // at the next separator; the suite's items after it go into that section.
        GMenu* parent = nullptr;
        int position = -1;
        if (std::optional<ModelEntry> next = hostEntry(following)) {
            if (next->boundary && G_IS_MENU(next->container)) {
                parent = G_MENU(next->container);
                position = next->index;
            }
        } else if (auto* section = dynamic_cast<OwnSectionPeer*>(itemPeerOf(following))) {
            parent = section->parent();
            position = section->indexInParent();
        }
        if (!parent && G_IS_MENU(model_)) {
            parent = G_MENU(model_);
        }
        if (!parent) {
            log("The menu \"" + menu_.title() + "\" cannot take a separator of the suite");
            return;
        }
        GMenu* section = g_menu_new();
        addOwnModel(G_MENU_MODEL(section));
        {
            WritingToGtk writing;
            g_menu_insert_section(parent, position, nullptr, G_MENU_MODEL(section));
        }
        item.setPeer(std::make_unique<OwnSectionPeer>(section, parent));
        g_object_unref(section);
        return;
    }

    GMenu* container = nullptr;
    int position = -1;
    if (previous) {
        ItemPeer* peer = itemPeerOf(previous);
        if (auto* section = dynamic_cast<OwnSectionPeer*>(peer)) {
            container = section->section();
            position = 0;
            int start = indexIn(shadow_, previous);
            for (int j = start + 1; j < index; ++j) {
                auto* row = dynamic_cast<OwnModelItemPeer*>(
                    itemPeerOf(shadow_[static_cast<std::size_t>(j)]));
                if (row && row->placement() == container) {
                    ++position;
                }
            }
        } else if (auto* row = dynamic_cast<OwnModelItemPeer*>(peer)) {
            if (row->placement() && row->indexInPlacement() >= 0) {
                container = row->placement();
                position = row->indexInPlacement() + 1;
            }
        } else if (std::optional<ModelEntry> entry = hostEntry(previous)) {
            if (!entry->boundary && G_IS_MENU(entry->container)) {
                container = G_MENU(entry->container);
                position = entry->index + 1;
            } else if (entry->boundary && G_IS_MENU(entry->section)) {
                container = G_MENU(entry->section);
                position = 0;
            }
        }
    }
    if (!container) {
        if (std::optional<ModelEntry> entry = hostEntry(following)) {
            if (!entry->boundary && G_IS_MENU(entry->container)) {
                container = G_MENU(entry->container);
                position = entry->index;
            }
        }
    }
    if (!container && G_IS_MENU(model_)) {
        container = G_MENU(model_);
        position = -1;
    }
    if (!container) {
        log("The menu \"" + menu_.title() + "\" is built from a menu model that cannot be " +
            "changed, so \"" + item.title() + "\" is not shown in it");
        return;
    }
    GMenuItem* row = materializeOwnModelItem(item);
    auto* peer = dynamic_cast<OwnModelItemPeer*>(item.peer());
    if (!row || !peer) {
        return;
    }
    installOwnActions(shell_ ? GTK_WIDGET(shell_) : nullptr);
    {
        WritingToGtk writing;
        g_menu_insert_item(container, position, row);
    }
    peer->setPlacement(container);
    g_object_unref(row);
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
