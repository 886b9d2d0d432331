/*
 * Copies the host's main menu into a pull-down and reports which entry was picked. Each copied
 * entry sends its action to one shared target, which records the entry in a single process-wide
 * slot. A cell later claims that slot through objectValue(), after checking that the entry sits
 * under its own menu. Opening the pull-down clears a leftover choice of the same cell first, so
 * what is read afterwards comes from the latest opening.
 */
#include "bundle/MiraboMenuSelectorCell.h"

#include "bundle/MiraboUtils.h"
#include "platform/ui/Application.h"

namespace {

const tk::Sel kMenuItemSelected = tk::sel("menuItemSelected:");

// Returned by reference so that callers can assign or clear the slot itself. All cells share it,
// so a new choice replaces an unused one from another cell.
std::shared_ptr<MiraboMenuItem>& latestChoice() {
    static std::shared_ptr<MiraboMenuItem> choice;
    return choice;
}

// The outermost menu above the entry: a cell's menu, for an entry of its copy.
tk::MenuPtr topMenuOf(const tk::MenuItem& entry) {
    tk::MenuPtr menu = entry.menu();
    // A chosen entry may lie several submenus deep, while a cell knows only its top menu, so the
    // climb is needed before the two can be compared. The result is null for an entry in no menu.
    while (menu && menu->supermenu()) {
        menu = menu->supermenu();
    }
    return menu;
}

// A value shown as text: strings as they are, numbers as numbers, anything else as "".
std::string textOf(const tk::Value& value) {
    if (value.isString()) {
        return value.stringValue();
    }
    // Reals are handled before the general number branch, which would pass them through
    // intValue(). std::to_string writes six decimals, so 1.5 becomes "1.500000".
    if (value.type() == tk::Value::Type::Real) {
        std::string text = std::to_string(value.doubleValue());
        return text;
    }
    if (value.isNumber()) {
        return std::to_string(value.intValue());
    }
    return {};
}

// The target of the copies' entries: a process-wide object that stands for the cell class.
class EntryTarget : public tk::Object {
    TK_OBJECT(EntryTarget)
};

}  // namespace

TK_DEFINE_CLASS(EntryTarget, "MiraboMenuSelectorCellTarget", tk::Object, {
    cls->addMethod(
        "menuItemSelected:",
        [](tk::Object&, tk::Sel, tk::Args a) -> tk::Value {
            auto entry = a.empty() ? nullptr : a[0].object<MiraboMenuItem>();
            if (entry) {
                MiraboMenuSelectorCell::menuItemSelected(entry);
            }
            return {};
        },
        "v@:@");
})

TK_DEFINE_CLASS(MiraboMenuSelectorCell, "MiraboMenuSelectorCell", tk::PopUpButtonCell)

MiraboMenuSelectorCell::MiraboMenuSelectorCell(std::string title, bool pullsDown)
    : tk::PopUpButtonCell(std::move(title), pullsDown) {
    setFontSize(11.0);
    setControlSize(tk::SmallControlSize);
    updateMenu();
}

std::shared_ptr<MiraboMenuSelectorCell> MiraboMenuSelectorCell::initTextCell(std::string title,
                                                                             bool pullsDown) {
    return tk::make<MiraboMenuSelectorCell>(std::move(title), pullsDown);
}

void MiraboMenuSelectorCell::updateMenu() {
    const tk::MenuPtr& host = tk::App().mainMenu();
    tk::MenuPtr copy = host ? cloneMenu(*host) : tk::Menu::create();
    // Inserted after cloning, so the host's first item moves to index 1 and the copying code's
    // test for index 0 still meets the host's own first item.
    copy->insertItem(MiraboMenuItem::create("title", tk::Sel(), ""), 0);
    setMenu(copy);
}

