#pragma once

#include <memory>
#include <string>

#include "bundle/MiraboMenuItem.h"
#include "platform/ui/Menu.h"
#include "platform/ui/PopUpButtonCell.h"

// The pull-down cell in which the user picks the host menu item a definition fires. It does
// not show the host's menus themselves: when it is made it copies the host's whole main menu
// (cloneMenu), entry by entry. Every entry of the copy is a MiraboMenuItem that stands for
// one host item (its represented object), is always enabled, shows no key equivalent, and
// when chosen only records itself (menuItemSelected) instead of performing anything.
// Because every copied menu keeps its host menu's title and every entry its host item's
// title, the menu-item path of an entry equals the path of the host item it stands for.
//
// Item 0 of the cell's menu is a placeholder: a pull-down shows the title of its first item
// on the closed cell and never offers it, so the placeholder's title is the row's text
// (setObjectValue).
//
// A choice is kept until it is used, and only for the pop-up it was made in: objectValue()
// answers the recorded entry only when it belongs to this cell's copy, and forgets it once
// handed out. A pull-down dismissed without a choice therefore stores nothing, and a choice
// made for one row, or in another editor, never lands in another row.
class MiraboMenuSelectorCell : public tk::PopUpButtonCell {
    TK_OBJECT(MiraboMenuSelectorCell)
public:
    // initTextCell:pullsDown:. The editor passes "" and true. Copies the host's menus now.
    MiraboMenuSelectorCell(std::string title, bool pullsDown);
    static std::shared_ptr<MiraboMenuSelectorCell> initTextCell(std::string title, bool pullsDown);

    // Builds the cell's menu: the copy of the host's main menu with the placeholder at 0.
    void updateMenu();
    // A copy of the host menu under the rules above; an empty title of the first item of any
    // menu becomes the host's process name. Separators stay plain separators.
    // Example: host [ "" > [About], Edit > [Copy, -, Paste] ] gives
    // [ "<process name>" > [About], Edit > [Copy, -, Paste] ], every entry enabled.
    // A group of a long list (and any menu the host fills lazily) is copied as a group
    // filled lazily: opening the copy fills the host's group and copies it then.
    static tk::MenuPtr cloneMenu(const tk::Menu& hostMenu);

    // The action of every entry of a copy: records the entry as the latest choice.
    static void menuItemSelected(const std::shared_ptr<MiraboMenuItem>& entry);
    // The latest choice of the process not yet used, or null.
    static std::shared_ptr<MiraboMenuItem> selectedMenuItem();
    // The object that every entry of a copy targets; it answers "menuItemSelected:".
    static tk::Id entryTarget();

    // The entries of the host menu appended to the copy.
    static void copyItems(const tk::Menu& hostMenu, tk::Menu& copy);

    // The choice made in this cell's pull-down since the last use, handed out once: the
    // entry, or none (an empty value).
    tk::Value objectValue() const override;
    // What the closed cell shows: a menu item shows its path, anything else is taken as a
    // string; none changes nothing.
    void setObjectValue(const tk::Value& value) override;
    // The pull-down is about to open: an earlier, unused choice is no choice for this one.
    void popUpWillOpen();
    // Opens the pull-down (after forgetting an unused choice, see above).
    bool userClicked(const tk::Event& event, const tk::Rect& frame, tk::View& view) override;

    // The placeholder's title, which the closed cell shows.
    std::string title() const { return titleShown(); }
};

using MiraboMenuSelectorCellPtr = std::shared_ptr<MiraboMenuSelectorCell>;
