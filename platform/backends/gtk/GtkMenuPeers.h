#pragma once

// The peers of the host-menu mirror. Host peers (menumirror/GtkMenuHostPeers.h) stand for the
// host's own menus and items (widgets, or rows of a menu model no widget shows); own peers
// materialise the suite's menus and items inside the host's menus, as widgets or as rows of a
// menu model. Only the mirror's own source files include this header: it pulls in GTK.

#include <gtk/gtk.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backends/gtk/GtkMenuSupport.h"
#include "platform/backends/gtk/menumirror/GtkMenuHostPeers.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MenuItem.h"

namespace tk {
class Image;
}

namespace tk::gtkmenu {

// ------------------------------------------------------------------ the suite's items

// Makes the peer (and widget or model row) of a suite item that goes into a widget menu.
void materializeOwnWidget(MenuItem& item);
// Makes the peer of a suite item that goes into a model; answers its row.
GMenuItem* materializeOwnModelItem(MenuItem& item);
// Drops the peers the suite's item and its submenus got from the mirror.
void dematerialize(MenuItem& item);
// Drops the mirror's peer of a suite menu and of its items.
void dropOwnMenu(const MenuPtr& menu);
// Performs the suite's item through the toolkit, as choosing it in a menu does.
void performOwnItem(MenuItem& item);
// The suite's image as GTK draws it in a menu (at most 16 pixels), or null.
GdkPixbuf* menuIconOf(const Image& image);
// Gives a suite menu a peer of the wanted kind, dropping one of another kind first.
template <class Peer>
Peer* adoptOwnMenu(Menu& menu);

class OwnWidgetItemPeer final : public ItemPeer {
public:
    explicit OwnWidgetItemPeer(MenuItem& item);
    ~OwnWidgetItemPeer() override;
    Kind kind() const override { return Kind::OwnWidget; }
    GtkWidget* widget() const override { return widget_; }

    void titleChanged() override;
    void keyEquivalentChanged() override;
    void submenuChanged() override;
    void enabledChanged() override;
    void imageChanged() override;
    bool perform() override { return false; }
    bool movable() const override { return !destroyed_ && !item_->hasSubmenu(); }
    void retarget(MenuItem& item) override;
    // Writes the accelerator once the widget sits in a window's menus.
    void attached();

private:
    static void onActivate(GtkMenuItem* widget, gpointer self);
    static void onDestroy(GtkWidget* widget, gpointer self);
    void buildSubmenu();

    MenuItem* item_;
    GtkWidget* widget_ = nullptr;  // owned reference
    bool destroyed_ = false;
    GtkAccelGroup* accelGroup_ = nullptr;
    std::optional<Accelerator> accelerator_;
};

// A suite menu shown as a GtkMenu. A batch of changes keeps the widgets of entries that look
// the same and inserts or destroys only the others.
// A menu filled lazily (or a list group) stays an empty GtkMenu until it is shown: then it is
// filled (if no search filled it before) and its widgets go in.
class OwnWidgetMenuPeer final : public MenuPeer {
public:
    explicit OwnWidgetMenuPeer(Menu& menu);
    ~OwnWidgetMenuPeer() override;
    GtkWidget* widget() const { return widget_; }
    void itemInserted(int index) override;
    void itemRemoved(int index) override;
    bool takesBatches() const override { return true; }
    void itemsReplaced(const std::vector<MenuItemPtr>& removed) override;
    void open();

private:
    static void onShow(GtkWidget* widget, gpointer self);

    Menu& menu_;
    GtkWidget* widget_;  // owned reference
    std::vector<MenuItem*> shadow_;
    bool opened_ = true;
};

// What a row of a menu model shows: rows with equal looks need no rewriting.
// The submenu's model is held by the row while it is shown and the image here, so
// neither address can come back for something else meanwhile.
struct RowLook {
    std::string action;
    std::string title;
    std::string key;
    std::uint32_t mask = 0;
    std::shared_ptr<Image> image;
    GMenuModel* submenu = nullptr;
    bool operator==(const RowLook&) const = default;
};

// A suite item shown as a row of a menu model; it performs through the "mirabo" actions.
class OwnModelItemPeer final : public ItemPeer {
public:
    explicit OwnModelItemPeer(MenuItem& item);
    ~OwnModelItemPeer() override;
    Kind kind() const override { return Kind::OwnModel; }

    void titleChanged() override { changed(); }
    void keyEquivalentChanged() override { changed(); }
    void submenuChanged() override;
    void enabledChanged() override;
    void imageChanged() override { changed(); }
    bool perform() override { return false; }
    bool movable() const override { return !placement_ && !item_->hasSubmenu(); }
    void retarget(MenuItem& item) override;

    // The row that shows the item now.
    GMenuItem* makeRow();
    // The model that holds the row in a host menu (null inside the suite's own models).
    void setPlacement(GMenu* container);
    GMenu* placement() const { return placement_; }
    // The row's index in its host container, or -1.
    int indexInPlacement() const;
    // Makes the row in the host's model again if it would look different now.
    void showInHost();
    // The action the row performs ("app.mirabo-item3", "mirabo.item3").
    const std::string& detailedAction() const { return detailed_; }
    GMenuModel* submenuModel() const;

private:
    void changed();
    static void onActivate(GSimpleAction* action, GVariant* parameter, gpointer self);

