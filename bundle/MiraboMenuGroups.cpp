/*
 * Splits a long list into evenly sized ranges and appends it to a menu, either item by item or as
 * titled submenus. The append step calls itself from each submenu's lazy fill, so deeper levels
 * are split only when they are needed.
 */
#include "bundle/MiraboMenuGroups.h"

std::vector<MiraboMenuGroups::Range> MiraboMenuGroups::groupsFor(std::size_t count) {
    if (count <= Limit) {
        return {};
    }
    // The entries one group at this level holds at most: Limit, Limit², ...
    std::size_t span = Limit;
    // Ends at the smallest power of Limit that needs no more than Limit groups: for 10,001
    // entries, span 100 gives 101 groups, so span becomes 10,000 and gives 2.
    while ((count + span - 1) / span > Limit) {
        span *= Limit;
    }
    const std::size_t groups = (count + span - 1) / span;
    std::vector<Range> ranges;
    ranges.reserve(groups);
    for (std::size_t g = 0; g < groups; ++g) {
        // Neighbours share a rounded-down boundary, so no entry is lost or repeated, and the last
        // range ends exactly at count.
        ranges.push_back({g * count / groups, (g + 1) * count / groups});
    }
    return ranges;
}

std::string MiraboMenuGroups::groupTitle(const std::string& first, const std::string& last) {
    return first + " \u2013 " + last;
}

void MiraboMenuGroups::append(tk::Menu& menu, const std::shared_ptr<const Entries>& entries) {
    if (entries) {
        appendRange(menu, entries, 0, entries->count);
    }
}

void MiraboMenuGroups::appendRange(tk::Menu& menu, const std::shared_ptr<const Entries>& entries,
                                   std::size_t begin, std::size_t end) {
    std::vector<Range> groups = groupsFor(end - begin);
    if (groups.empty()) {
        for (std::size_t i = begin; i < end; ++i) {
            if (tk::MenuItemPtr item = entries->make(i)) {
                menu.addItem(item);
            }
        }
        return;
    }
    for (const Range& range : groups) {
        const std::size_t first = begin + range.begin;
        const std::size_t last = begin + range.end;
        std::string title = groupTitle(entries->title(first), entries->title(last - 1));
        auto group = tk::Menu::create(title);
        group->setListGroup(true);
        // The captured shared pointer keeps the entries alive until the group fills.
        group->setLazyFill([entries, first, last](tk::Menu& filled) {
            appendRange(filled, entries, first, last);
        });
        auto item = tk::MenuItem::create(std::move(title));
        item->setSubmenu(group);
        menu.addItem(item);
    }
}
