#pragma once

#include <memory>
#include <string>

#include "platform/ui/MenuItem.h"

// An entry of the menu selector's copy of the host's menus (MiraboMenuSelectorCell). It
// stands for the host item kept as its represented object, and carries a class of its own so
// that a choice made in the copy can be told from one made in the host's real menus (the
// gesture editor picks context-menu items from the real menus).
class MiraboMenuItem : public tk::MenuItem {
    TK_OBJECT(MiraboMenuItem)
public:
    using tk::MenuItem::MenuItem;
    static std::shared_ptr<MiraboMenuItem> create(std::string title, tk::Sel action = tk::Sel(),
                                                  std::string keyEquivalent = "");

    // The host item the entry stands for, or null (the placeholder, or a host item gone).
    tk::MenuItemPtr hostItem() const;
};

using MiraboMenuItemPtr = std::shared_ptr<MiraboMenuItem>;
