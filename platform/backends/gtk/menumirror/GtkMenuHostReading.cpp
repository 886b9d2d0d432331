// How a mirrored host menu reads the host's entries: from a shell's widgets, or from the rows
// of a model no widget shows (see GtkMenuHostStrategies.h).

#include <algorithm>

#include "platform/backends/gtk/GtkBackendPrivate.h"
#include "platform/backends/gtk/menumirror/GtkMenuHostStrategies.h"

namespace tk::gtkmenu {

namespace {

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

}  // namespace

// ------------------------------------------------------------------ a shell's widgets

class WidgetReading final : public HostMenuPeer::Reading {
public:
    WidgetReading(HostMenuPeer& menu, GtkMenuShell* shell) : menu_(menu), shell_(shell) {
        g_signal_connect_after(shell_, "insert", G_CALLBACK(&WidgetReading::onInsert), this);
        g_signal_connect_after(shell_, "remove", G_CALLBACK(&WidgetReading::onRemove), this);
    }
    ~WidgetReading() override {
        if (menu_.shell_ == shell_) {  // else the shell went, and its handlers with it
            g_signal_handlers_disconnect_by_data(shell_, this);
        }
    }
    WidgetReading(const WidgetReading&) = delete;
    WidgetReading& operator=(const WidgetReading&) = delete;

    void populate() override;
    std::optional<ModelEntry> entryOf(const ItemPeer& peer, const MenuItem* item,
                                      const std::vector<ModelEntry>& entries) override;
    void update() override;

private:
    static void onInsert(GtkMenuShell* shell, GtkWidget* child, gint position, gpointer self);
    static void onRemove(GtkContainer* shell, GtkWidget* child, gpointer self);
    void childInserted(GtkWidget* child);
    void childRemoved(GtkWidget* child);

    HostMenuPeer& menu_;
    GtkMenuShell* shell_;  // not owned; the one the menu had when this was made
};

void WidgetReading::populate() {
    std::vector<GtkWidget*> children = childrenOf(shell_);
    std::vector<ModelEntry> entries =
        menu_.model_ ? flattenModel(menu_.model_) : std::vector<ModelEntry>{};
    std::vector<int> matches = menu_.currentMatches(children, entries);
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
        MenuItemPtr item = menu_.makeWidgetItem(child, entry);
        menu_.insertHostItem(item, menu_.menu_.numberOfItems());
    }
}

std::optional<ModelEntry> WidgetReading::entryOf(const ItemPeer& peer, const MenuItem* item,
                                                 const std::vector<ModelEntry>& entries) {
    if (!menu_.shell_) {
        // The shell went: its model's rows are what is left of it.
        return menu_.entryByRowOrder(item, entries);
    }
    std::vector<GtkWidget*> children = childrenOf(menu_.shell_);
    std::vector<int> matches = menu_.currentMatches(children, entries);
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (children[i] == peer.widget() && matches[i] >= 0) {
            return entries[static_cast<std::size_t>(matches[i])];
        }
    }
    return std::nullopt;
}

void WidgetReading::update() {
    GtkMenuShell* shell = menu_.shell_;
    if (!shell || !GTK_IS_MENU(shell) || gtk_widget_get_visible(GTK_WIDGET(shell))) {
        return;  // only closed popup menus fill themselves; an open one is full already
    }
    // Menus that fill themselves lazily do it in their "show" handlers. Emitting the signal
    // runs them without mapping anything (the menu's window stays unrealised); "hide" then
    // puts the menu's visible flag back, as closing the menu would.
    GtkWidget* widget = GTK_WIDGET(g_object_ref(shell));
    g_signal_emit_by_name(widget, "show");
    g_signal_emit_by_name(widget, "hide");
    g_object_unref(widget);
}

void WidgetReading::onInsert(GtkMenuShell*, GtkWidget* child, gint, gpointer self) {
    gtkGuard("Mirroring an added menu item",
             [&] { static_cast<WidgetReading*>(self)->childInserted(child); });
}

void WidgetReading::onRemove(GtkContainer*, GtkWidget* child, gpointer self) {
    gtkGuard("Mirroring a removed menu item",
             [&] { static_cast<WidgetReading*>(self)->childRemoved(child); });
}