    MenuItem* item_;
    std::string actionName_;
    std::string detailed_;
    GActionMap* actions_ = nullptr;    // the application, or the suite's group; owned reference
    GSimpleAction* action_ = nullptr;  // owned reference
    GMenu* placement_ = nullptr;       // owned reference
    std::weak_ptr<Menu> rowSubmenu_;   // the submenu the row shows
    GMenuModel* rowLink_ = nullptr;    // its model, only compared
    bool hasAccel_ = false;
    RowLook shown_;  // what the last row made shows
};

// A suite menu shown as a menu model: sections stand for its separators. Showing a change
// rewrites only the sections that differ, each built anew aside and swapped in whole, so that
// a list of thousands reaches the host's menus (which make a widget for every row they see)
// in one change, and a batch that changed nothing changes nothing.
class OwnModelMenuPeer final : public MenuPeer {
public:
    explicit OwnModelMenuPeer(Menu& menu);
    ~OwnModelMenuPeer() override;
    GMenuModel* model() const { return G_MENU_MODEL(model_); }
    void itemInserted(int index) override;
    void itemRemoved(int index) override;
    bool takesBatches() const override { return true; }
    void itemsReplaced(const std::vector<MenuItemPtr>& removed) override;
    // Shows the menu's items as they are now: on the next pass of the main loop (see
    // showLater), and not before the end of an open batch. A new peer shows them at once.
    void rebuild();
    // The same at once.
    void showNow();
    // A menu filled lazily (or a list group) shows no rows until GTK opens it: then it is filled
    // (if no search filled it before) and its rows go in. The action GTK changes to true when it
    // opens the menu ("app.mirabo-open3"), for its row's "submenu-action"; "" for a menu shown
    // whole.
    const std::string& openAction() const { return openAction_; }
    void open();

private:
    static void onOpenStateChange(GSimpleAction* action, GVariant* state, gpointer self);
    struct Section {
        GMenu* model;  // owned reference
        std::vector<RowLook> rows;
    };
    void showSection(std::size_t index, const std::vector<MenuItem*>& items);
    GMenu* buildSection(const std::vector<MenuItem*>& items, std::vector<RowLook>& looks);

    Menu& menu_;
    GMenu* model_;  // owned reference
    std::vector<MenuItem*> shadow_;
    std::vector<Section> sections_;  // what model_ holds now
    bool opened_ = true;
    std::string openAction_;
    std::string openActionName_;
    GActionMap* openActions_ = nullptr;          // owned reference
    GSimpleAction* openActionObject_ = nullptr;  // owned reference
};

// ------------------------------------------------------------------ batches of changes

// The suite's changes of its model-built menus reach GTK together, from one idle callback
// before the next frame: first the suite's rows in the host's models that changed, then the
// suite's own menus. The host's menus make a widget for every row of every submenu, so a row
// in the host's model made again makes its whole submenu again; done in this order, starting
// the suite (its "Mirabo" row gets its icon after the snippets menu was filled) makes each
// widget once instead of twice. A peer that goes before the callback is forgotten.
void showLater(OwnModelMenuPeer& menu);
void showLater(OwnModelItemPeer& row);
void forgetPending(const void* peer);
// Shows at once what waits for the idle callback.
void showPendingNow();

// Whether two suite items look the same in a menu: title, key, state, no image or submenu.
bool looksTheSame(const MenuItem& a, const MenuItem& b);
// After a batch of changes of a suite menu (`before` its items then, `now` its items now):
// each new item at a place where an item that left the menu showed exactly the same,
// counting from the top and from the bottom, takes over that item's peer, so a list rebuilt
// from new items keeps its widgets and rows where nothing changed.
void carryOverPeers(const std::vector<MenuItem*>& before, const std::vector<MenuItemPtr>& now);

// A separator of the suite in a host menu built from a model: a section of the suite's own
// that the items after it go into.
class OwnSectionPeer final : public ItemPeer {
public:
    OwnSectionPeer(GMenu* section, GMenu* parent);
    ~OwnSectionPeer() override;
    Kind kind() const override { return Kind::OwnSection; }
    GMenu* section() const { return section_; }
    GMenu* parent() const { return parent_; }
    // The index of the row that links the section in its parent, or -1.
    int indexInParent() const;

private:
    GMenu* section_;  // owned reference
    GMenu* parent_;   // owned reference
};

// The action group of the suite's rows, put on every window of the host.
GSimpleActionGroup* ownActions();
void installOwnActions(GtkWidget* widget);
// Removes a row from a model: the one that links to the section or submenu, or that has the
// action (exactly one of them given).
void removeRow(GMenu* container, GMenuModel* link, const std::string& action);

template <class Peer>
Peer* adoptOwnMenu(Menu& menu) {
    if (auto* peer = dynamic_cast<Peer*>(menu.peer())) {
        return peer;
    }
    if (menu.peer()) {
        for (const MenuItemPtr& child : menu.itemArray()) {
            dematerialize(*child);
        }
        menu.setPeer(nullptr);
    }
    auto peer = std::make_unique<Peer>(menu);
    Peer* raw = peer.get();
    menu.setPeer(std::move(peer));
    return raw;
}

}  // namespace tk::gtkmenu
