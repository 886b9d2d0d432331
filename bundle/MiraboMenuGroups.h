#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Menu.h"
#include "platform/ui/MenuItem.h"

// Long lists in menus. A list of at most Limit entries goes into its menu as it is. A longer
// one is shown as list groups: submenus of at most Limit entries each, titled by their first
// and last entries' titles ("Snippet 0 – Snippet 99"), one level deeper again when even the
// groups would be more than Limit (10,000 entries: 100 groups of 100; 10,001: two groups of
// about 5,000, each of 50 or 51 groups of about 100). Entries are shared out evenly, so no group is
// nearly empty (1,202 entries: 13 groups of 92 or 93).
//
// A group is presentation only (tk::Menu::isListGroup): its entries keep the paths they have
// without grouping. It is filled lazily, the first time it is opened or searched, so a list of
// thousands costs a hundred group items until the user looks into it.
class MiraboMenuGroups {
public:
    // Groups hold at most this many entries, and a menu at most this many groups.
    static constexpr std::size_t Limit = 100;

    // The list's entries: the title of entry i, and the item that shows it (made when needed,
    // possibly much later and more than once over the list's life).
    struct Entries {
        std::size_t count = 0;
        std::function<std::string(std::size_t)> title;
        std::function<tk::MenuItemPtr(std::size_t)> make;
    };

    // The entries [begin, end) of each group that a list of `count` entries is shown in, or
    // none when it needs no groups. Examples: 100 -> none; 101 -> [0, 50), [50, 101);
    // 10,000 -> 100 ranges of 100.
    struct Range {
        std::size_t begin;
        std::size_t end;
        bool operator==(const Range&) const = default;
    };
    static std::vector<Range> groupsFor(std::size_t count);

    // "first – last" (an en dash between spaces).
    static std::string groupTitle(const std::string& first, const std::string& last);

    // Appends the list to the end of the menu: its items, or its groups (each filled lazily).
    static void append(tk::Menu& menu, const std::shared_ptr<const Entries>& entries);

private:
    static void appendRange(tk::Menu& menu, const std::shared_ptr<const Entries>& entries,
                            std::size_t begin, std::size_t end);
};
