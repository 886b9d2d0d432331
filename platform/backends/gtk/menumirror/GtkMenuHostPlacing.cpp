// How a mirrored host menu places the suite's items in GTK: as widgets among a shell's
// children, as rows and sections of the host's model, or nowhere (see GtkMenuHostStrategies.h).

#include <algorithm>

#include "platform/backends/gtk/menumirror/GtkMenuHostStrategies.h"
#include "platform/foundation/Log.h"

namespace tk::gtkmenu {

namespace {

// The position among the shell's children where the item at the index goes: before the
// widget of the next item that has one there, else after that of the previous one.
int gtkPositionFor(const HostMenuPeer& menu, const std::vector<MenuItem*>& shadow, int index) {
    // The shell may hold children this menu does not mirror, so an index in the toolkit menu is
    // not a position among the children and has to be worked out from neighbours whose widgets are
    // in the shell.
    std::vector<GtkWidget*> children = childrenOf(menu.shell());
    auto positionOf = [&](MenuItem* item) {
        ItemPeer* peer = itemPeerOf(item);
        GtkWidget* widget = peer ? peer->widget() : nullptr;
        auto found = std::find(children.begin(), children.end(), widget);
        // Gives -1 both for an item without a widget and for one whose widget is not a child of
        // this shell, so the searches below pass over it.
        return widget && found != children.end() ? static_cast<int>(found - children.begin()) : -1;
    };
    // The shadow already holds the item itself at index, so the search starts one further on. With
    // shadow A, X, B and children a, b, X at index 1 finds b at position 1 and goes in there,
    // which pushes b down.
    for (std::size_t j = static_cast<std::size_t>(index) + 1; j < shadow.size(); ++j) {
        int position = positionOf(shadow[j]);
        if (position >= 0) {
            return position;
        }
    }
    for (std::size_t j = static_cast<std::size_t>(index); j-- > 0;) {
        int position = positionOf(shadow[j]);
        if (position >= 0) {
            return position + 1;
        }
    }
    // No neighbour has a widget here: the first item goes to the front, and for others -1 makes
    // gtk_menu_shell_insert append.
    return index == 0 ? 0 : -1;
}

}  // namespace

// ------------------------------------------------------------------ as widgets

class WidgetPlacing final : public HostMenuPeer::Placing {
public:
    void insert(HostMenuPeer& menu, MenuItem& item, int index) const override {
        materializeOwnWidget(item);
        auto* peer = dynamic_cast<OwnWidgetItemPeer*>(item.peer());
        if (!peer) {
            return;
        }
        {
            // The guard covers just the call that changes GTK; it has ended by the time the peer
            // is told that it is attached.
            WritingToGtk writing;
            gtk_menu_shell_insert(menu.shell_, peer->widget(),
                                  gtkPositionFor(menu, menu.shadow_, index));
        }
        peer->attached();
    }

    bool showsAlready(HostMenuPeer&, ItemPeer&) const override { return false; }

    void reorder(HostMenuPeer& menu, GtkWidget* widget, int index) const override {
        GtkMenuShell* shell = menu.shell_;
        // gtk_menu_reorder_child works on a GtkMenu only, so a widget in a menubar keeps its
        // position, as does one that sits in another shell.
        if (gtk_widget_get_parent(widget) != GTK_WIDGET(shell) || !GTK_IS_MENU(shell)) {
            return;
        }
        int want = gtkPositionFor(menu, menu.shadow_, index);
        int have = positionInShell(shell, widget);
        // The wanted position is counted with the widget still in the list. When it equals have,
        // or have + 1, the widget is next to its neighbour already. Moving down, the widget's own
        // removal shifts the rest up by one, hence want - 1: in w, a, b with w meant to go before
        // b, want is 2 and have is 0, so w moves to 1, giving a, w, b.
        if (want >= 0 && have >= 0 && want != have && want != have + 1) {
            gtk_menu_reorder_child(GTK_MENU(shell), widget, want > have ? want - 1 : want);
        }
    }
};

const HostMenuPeer::Placing& widgetPlacing() {
    static const WidgetPlacing placing;
    return placing;
}

// ------------------------------------------------------------------ as rows of the model

class ModelPlacing final : public HostMenuPeer::Placing {
public:
    void insert(HostMenuPeer& menu, MenuItem& item, int index) const override {
        // A GMenu has no separator rows; GTK draws separators between sections, so a separator has
        // to become a section.
        if (item.isSeparatorItem()) {
            insertSeparator(menu, item, index);
        } else {
            insertRow(menu, item, index);
        }
    }

