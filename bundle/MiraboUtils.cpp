#include "bundle/MiraboUtils.h"

#include "platform/ui/Menu.h"

TK_DEFINE_CLASS(MiraboUtils, "MiraboUtils", tk::Object)

namespace {

// Puts a menu's title in front of the path built so far.
void prepend(std::string& path, const std::string& title) {
    if (title.empty()) {
        return;
    }
    if (path.empty()) {
        path = title;
        return;
    }
    path.insert(0, 1, '/');
    path.insert(0, title);
}

}  // namespace

std::string MiraboUtils::menuItemPathFor(const tk::MenuItem& item) {
    tk::MenuPtr menu = item.menu();
    std::string path = menu ? menuPathFor(*menu) : std::string();
    if (item.title().empty()) {
        return path;
    }
    return path.empty() ? item.title() : path + "/" + item.title();
}

std::string MiraboUtils::menuPathFor(const tk::Menu& start) {
    std::string path;
    // Every menu on the way up contributes its title, except list groups and the topmost
    // menu (the menu bar), which has no menu above it.
    tk::MenuPtr held;  // the menus above the start, alive while they are looked at
    const tk::Menu* menu = &start;
    for (tk::MenuPtr above = start.supermenu(); above; above = above->supermenu()) {
        if (!menu->isListGroup()) {
            prepend(path, menu->title());
        }
        held = above;
        menu = held.get();
    }
    return path;
}