void WidgetReading::childInserted(GtkWidget* child) {
    menu_.choosePlacing();  // a model-built child may have come
    GtkMenuShell* shell = menu_.shell_;
    if (!shell || isIgnoredWidget(child) || itemOfWidget(child)) {
        return;  // the suite's own widget, or one mirrored already
    }
    std::vector<GtkWidget*> children = childrenOf(shell);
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
    if (isModelBuiltWidget(child) || menu_.model_) {
        std::vector<ModelEntry> entries = menu_.currentEntries();
        std::vector<int> matches = menu_.currentMatches(children, entries);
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
        int found = indexIn(menu_.shadow_, itemOfWidget(children[static_cast<std::size_t>(i)]));
        if (found >= 0) {
            index = found + 1;
        }
    }
    menu_.insertHostItem(menu_.makeWidgetItem(child, entry ? &*entry : nullptr), index);
}

void WidgetReading::childRemoved(GtkWidget* child) {
    menu_.choosePlacing();  // the last model-built child may have gone
    MenuItem* item = itemOfWidget(child);
    int index = indexIn(menu_.shadow_, item);
    if (index < 0) {
        return;
    }
    ItemPeer* peer = itemPeerOf(item);
    if (!peer || peer->isOwn()) {
        // The host took one of the suite's widgets away (by destroying its menu, say): the
        // suite keeps its item.
        return;
    }
    menu_.removeHostItem(index);
}

std::unique_ptr<HostMenuPeer::Reading> widgetReading(HostMenuPeer& menu, GtkMenuShell* shell) {
    return std::make_unique<WidgetReading>(menu, shell);
}

// ------------------------------------------------------------------ a model's rows

class ModelReading final : public HostMenuPeer::Reading {
public:
    explicit ModelReading(HostMenuPeer& menu) : menu_(menu) {}
    ~ModelReading() override {
        if (restoreSource_) {
            g_source_remove(restoreSource_);
        }
        unwatch();
    }
    ModelReading(const ModelReading&) = delete;
    ModelReading& operator=(const ModelReading&) = delete;

    void populate() override;
    std::optional<ModelEntry> entryOf(const ItemPeer& peer, const MenuItem* item,
                                      const std::vector<ModelEntry>& entries) override;
    void update() override;

private:
    void watch();
    void unwatch();
    static void onItemsChanged(GMenuModel* model, gint position, gint removed, gint added,
                               gpointer self);
    void modelChanged();
    static gboolean onRestoreLost(gpointer self);
    void restoreLost();

    HostMenuPeer& menu_;
    std::vector<GMenuModel*> watched_;  // owned references
    // The suite's items whose rows the host dropped from its model, with their indexes, until
    // they go back in.
    struct LostItem {
        MenuItemPtr item;
        int index;
    };
    std::vector<LostItem> lost_;
    guint restoreSource_ = 0;
};

void ModelReading::populate() {
    for (const ModelEntry& entry : shownRows(flattenModel(menu_.model_), menu_.separators_)) {
        if (entry.own) {
            continue;
        }
        MenuItemPtr item = menu_.makeModelItem(entry);
        menu_.insertHostItem(item, menu_.menu_.numberOfItems());
    }
    watch();
}

std::optional<ModelEntry> ModelReading::entryOf(const ItemPeer&, const MenuItem* item,
                                                const std::vector<ModelEntry>& entries) {
    return menu_.entryByRowOrder(item, entries);
}

void ModelReading::update() {
    if (!menu_.model_) {
        return;
    }
    // Rows no widget shows: GTK keeps no sensitivity for them, their actions tell.
    for (MenuItem* item : std::vector<MenuItem*>(menu_.shadow_)) {
        if (auto* peer = dynamic_cast<HostItemPeer*>(itemPeerOf(item))) {
            peer->refreshActionEnabled();
        }
    }
}

