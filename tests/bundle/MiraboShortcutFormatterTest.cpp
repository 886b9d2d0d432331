/*
 * Checks how an encoded shortcut is turned into display text: the first character is a hex digit
 * of modifier bits and the rest is the key. One test runs a table of triggers through the
 * formatter, directly and once by selector, and the other pins down the order of the special key
 * names.
 */
#include "bundle/MiraboShortcutFormatter.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/runtime/Object.h"

namespace {

const std::string kControl = "\u2303";
const std::string kOption = "\u2325";
const std::string kShift = "\u21E7";
const std::string kCommand = "\u2318";

// UTF-8 of one code point.
std::string u(char32_t c) {
    // Handles code points up to U+FFFF, in one to three bytes. For example, 0xF704 becomes EF 9C
    // 84 and 0xE4 becomes C3 A4.
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

TEST(MiraboShortcutFormatterTest, ShowsModifierSymbolsAndTheKeyName) {
    struct Case {
        const char* name;
        tk::Value value;
        std::string shown;
    };
    // The digit adds Control 1, Option 2, Shift 4 and Command 8, so "C!" is Shift with Command. An
    // upper-case letter shows Shift without the bit. Special keys are looked up by their distance
    // from 0xF700: 0xF747 is entry 71, the last, and 0xF748 falls past the end and is shown as it
    // is. Values that are not strings, or have a bad digit, give an empty text.
    const Case cases[] = {
        {"Command S", tk::Value("8s"), kCommand + "S"},
        {"upper-case letter shows Shift", tk::Value("8S"), kShift + kCommand + "S"},
        {"all four with F1", tk::Value("F" + u(0xF704)),
         kControl + kOption + kShift + kCommand + "F1"},
        {"mouse trigger", tk::Value("2m3"), kOption + "M3"},
        {"space", tk::Value("0 "), "Space"},
        {"return", tk::Value("8" + u(13)), kCommand + "Return"},
        {"Control Enter", tk::Value("1" + u(3)), kControl + "Enter"},
        {"tab", tk::Value("0" + u(9)), "Tab"},
        {"escape", tk::Value("0" + u(27)), "Esc"},
        {"delete", tk::Value("0" + u(127)), "Delete"},
        {"Shift with a digit's character", tk::Value("C!"), kShift + kCommand + "!"},
        {"up arrow", tk::Value("0" + u(0xF700)), "Up"},
        {"F35", tk::Value("0" + u(0xF726)), "F35"},
        {"insert", tk::Value("0" + u(0xF727)), "Ins"},
        {"page down", tk::Value("0" + u(0xF72D)), "Page Down"},
        {"mode switch, the last", tk::Value("0" + u(0xF747)), "Mode Switch"},
        {"past the table", tk::Value("0" + u(0xF748)), u(0xF748)},
        {"several characters after a function key", tk::Value("0" + u(0xF704) + "xy"), "F1"},
        {"several characters shown whole", tk::Value("8abc"), kCommand + "ABC"},
        {"a non-ASCII letter", tk::Value("8" + u(0xE4)), kCommand + u(0xC4)},
        {"one character", tk::Value("8"), ""},
        {"empty", tk::Value(""), ""},
        {"a number", tk::Value(8), ""},
        {"nothing", tk::Value(), ""},
        {"a bad first character", tk::Value("xs"), ""},
        {"a lower-case hex digit", tk::Value("as"), ""},
    };
    auto formatter = tk::make<MiraboShortcutFormatter>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(formatter->stringForObjectValue(c.value), c.shown);
    }
    // A cell holding any formatter asks by name.
    EXPECT_EQ(formatter->send(tk::sel("stringForObjectValue:"), {tk::Value("8s")}).stringValue(),
              kCommand + "S");
}

TEST(MiraboShortcutFormatterTest, TheTableNamesEveryFunctionKeyCharacter) {
    // The count and the positions belong together: an entry inserted anywhere shifts the names
    // behind it. Entry 4 is F1 and entry 38 is F35.
    ASSERT_EQ(MiraboSpecialKeyCount, 72);
    for (int i = 4; i <= 38; ++i) {
        EXPECT_EQ(std::string(miraboSpecialKeys[i]), "F" + std::to_string(i - 3));
    }
    EXPECT_STREQ(miraboSpecialKeys[0], "Up");
    EXPECT_STREQ(miraboSpecialKeys[3], "Right");
    EXPECT_STREQ(miraboSpecialKeys[39], "Ins");
    EXPECT_STREQ(miraboSpecialKeys[71], "Mode Switch");
}

}  // namespace