    bool showsAlready(HostMenuPeer& menu, ItemPeer& peer) const override {
        return stillShown(peer) && rowIsInModel(menu, peer);
    }

private:
    // The model row a neighbour shows, if it is a host item.
    static std::optional<ModelEntry> hostEntry(HostMenuPeer& menu, MenuItem* neighbour) {
        ItemPeer* peer = itemPeerOf(neighbour);
        // Own neighbours yield nothing here, because callers find their places through the own
        // peer classes instead.
        return peer && !peer->isOwn() ? menu.entryOf(neighbour) : std::nullopt;
    }

    // Whether an own item's row is in this menu's model (and not in one the host dropped).
    static bool rowIsInModel(HostMenuPeer& menu, ItemPeer& peer) {
        if (!menu.model_) {
            return true;  // no model to look in: the row is taken for this menu's
        }
        std::vector<ModelEntry> entries = flattenModel(menu.model_);
        return std::any_of(entries.begin(), entries.end(),
                           [&](const ModelEntry& entry) { return showsOwnItem(entry, &peer); });
    }

    // A separator of the suite is a section of its own, before the section that starts at the
    // next separator; the suite's items after it go into that section.
    static void insertSeparator(HostMenuPeer& menu, MenuItem& item, int index) {
        const std::vector<MenuItem*>& shadow = menu.shadow_;
        MenuItem* following = static_cast<std::size_t>(index) + 1 < shadow.size()
                                  ? shadow[static_cast<std::size_t>(index) + 1]
                                  : nullptr;
        GMenu* parent = nullptr;
        int position = -1;
        if (std::optional<ModelEntry> next = hostEntry(menu, following)) {
            // A boundary entry's container and index tell where the host's section is linked.
            // Inserting at that same index puts the new section right before it: with the host's
            // at 2, the new one takes 2 and the host's moves to 3. Only a GMenu can be changed,
            // hence the type check.
            if (next->boundary && G_IS_MENU(next->container)) {
                parent = G_MENU(next->container);
                position = next->index;
            }
        } else if (auto* section = dynamic_cast<OwnSectionPeer*>(itemPeerOf(following))) {
            parent = section->parent();
            position = section->indexInParent();
        }
        // With no separator following that gives a parent, the section goes into the menu's
        // top-level model, where position -1 appends it. G_IS_MENU is false for null too, so a
        // menu without a model ends in the log message.
        if (!parent && G_IS_MENU(menu.model_)) {
            parent = G_MENU(menu.model_);
        }
        if (!parent) {
            log("The menu \"" + menu.menu_.title() + "\" cannot take a separator of the suite");
            return;
        }
        GMenu* section = g_menu_new();
        // Done before the section is linked in, since linking emits items-changed at once and
        // handlers that read the model then must be able to tell the suite's section from the
        // host's.
        addOwnModel(G_MENU_MODEL(section));
        {
            // While this guard lives, ModelReading::modelChanged returns early; otherwise the
            // insertion would make it take out all host rows and put them in afresh.
            WritingToGtk writing;
            g_menu_insert_section(parent, position, nullptr, G_MENU_MODEL(section));
        }
        item.setPeer(std::make_unique<OwnSectionPeer>(section, parent));
        // Drops the reference from g_menu_new; the link in the parent holds its own.
        g_object_unref(section);
    }

