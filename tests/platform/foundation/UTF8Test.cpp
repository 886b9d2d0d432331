/*
 * Checks the repair of ill-formed UTF-8, first on byte strings and then through the titles of
 * menus and menu items, which pass through the same repair. The table pairs an input with its
 * repaired form, and validity is derived from that pair.
 */
#include "platform/foundation/UTF8.h"

#include <gtest/gtest.h>

#include "platform/ui/Menu.h"
#include "platform/ui/MenuItem.h"

namespace {

TEST(UTF8Test, IllFormedSequencesBecomeReplacementCharacters) {
    const std::string R = "\xEF\xBF\xBD";  // U+FFFD
    struct Case {
        const char* name;
        std::string in;
        std::string out;
    };
    // The number of replacements matters: E2 82 is a proper start of a three-byte sequence and
    // becomes one, while in C0 AF neither byte can begin a sequence and each becomes its own.
    const Case cases[] = {
        {"empty", "", ""},
        {"ascii", "sig", "sig"},
        {"two, three and four bytes", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
         "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"a Latin-1 byte", "caf\xE9", "caf" + R},
        {"a stray continuation byte", "a\x80z", "a" + R + "z"},
        {"a cut-off euro sign is one subpart", "\xE2\x82", R},
        {"a cut-off sequence before ascii", "\xE2\x82x", R + "x"},
        {"an overlong slash is two", "\xC0\xAF", R + R},
        {"an overlong three-byte form", "\xE0\x80\x80", R + R + R},
        {"a surrogate", "\xED\xA0\x80", R + R + R},
        {"above U+10FFFF", "\xF4\x90\x80\x80", R + R + R + R},
        {"the largest code point", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
        {"0xFF and 0xFE", "\xFF\xFE", R + R},
        {"a NUL byte is valid", std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tk::validUTF8(c.in), c.out);
        // An input is valid exactly when the repair leaves it as it was, so the table needs no
        // column for it.
        EXPECT_EQ(tk::isValidUTF8(c.in), c.in == c.out);
        EXPECT_TRUE(tk::isValidUTF8(tk::validUTF8(c.in)));
    }
}

TEST(UTF8Test, MenuAndItemTitlesAreAlwaysValid) {
    auto item = tk::MenuItem::create("caf\xE9");
    EXPECT_EQ(item->title(), "caf\xEF\xBF\xBD");
    item->setTitle("\xFF");
    EXPECT_EQ(item->title(), "\xEF\xBF\xBD");
    auto menu = tk::Menu::create("M\xE9nu");
    EXPECT_EQ(menu->title(), "M\xEF\xBF\xBDnu");
    // A submenu takes its item's title, valid as well.
    item->setSubmenu(menu);
    // The menu is already attached here, so the item has to pass on later changes of its title
    // too, not only the one it had at setSubmenu.
    item->setTitle("x\xC0");
    EXPECT_EQ(menu->title(), "x\xEF\xBF\xBD");
}

}  // namespace
