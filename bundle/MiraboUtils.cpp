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
    std::string path = item.title();
    // Every menu on the way up contributes its title, except the topmost one (the menu
    // bar), which has no menu above it.
    tk::MenuPtr menu = item.menu();
    while (menu) {
        tk::MenuPtr above = menu->supermenu();
        if (!above) {
            break;
        }
        prepend(path, menu->title());
        menu = std::move(above);
    }
    return path;
}
