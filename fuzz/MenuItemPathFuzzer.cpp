// Menu-item paths, the key under which definitions find their items: menus and titles of
// any shape (empty titles, titles holding "/", bytes that are not UTF-8) built from the
// input, and the path of every item checked against its documented form. Nothing decodes
// shortcut trigger strings yet; this covers the titles and paths the triggers are stored by.
//
// Input: lines; a line starting with '>' opens a submenu under the last item, one starting
// with '<' closes the current submenu, any other line is an item title.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bundle/MiraboUtils.h"
#include "fuzz/FuzzSupport.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/foundation/UTF8.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MenuItem.h"

namespace {

struct Built {
    tk::MenuItemPtr item;
    std::string expected;  // titles joined by "/", empty ones adding nothing
};

std::string joined(const std::string& base, const std::string& title) {
    if (base.empty()) {
        return title;
    }
    return title.empty() ? base : base + "/" + title;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::silenceLog();
    tk::setBackend(std::make_unique<tk::HeadlessBackend>());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto bar = tk::Menu::create("Main Menu");
    struct Level {
        tk::MenuPtr menu;
        std::string path;  // the expected path of the menu's own title
    };
    std::vector<Level> levels{{bar, ""}};
    std::vector<Built> built;
    std::size_t start = 0;
    while (start <= text.size() && built.size() < 2000) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string line(text.substr(start, end - start));
        start = end + 1;
        if (!line.empty() && line[0] == '<') {
            if (levels.size() > 1) {
                levels.pop_back();
            }
        } else if (!line.empty() && line[0] == '>') {
            if (!built.empty() && built.back().item->menu() == levels.back().menu &&
                !built.back().item->submenu() && levels.size() < 64) {
                std::string title = built.back().item->title();
                auto submenu = tk::Menu::create(title);
                built.back().item->setSubmenu(submenu);
                levels.push_back({submenu, built.back().expected});
            }
        } else {
            auto item = tk::MenuItem::create(line);
            levels.back().menu->addItem(item);
            // Titles are kept as valid UTF-8: ill-formed bytes become U+FFFD.
            built.push_back({item, joined(levels.back().path, tk::validUTF8(line))});
        }
    }
    for (const Built& b : built) {
        std::string path = MiraboUtils::menuItemPathFor(*b.item);
        if (path != b.expected) {
            __builtin_trap();
        }
    }
    return 0;
}
