#pragma once

#include <string>

#include "platform/ui/MenuItem.h"

// The operation the suite adds to the toolkit's menu items: "miraboMenuItemPath" answers the
// item's menu-item path (MiraboUtils::menuItemPathFor), so code that only holds a runtime
// object can ask it for its path.

// Adds "miraboMenuItemPath" to the runtime class "MenuItem". Adding it more than once has no
// further effect.
void installMiraboMenuItemAdditions();

// The same answer for C++ callers.
std::string miraboMenuItemPath(const tk::MenuItem& item);