tk::MenuPtr MiraboMenuSelectorCell::cloneMenu(const tk::Menu& hostMenu) {
    tk::MenuPtr copy = tk::Menu::create(hostMenu.title());
    // The copy enables its entries itself; nothing in the host decides about them.
    copy->setAutoenablesItems(false);
    copy->setListGroup(hostMenu.isListGroup());
    // The weak reference keeps the copy from extending the host menu's life; if that menu is gone
    // when the group opens, the group stays empty.
    if (hostMenu.awaitsFill() || hostMenu.isListGroup()) {
        // A group of a long list is copied when it is opened, after the host's group filled.
        std::weak_ptr<tk::Object> weakHost = const_cast<tk::Menu&>(hostMenu).self();
        copy->setLazyFill([weakHost](tk::Menu& filled) {
            if (auto host = std::dynamic_pointer_cast<tk::Menu>(weakHost.lock())) {
                host->fillIfNeeded();
                copyItems(*host, filled);
            }
        });
        return copy;
    }
    copyItems(hostMenu, *copy);
    return copy;
}

void MiraboMenuSelectorCell::copyItems(const tk::Menu& hostMenu, tk::Menu& copy) {
    for (int i = 0; i < hostMenu.numberOfItems(); ++i) {
        tk::MenuItemPtr host = hostMenu.itemAtIndex(i);
        if (!host) {
            continue;
        }
        if (host->isSeparatorItem()) {
            copy.addItem(tk::MenuItem::separatorItem());
            continue;
        }
        auto entry = MiraboMenuItem::create(host->title(), kMenuItemSelected, "");
        // The index counts within the menu being copied, so this also applies to an untitled first
        // item of a submenu.
        if (i == 0 && entry->title().empty()) {
            // The application menu of many hosts has no title of its own.
            entry->setTitle(tk::App().processName());
        }
        copy.addItem(entry);
        // This link is what lets hostItem() lead from a chosen entry back to the real item.
        entry->setRepresentedObject(tk::Value(tk::Id(host)));
        // Recursion copies ordinary submenus at once, down to the first lazy or grouped menu on
        // each branch.
        if (host->hasSubmenu()) {
            entry->setSubmenu(cloneMenu(*host->submenu()));
        }
        entry->setTarget(entryTarget());
        entry->setEnabled(true);
    }
}

void MiraboMenuSelectorCell::menuItemSelected(const std::shared_ptr<MiraboMenuItem>& entry) {
    latestChoice() = entry;
}

std::shared_ptr<MiraboMenuItem> MiraboMenuSelectorCell::selectedMenuItem() {
    return latestChoice();
}

tk::Id MiraboMenuSelectorCell::entryTarget() {
    static const tk::Id target = tk::make<EntryTarget>();
    return target;
}

tk::Value MiraboMenuSelectorCell::objectValue() const {
    std::shared_ptr<MiraboMenuItem>& choice = latestChoice();
    // Compared by identity: a choice from another cell, or from a copy that updateMenu() has since
    // replaced, gives an empty value and stays in the slot.
    if (!choice || !menu() || topMenuOf(*choice) != menu()) {
        return {};
    }
    tk::Value value{tk::Id(choice)};
    // The value already shares ownership of the entry, so clearing the slot does not destroy it. A
    // second call returns an empty value.
    choice.reset();
    return value;
}

void MiraboMenuSelectorCell::setObjectValue(const tk::Value& value) {
    tk::MenuItemPtr placeholder = menu() ? menu()->itemAtIndex(0) : nullptr;
    if (value.isNil() || !placeholder) {
        return;
    }
    if (auto item = value.object<tk::MenuItem>()) {
        placeholder->setTitle(MiraboUtils::menuItemPathFor(*item));
        return;
    }
    placeholder->setTitle(textOf(value));
}

void MiraboMenuSelectorCell::popUpWillOpen() {
    std::shared_ptr<MiraboMenuItem>& choice = latestChoice();
    if (choice && menu() && topMenuOf(*choice) == menu()) {
        choice.reset();
    }
}

bool MiraboMenuSelectorCell::userClicked(const tk::Event& event, const tk::Rect& frame,
                                         tk::View& view) {
    // Must come before the base call, which opens the pull-down: clearing afterwards would discard
    // the choice just made.
    popUpWillOpen();
    return tk::PopUpButtonCell::userClicked(event, frame, view);
}
