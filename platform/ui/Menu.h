#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Object.h"
#include "platform/ui/Backend.h"
#include "platform/ui/MenuItem.h"

namespace tk {

class Event;

// What a menu is to its user. A view's context menu (the menu a right click, a control-click
// or the menu key opens over a view) differs from the others (the main menu and its menus, a
// pop-up button's or a combo box's list, a menu button's menu) in what choosing an item
// means to the suite: only a context-menu item can be named as the item of the view under
// the pointer.
enum class MenuRole { Ordinary, ViewContext };

// A menu: a title and an ordered list of items. The main menu's items hold the top-level
// menus as submenus. Performing an item goes through the dynamically dispatched
// "performActionForItemAtIndex:", so the suite can see every performance.
//
// Changes reach the backend's peer one by one as they happen, which is what a host's own
// menus need. A list rebuilt as a whole (thousands of entries removed and added again) is
// instead made inside a batch (MenuChangeBatch): the menu and its notifications change as
// always, but a peer that takes batches hears of the whole change once, when the outermost
// batch ends, and can show it on screen with one update instead of one per item.
//
// A menu can also be filled lazily: it starts empty with a fill (setLazyFill) that makes its
// items the first time they are needed, once, inside a batch. "Needed" is when the menu is
// about to be shown (update(), a backend opening it) or when someone looking for items asks
// for them (fillIfNeeded()); merely counting or walking the items does not fill it. A list
// group is a submenu that only presents part of a long list of the menu above it: it is
// presentation only, and whoever names items by their place in the menus looks through it.
class Menu : public Object {
    TK_OBJECT(Menu)
public:
    explicit Menu(std::string title = "");
    static std::shared_ptr<Menu> create(std::string title = "") {
        return make<Menu>(std::move(title));
    }

    // Always valid UTF-8, like an item's title.
    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    int numberOfItems() const { return static_cast<int>(items_.size()); }
    const std::vector<MenuItemPtr>& itemArray() const { return items_; }
    // The item at the index, or none out of range.
    MenuItemPtr itemAtIndex(int index) const;
    int indexOfItem(const MenuItem* item) const;  // -1 if absent
    int indexOfItemWithSubmenu(const Menu* submenu) const;
    MenuItemPtr itemWithTitle(const std::string& title) const;
    // Inserts at the index (clamped to 0..count); an item already in a menu is not inserted.
    void insertItem(const MenuItemPtr& item, int index);
    void addItem(const MenuItemPtr& item);
    MenuItemPtr addItem(std::string title, Sel action, std::string keyEquivalent);
    void removeItemAtIndex(int index);
    void removeItem(const MenuItemPtr& item);
    void removeAllItems();
    // Removes every item from the index on, as removing the item at that index again and
    // again would, with one did-remove notification each (all naming that index), but in
    // time proportional to the number removed. Out of range: nothing happens.
    void removeItemsFromIndex(int index);

    // Opens a batch of changes; batches nest, and the outermost endChanges() hands the
    // whole change to the peer (see above). Prefer MenuChangeBatch, which cannot forget to
    // end it. Example: beginChanges(); removeItemsFromIndex(2); addItem(...) x 1000;
    // endChanges() -> the peer hears itemsReplaced() once.
    void beginChanges();
    void endChanges();
    bool isBatchingChanges() const { return batchDepth_ > 0; }
    // The lazy fill: kept until the first fillIfNeeded() (or update()) runs it; a new one
    // replaces one still waiting, none removes it. Example: setLazyFill([](Menu& m) {
    // m.addItem("Late", Sel(), ""); }); numberOfItems() == 0; fillIfNeeded() -> true and 1
    // item; fillIfNeeded() again -> false.
    void setLazyFill(std::function<void(Menu&)> fill) { lazyFill_ = std::move(fill); }
    bool awaitsFill() const { return static_cast<bool>(lazyFill_); }
    // Runs the waiting fill inside a batch of changes and answers true; nothing and false
    // when none waits. The fill is taken before it runs, so it never runs twice, even when
    // it asks for the menu's items itself.
    bool fillIfNeeded();
    // Whether the menu is a list group (see above).
    bool isListGroup() const { return listGroup_; }
    void setListGroup(bool group) { listGroup_ = group; }
    // The menu above this one: the one whose item holds this as its submenu.
    std::shared_ptr<Menu> supermenu() const { return supermenu_.lock(); }
    // The role given to this menu itself; Ordinary unless set. Whoever answers a menu as a
    // view's context menu (a view's menuForEvent, a backend that sees the host pop one up)
    // gives it the ViewContext role.
    MenuRole role() const { return role_; }
    void setRole(MenuRole role) { role_ = role; }
    // Whether the menu is a view's context menu or lies inside one: the menu at the top of
    // its chain of supermenus has the ViewContext role. A submenu of the main menu is not,
    // whatever its own role says. Example: context menu "" > item "Input Methods" > submenu
    // "Input Methods": both menus answer true.
    bool isContextMenu() const;

    Id delegate() const { return delegate_.lock(); }
    void setDelegate(const Id& delegate) { delegate_ = delegate; }
    bool autoenablesItems() const { return autoenables_; }
    void setAutoenablesItems(bool on) { autoenables_ = on; }
    // Enables items by their targets' answers (auto-enabling), after running a waiting lazy
    // fill and asking the delegate and the backend to fill the menu.
    void update();

    // Dynamic: "performActionForItemAtIndex:".
    void performActionForItemAtIndex(int index);
    // Looks for an enabled item with this key equivalent, here or in a submenu (each brought
    // up to date first, which fills lazy ones), and performs it.
    bool performKeyEquivalent(const Event& event);

    MenuPeer* peer() const { return peer_.get(); }
    void setPeer(std::unique_ptr<MenuPeer> peer) { peer_ = std::move(peer); }

    // The platform's own implementation of "performActionForItemAtIndex:".
    void performActionForItemAtIndexImpl(int index);

private:
    friend class MenuItem;
    void postChange(const std::string& notification, int index);
    // Whether the peer is to hear of a single insertion or removal now.
    bool peerHearsEachChange() const;
    void detach(const MenuItemPtr& item);

    std::string title_;
    std::vector<MenuItemPtr> items_;
    std::weak_ptr<Menu> supermenu_;
    std::weak_ptr<Object> delegate_;
    bool autoenables_ = true;
    MenuRole role_ = MenuRole::Ordinary;
    std::unique_ptr<MenuPeer> peer_;
    int batchDepth_ = 0;
    std::vector<MenuItemPtr> batchRemoved_;  // alive until the peer heard of the batch
    std::function<void(Menu&)> lazyFill_;
    bool listGroup_ = false;
};

using MenuPtr = std::shared_ptr<Menu>;

// A batch of changes of one menu for as long as it lives:
//     { MenuChangeBatch batch(menu); menu->removeItemsFromIndex(2); ...addItem... }
// None for a null menu. Ending the batch never throws: a failure of the peer is logged.
class MenuChangeBatch {
public:
    explicit MenuChangeBatch(MenuPtr menu);
    ~MenuChangeBatch();
    MenuChangeBatch(const MenuChangeBatch&) = delete;
    MenuChangeBatch& operator=(const MenuChangeBatch&) = delete;

private:
    MenuPtr menu_;
};

}  // namespace tk
