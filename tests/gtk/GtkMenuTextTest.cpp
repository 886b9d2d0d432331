// How the host-menu mirror reads GTK's menu texts: titles with mnemonic marks and padding,
// and accelerator strings. A title read wrongly never matches the menu path a user defined,
// and an accelerator read wrongly shows the suite a different key than the menu item has.
// Runs without a display: only string handling and GDK's keyval tables are used.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/backends/gtk/GtkMenuSupport.h"
#include "platform/ui/Event.h"

namespace tk::gtkmenu {
// Readable failures.
void PrintTo(const KeyEquivalent& key, std::ostream* os) {
    *os << "{\"" << key.key << "\", 0x" << std::hex << key.mask << std::dec << "}";
}
}  // namespace tk::gtkmenu

namespace {

using tk::gtkmenu::escapeMnemonic;
using tk::gtkmenu::KeyEquivalent;
using tk::gtkmenu::keyEquivalentOf;
using tk::gtkmenu::stripMnemonic;
using tk::gtkmenu::trimPadding;

std::string utf8(char32_t c) {
    char buffer[8] = {};
    g_unichar_to_utf8(static_cast<gunichar>(c), buffer);
    return buffer;
}

TEST(GtkMenuTextTest, MnemonicMarksAreStrippedAndEscapedBack) {
    struct Case {
        const char* name;
        std::string label;  // as GTK has it, with mnemonic marks
        std::string title;  // as the suite shows and matches it
    };
    const Case cases[] = {
        {"mark before a letter", "_File", "File"},
        {"mark inside", "Save _As…", "Save As…"},
        {"doubled mark is a literal underscore", "Snake__case", "Snake_case"},
        {"literal underscore then a mark", "a___b", "a_b"},
        {"trailing mark is dropped", "Edit_", "Edit"},
        {"no marks", "Duplicate Line / Selection", "Duplicate Line / Selection"},
        {"empty", "", ""},
        {"non-ASCII keeps its bytes", "_Überblick", "Überblick"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(stripMnemonic(c.label), c.title);
        // Escaping a title makes a label that shows exactly that title.
        EXPECT_EQ(stripMnemonic(escapeMnemonic(c.title)), c.title);
    }
    EXPECT_EQ(escapeMnemonic("a_b"), "a__b");
}

TEST(GtkMenuTextTest, PaddingAroundModelTitlesIsTrimmed) {
    struct Case {
        const char* name;
        std::string text;
        std::string title;
    };
    const Case cases[] = {
        {"spaces both sides", "  Open Recent  ", "Open Recent"},
        {"tabs and line ends", "\tFind\r\n", "Find"},
        {"inner blanks stay", " Go  To ", "Go  To"},
        {"only blanks", " \t ", ""},
        {"nothing to trim", "Quit", "Quit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(trimPadding(c.text), c.title);
    }
}

TEST(GtkMenuTextTest, AcceleratorStringsBecomeKeyEquivalents) {
    struct Case {
        const char* name;
        const char* accelerator;
        KeyEquivalent key;
    };
    const Case cases[] = {
        // ("<Primary>" needs the display's keymap, so it is not among these.)
        {"Control", "<Control>c", {"c", tk::ControlKeyMask}},
        {"Shift on a letter is the upper-case letter",
         "<Control><Shift>s",
         {"S", tk::ControlKeyMask}},
        {"Alt is Option", "<Alt>Up", {utf8(0xF700), tk::AlternateKeyMask}},
        {"Super is Command", "<Super>q", {"q", tk::CommandKeyMask}},
        {"function key alone", "F5", {utf8(0xF708), 0}},
        {"Shift kept on a function key", "<Shift>F3", {utf8(0xF706), tk::ShiftKeyMask}},
        {"named punctuation", "<Control>plus", {"+", tk::ControlKeyMask}},
        {"every modifier",
         "<Control><Alt><Super><Shift>Delete",
         {utf8(0xF728),
          tk::ControlKeyMask | tk::AlternateKeyMask | tk::CommandKeyMask | tk::ShiftKeyMask}},
        {"empty", "", {}},
        {"modifiers without a key", "<Control>", {}},
        {"unknown key name", "<Control>NoSuchKey", {}},
        {"unclosed modifier", "<Control", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(keyEquivalentOf(c.accelerator), c.key);
    }
    EXPECT_EQ(keyEquivalentOf(nullptr), KeyEquivalent{});
}

// What the mirror writes back into GTK is read again as the same key equivalent.
TEST(GtkMenuTextTest, KeyEquivalentsSurviveTheWayThroughAGtkAccelerator) {
    const KeyEquivalent keys[] = {
        {"c", tk::CommandKeyMask},
        {"S", tk::ControlKeyMask},
        {"+", tk::ControlKeyMask | tk::AlternateKeyMask},
        {utf8(0xF704), 0},
        {utf8(0xF703), tk::ShiftKeyMask | tk::CommandKeyMask},
    };
    for (const KeyEquivalent& key : keys) {
        SCOPED_TRACE(key.key);
        std::optional<tk::gtkmenu::Accelerator> accelerator =
            tk::gtkmenu::acceleratorOf(key.key, key.mask);
        ASSERT_TRUE(accelerator);
        gchar* name = gtk_accelerator_name(accelerator->keyval, accelerator->modifiers);
        EXPECT_EQ(keyEquivalentOf(name), key) << name;
        g_free(name);
    }
}

}  // namespace
