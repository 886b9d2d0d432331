#pragma once

#include <string>

#include "platform/runtime/Object.h"
#include "platform/ui/MenuItem.h"

// Helpers shared by the components and the editors.
class MiraboUtils : public tk::Object {
    TK_OBJECT(MiraboUtils)
public:
    // The menu-item path: the titles from the top-level menu down to the item, joined with
    // "/"; the main menu bar's own title is not part of it. Definitions store it, the menu
    // search compares it exactly (case-sensitive), and the menu-item addition
    // "miraboMenuItemPath" answers it, all through this one computation.
    //
    // Titles are joined like file-path components by plain concatenation: one "/" between
    // two parts, and an empty title adds neither text nor "/". Titles are taken verbatim, so
    // a title that holds a "/" itself ("Duplicate Line / Selection") keeps it. Such a path
    // can read like a deeper one (an item "B/C" in menu "A" and an item "C" in a submenu "B"
    // of "A" both give "A/B/C"), but the same item always gives the same path, which is all
    // that storing and comparing paths needs; stripping or escaping slashes would instead
    // break paths that users have already stored.
    //
    // A list group (tk::Menu::isListGroup) is presentation only and adds nothing: an entry of
    // a long snippets list has the same path whether the list is shown in groups or not.
    static std::string menuItemPathFor(const tk::MenuItem& item);
    // The path every item of the menu has in front of its own title ("" for the main menu
    // and for a menu in no menu). Example: "Edit/Find" for the Find submenu of Edit.
    static std::string menuPathFor(const tk::Menu& menu);
};
