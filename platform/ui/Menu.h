#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Object.h"
#include "platform/ui/Backend.h"
#include "platform/ui/MenuItem.h"

namespace tk {

class Event;

// A menu: a title and an ordered list of items. The main menu's items hold the top-level
// menus as submenus. Performing an item goes through the dynamically dispatched
// "performActionForItemAtIndex:", so the suite can see every performance.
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
    // The menu above this one: the one whose item holds this as its submenu.
    std::shared_ptr<Menu> supermenu() const { return supermenu_.lock(); }

    Id delegate() const { return delegate_.lock(); }
    void setDelegate(const Id& delegate) { delegate_ = delegate; }
    bool autoenablesItems() const { return autoenables_; }
    void setAutoenablesItems(bool on) { autoenables_ = on; }
    // Enables items by their targets' answers (auto-enabling), after asking the delegate
    // and the backend to fill the menu.
    void update();

    // Dynamic: "performActionForItemAtIndex:".
    void performActionForItemAtIndex(int index);
    // Looks for an enabled item with this key equivalent, here or in a submenu, and
    // performs it.
    bool performKeyEquivalent(const Event& event);

    MenuPeer* peer() const { return peer_.get(); }
    void setPeer(std::unique_ptr<MenuPeer> peer) { peer_ = std::move(peer); }

    // The platform's own implementation of "performActionForItemAtIndex:".
    void performActionForItemAtIndexImpl(int index);

private:
    friend class MenuItem;
    void postChange(const std::string& notification, int index);

    std::string title_;
    std::vector<MenuItemPtr> items_;
    std::weak_ptr<Menu> supermenu_;
    std::weak_ptr<Object> delegate_;
    bool autoenables_ = true;
    std::unique_ptr<MenuPeer> peer_;
};

using MenuPtr = std::shared_ptr<Menu>;

}  // namespace tk