    static void insertRow(HostMenuPeer& menu, MenuItem& item, int index) {
        const std::vector<MenuItem*>& shadow = menu.shadow_;
        MenuItem* previous = index > 0 ? shadow[static_cast<std::size_t>(index) - 1] : nullptr;
        MenuItem* following = static_cast<std::size_t>(index) + 1 < shadow.size()
                                  ? shadow[static_cast<std::size_t>(index) + 1]
                                  : nullptr;
        GMenu* container = nullptr;
        int position = -1;
        // The item above is asked first, so that the new row joins the section that item is in or
        // opens.
        if (previous) {
            ItemPeer* peer = itemPeerOf(previous);
            if (auto* section = dynamic_cast<OwnSectionPeer*>(peer)) {
                container = section->section();
                position = 0;
                int start = indexIn(shadow, previous);
                for (int j = start + 1; j < index; ++j) {
                    auto* row = dynamic_cast<OwnModelItemPeer*>(
                        itemPeerOf(shadow[static_cast<std::size_t>(j)]));
                    if (row && row->placement() == container) {
                        ++position;
                    }
                }
            } else if (auto* row = dynamic_cast<OwnModelItemPeer*>(peer)) {
                // A previous row that is no longer in its container has a negative index and gives
                // no place, so the search goes on with the following item.
                if (row->placement() && row->indexInPlacement() >= 0) {
                    container = row->placement();
                    position = row->indexInPlacement() + 1;
                }
            } else if (std::optional<ModelEntry> entry = hostEntry(menu, previous)) {
                if (!entry->boundary && G_IS_MENU(entry->container)) {
                    container = G_MENU(entry->container);
                    position = entry->index + 1;
                } else if (entry->boundary && G_IS_MENU(entry->section)) {
                    // The item above is a host separator, so the row becomes the first of the
                    // section which that separator opens.
                    container = G_MENU(entry->section);
                    position = 0;
                }
            }
        }
        if (!container) {
            // Reached for the first item, or when the item above gave no GMenu to write to. Taking
            // the following row's own index pushes that row down by one.
            if (std::optional<ModelEntry> entry = hostEntry(menu, following)) {
                if (!entry->boundary && G_IS_MENU(entry->container)) {
                    container = G_MENU(entry->container);
                    position = entry->index;
                }
            }
        }
        if (!container && G_IS_MENU(menu.model_)) {
            container = G_MENU(menu.model_);
            position = -1;
        }
        // Returns before a row is made, so the toolkit menu keeps the item while the host's model
        // stays untouched.
        if (!container) {
            log("The menu \"" + menu.menu_.title() + "\" is built from a menu model that " +
                "cannot be changed, so \"" + item.title() + "\" is not shown in it");
            return;
        }
        GMenuItem* row = materializeOwnModelItem(item);
        auto* peer = dynamic_cast<OwnModelItemPeer*>(item.peer());
        if (!row || !peer) {
            return;
        }
        installOwnActions(menu.shell_ ? GTK_WIDGET(menu.shell_) : nullptr);
        {
            WritingToGtk writing;
            // GMenu copies the item's attributes and links, so later changes to this GMenuItem do
            // not reach the model, and the reference can be dropped below.
            g_menu_insert_item(container, position, row);
        }
        // Recorded only once the row is in: later insertions next to this item start from its
        // placement, and droppedByHost takes a row without one as never placed.
        peer->setPlacement(container);
        g_object_unref(row);
    }
};

const HostMenuPeer::Placing& modelPlacing() {
    static const ModelPlacing placing;
    return placing;
}

// ------------------------------------------------------------------ nowhere

class NoPlacing final : public HostMenuPeer::Placing {
public:
    explicit NoPlacing(bool modelBuilt) : modelBuilt_(modelBuilt) {}

    void insert(HostMenuPeer& menu, MenuItem& item, int) const override {
        log("The menu \"" + menu.menu_.title() + "\" is built from a menu model that cannot be " +
            "reached, so \"" + item.title() + "\" is not shown in it");
    }

    // A row of the suite's still shown by the host's widgets stays there, though its model
    // cannot be reached.
    bool showsAlready(HostMenuPeer&, ItemPeer& peer) const override {
        // A menu not built from a model answers false whatever the peer says.
        return modelBuilt_ && stillShown(peer);
    }

private:
    bool modelBuilt_;
};

// The two objects differ only in a flag set at construction and last until the program ends, so
// menus can share them and keep plain pointers to them.
const HostMenuPeer::Placing& noPlacing(bool modelBuilt) {
    static const NoPlacing built(true);
    static const NoPlacing bare(false);
    return modelBuilt ? built : bare;
}

}  // namespace tk::gtkmenu