void ModelReading::watch() {
    if (!menu_.model_) {
        return;
    }
    watched_.push_back(G_MENU_MODEL(g_object_ref(menu_.model_)));
    for (const ModelEntry& entry : flattenModel(menu_.model_)) {
        if (entry.boundary && !entry.own) {
            watched_.push_back(G_MENU_MODEL(g_object_ref(entry.section)));
        }
    }
    for (GMenuModel* model : watched_) {
        g_signal_connect(model, "items-changed", G_CALLBACK(&ModelReading::onItemsChanged), this);
    }
}

void ModelReading::unwatch() {
    for (GMenuModel* model : watched_) {
        g_signal_handlers_disconnect_by_data(model, this);
        g_object_unref(model);
    }
    watched_.clear();
}

void ModelReading::onItemsChanged(GMenuModel*, gint, gint, gint, gpointer self) {
    gtkGuard("Mirroring a changed menu model",
             [&] { static_cast<ModelReading*>(self)->modelChanged(); });
}

void ModelReading::modelChanged() {
    if (MirrorOrigin::writingToGtk()) {
        return;  // the suite's own row went in or out
    }
    unwatch();
    std::vector<MenuItem*>& shadow = menu_.shadow_;
    // The suite's rows the host dropped (a host that rebuilds its menu empties it first) leave
    // the toolkit menu for now and go back at their places once the host is done.
    std::vector<ModelEntry> entries = flattenModel(menu_.model_);
    for (int i = static_cast<int>(shadow.size()) - 1; i >= 0; --i) {
        MenuItem* item = shadow[static_cast<std::size_t>(i)];
        ItemPeer* peer = itemPeerOf(item);
        if (peer && droppedByHost(*peer, entries)) {
            lost_.insert(lost_.begin(), LostItem{item->selfAs<MenuItem>(), i});
            menu_.removeHostItem(i);
        }
    }
    if (!lost_.empty() && !restoreSource_) {
        // Not from inside the host's change: the other watchers of the model must see it
        // as the host made it before the suite's rows go in again.
        restoreSource_ = g_idle_add(&ModelReading::onRestoreLost, this);
    }
    // The host's rows are put in afresh, around the suite's items.
    for (int i = static_cast<int>(shadow.size()) - 1; i >= 0; --i) {
        ItemPeer* peer = itemPeerOf(shadow[static_cast<std::size_t>(i)]);
        if (peer && !peer->isOwn()) {
            menu_.removeHostItem(i);
        }
    }
    int cursor = 0;
    for (const ModelEntry& entry : shownRows(flattenModel(menu_.model_), menu_.separators_)) {
        if (entry.own) {
            for (std::size_t j = 0; j < shadow.size(); ++j) {
                if (showsOwnItem(entry, itemPeerOf(shadow[j]))) {
                    cursor = static_cast<int>(j) + 1;
                    break;
                }
            }
            continue;
        }
        menu_.insertHostItem(menu_.makeModelItem(entry), cursor++);
    }
    watch();
    if (!menu_.menu_.supermenu()) {
        // The main menu's rows hold the host's menus: made afresh, they lost the suite's items
        // (the rows of which the host's models still show), which go back at their places.
        restoreOwnItems(menu_.menu_);
    }
}

gboolean ModelReading::onRestoreLost(gpointer self) {
    auto* reading = static_cast<ModelReading*>(self);
    reading->restoreSource_ = 0;
    gtkGuard("Showing the suite's items again", [&] { reading->restoreLost(); });
    return G_SOURCE_REMOVE;
}

void ModelReading::restoreLost() {
    std::vector<LostItem> lost;
    lost.swap(lost_);
    for (const LostItem& entry : lost) {
        if (entry.item->menu()) {
            continue;  // put somewhere else meanwhile
        }
        // Its old row may still sit in a section of the suite's that the host unlinked: it
        // goes with the old peer, and going in anew (not as the mirror's own) makes the row
        // again.
        dematerialize(*entry.item);
        Menu& menu = menu_.menu_;
        menu.insertItem(entry.item, std::min(entry.index, menu.numberOfItems()));
    }
}

std::unique_ptr<HostMenuPeer::Reading> modelReading(HostMenuPeer& menu) {
    return std::make_unique<ModelReading>(menu);
}

}  // namespace tk::gtkmenu
