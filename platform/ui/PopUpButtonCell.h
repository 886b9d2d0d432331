#pragma once

#include <memory>
#include <string>

#include "platform/ui/Cell.h"

namespace tk {

class Menu;
class MenuItem;

// A pop-up button cell, used in tables as a pull-down list with a menu of its own (set by
// whoever uses the cell). A pull-down shows the title of its item 0 on the closed cell and
// offers items 1 onward when opened; a pop-up (not pulling down) shows the selected item.
//
// Clicking the cell opens its menu (the backend shows it: a real menu in GTK, the script's
// answer in the headless backend, Backend::popUpMenu). Choosing an item selects it and sends
// the item's action to the item's target (or up the responder chain) with the item as
// sender; the table then hands objectValue() to its data source for the clicked row.
// Dismissing the menu without a choice changes nothing and sends nothing.
//
// Items of submenus can be chosen too (a GTK pull-down shows them as submenus).
// objectValue() is the index of the item chosen last within its own menu (-1 before any
// choice); subclasses may answer something else (the chosen item's meaning, say). setObjectValue()
// of a string makes it the title shown by a pull-down (the title of item 0).
class PopUpButtonCell : public Cell {
    TK_OBJECT(PopUpButtonCell)
public:
    PopUpButtonCell() = default;
    // "initTextCell:pullsDown:": a menu with one item (item 0) titled by the text.
    PopUpButtonCell(std::string title, bool pullsDown);

    bool pullsDown() const { return pullsDown_; }
    void setPullsDown(bool pullsDown) { pullsDown_ = pullsDown; }
    const std::shared_ptr<Menu>& menu() const { return menu_; }
    void setMenu(std::shared_ptr<Menu> menu);
    // The item chosen last (none before a choice), and its index in its own menu.
    const std::shared_ptr<MenuItem>& selectedItem() const { return selectedItem_; }
    int indexOfSelectedItem() const { return selected_; }
    // The title on the closed cell: item 0's for a pull-down, the selected item's otherwise.
    std::string titleShown() const;

    Value objectValue() const override { return Value(selected_); }
    // A pull-down takes a string (or a menu item's title) as the title shown; a pop-up
    // takes the index of the item to show. Anything else changes nothing.
    void setObjectValue(const Value& value) override;
    std::string stringValue() const override { return titleShown(); }

    // What choosing an item does (the backends call it once the user chose; tests may too).
    // Answers false, changing nothing, for an item that is not in the menu or its submenus
    // (or is disabled, a separator or has a submenu of its own).
    virtual bool chooseItem(const std::shared_ptr<MenuItem>& item);

    Size cellSize() const override;
    void drawInteriorWithFrame(const Rect& frame, View& view) override;
    // Opens the menu through the backend and chooses what the user picked.
    bool userClicked(const Event& event, const Rect& frame, View& view) override;

private:
    std::shared_ptr<Menu> menu_;
    std::shared_ptr<MenuItem> selectedItem_;
    int selected_ = -1;
    bool pullsDown_ = true;
};

}  // namespace tk
