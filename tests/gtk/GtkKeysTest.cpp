// Keys in the GTK backend: a key pressed becomes the characters of a key event, those become
// a key equivalent written into a host menu item, and that becomes a GTK accelerator again.
// Every step must give back the same key, or a shortcut recorded from a key press would bind
// some other key. Runs without a display: only GDK's keyval tables are used.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/backends/gtk/GtkEventTranslator.h"
#include "platform/backends/gtk/GtkFunctionKeys.h"
#include "platform/backends/gtk/GtkMenuSupport.h"
#include "platform/ui/Event.h"

namespace {

using tk::gtkmenu::acceleratorOf;
using tk::gtkmenu::keyEquivalentOf;

std::string name(guint keyval) {
    const char* n = gdk_keyval_name(keyval);
    return n ? n : std::to_string(keyval);
}

TEST(GtkKeysTest, FunctionKeysRoundTripFromKeyvalToAcceleratorAndBack) {
    std::vector<guint> keyvals = {
        GDK_KEY_Up,          GDK_KEY_Down,   GDK_KEY_Left,        GDK_KEY_Right, GDK_KEY_Insert,
        GDK_KEY_Delete,      GDK_KEY_Home,   GDK_KEY_Begin,       GDK_KEY_End,   GDK_KEY_Page_Up,
        GDK_KEY_Page_Down,   GDK_KEY_Print,  GDK_KEY_Scroll_Lock, GDK_KEY_Pause, GDK_KEY_Sys_Req,
        GDK_KEY_Break,       GDK_KEY_Cancel, GDK_KEY_Menu,        GDK_KEY_Clear, GDK_KEY_Select,
        GDK_KEY_Execute,     GDK_KEY_Undo,   GDK_KEY_Redo,        GDK_KEY_Find,  GDK_KEY_Help,
        GDK_KEY_Mode_switch,
    };
    for (guint f = GDK_KEY_F1; f <= GDK_KEY_F35; ++f) {
        keyvals.push_back(f);
    }
    const std::uint32_t mask = tk::CommandKeyMask | tk::ControlKeyMask;
    for (guint keyval : keyvals) {
        SCOPED_TRACE(name(keyval));
        std::string typed = tk::GtkEventTranslator::characters(keyval, 0);
        ASSERT_FALSE(typed.empty());
        gunichar c = g_utf8_get_char(typed.c_str());
        EXPECT_GE(c, 0xF700u);
        EXPECT_LE(c, 0xF747u);
        std::optional<tk::gtkmenu::Accelerator> accelerator = acceleratorOf(typed, mask);
        ASSERT_TRUE(accelerator);
        EXPECT_EQ(accelerator->keyval, keyval) << name(accelerator->keyval);
        EXPECT_EQ(accelerator->modifiers, GdkModifierType(GDK_SUPER_MASK | GDK_CONTROL_MASK));
        EXPECT_EQ(keyEquivalentOf(accelerator->keyval, accelerator->modifiers),
                  (tk::gtkmenu::KeyEquivalent{typed, mask}));
    }
}

TEST(GtkKeysTest, KeypadTwinsTypeTheMainKeysCharacter) {
    struct Case {
        guint keypad;
        guint main;
    };
    for (const Case& c :
         {Case{GDK_KEY_KP_Home, GDK_KEY_Home}, Case{GDK_KEY_KP_Up, GDK_KEY_Up},
          Case{GDK_KEY_KP_Page_Down, GDK_KEY_Page_Down}, Case{GDK_KEY_KP_Delete, GDK_KEY_Delete}}) {
        SCOPED_TRACE(name(c.keypad));
        EXPECT_EQ(tk::functionKeyOfKeyval(c.keypad), tk::functionKeyOfKeyval(c.main));
        EXPECT_EQ(tk::keyvalOfFunctionKey(tk::functionKeyOfKeyval(c.keypad)), c.main);
    }
}

TEST(GtkKeysTest, EveryFunctionKeyCharacterWithAKeyBecomesAnAccelerator) {
    // Characters that X has no key for (User, System, Insert Line...) give none.
    int withKey = 0;
    for (char32_t c = 0xF700; c <= 0xF747; ++c) {
        guint keyval = tk::keyvalOfFunctionKey(c);
        if (keyval == 0) {
            continue;
        }
        ++withKey;
        char buffer[8] = {};
        g_unichar_to_utf8(static_cast<gunichar>(c), buffer);
        std::optional<tk::gtkmenu::Accelerator> accelerator =
            acceleratorOf(buffer, tk::CommandKeyMask);
        ASSERT_TRUE(accelerator) << std::hex << static_cast<unsigned>(c);
        EXPECT_EQ(accelerator->keyval, keyval);
    }
    EXPECT_EQ(withKey, 4 + 35 + 26);
}

TEST(GtkKeysTest, LettersAndModifiers) {
    struct Case {
        const char* name;
        std::string key;
        std::uint32_t mask;
        guint keyval;
        int modifiers;
    };
    const Case cases[] = {
        {"Command a is Super a", "a", tk::CommandKeyMask, GDK_KEY_a, GDK_SUPER_MASK},
        {"upper-case letter means Shift", "A", tk::CommandKeyMask, GDK_KEY_a,
         GDK_SUPER_MASK | GDK_SHIFT_MASK},
        {"Control Option", "a", tk::ControlKeyMask | tk::AlternateKeyMask, GDK_KEY_a,
         GDK_CONTROL_MASK | GDK_MOD1_MASK},
        {"Shift counted on a digit's sign", "!", tk::ShiftKeyMask | tk::CommandKeyMask,
         GDK_KEY_exclam, GDK_SHIFT_MASK | GDK_SUPER_MASK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<tk::gtkmenu::Accelerator> accelerator = acceleratorOf(c.key, c.mask);
        ASSERT_TRUE(accelerator);
        EXPECT_EQ(accelerator->keyval, c.keyval);
        EXPECT_EQ(accelerator->modifiers, GdkModifierType(c.modifiers));
    }
    EXPECT_FALSE(acceleratorOf("", tk::CommandKeyMask));
    EXPECT_FALSE(acceleratorOf("m3", tk::CommandKeyMask)) << "a mouse key is no accelerator";
}

// A press is a repeat only while the translator believes its key is still down: after the
// release it heard, or after it was told that the keyboard went elsewhere (a sheet took the
// input and the release with it), the next press is fresh and gets recorded.
TEST(GtkKeysTest, APressIsARepeatOnlyWhileItsKeyIsHeldInTheTranslatorsHearing) {
    enum Step { PressK, ReleaseK, PressJ, Forget };
    struct Case {
        const char* name;
        std::vector<Step> before;
        bool repeat;  // of a press of k after the steps
    };
    const Case cases[] = {
        {"first press", {}, false},
        {"held: GDK sends presses without releases", {PressK}, true},
        {"released: a fresh press", {PressK, ReleaseK}, false},
        {"the release went elsewhere and was forgotten", {PressK, Forget}, false},
        {"another key held", {PressJ}, false},
    };
    auto keyEvent = [](GdkEventType type, guint keyval, guint16 code) {
        GdkEventKey e{};
        e.type = type;
        e.keyval = keyval;
        e.hardware_keycode = code;
        e.state = GDK_CONTROL_MASK;
        return e;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tk::GtkEventTranslator translator;
        for (Step step : c.before) {
            if (step == Forget) {
                translator.forgetKeysDown();
                continue;
            }
            GdkEventKey e = step == PressJ   ? keyEvent(GDK_KEY_PRESS, GDK_KEY_j, 44)
                            : step == PressK ? keyEvent(GDK_KEY_PRESS, GDK_KEY_k, 45)
                                             : keyEvent(GDK_KEY_RELEASE, GDK_KEY_k, 45);
            ASSERT_TRUE(translator.translate(reinterpret_cast<GdkEvent*>(&e), 1000));
        }
        GdkEventKey press = keyEvent(GDK_KEY_PRESS, GDK_KEY_k, 45);
        std::optional<tk::EventData> d =
            translator.translate(reinterpret_cast<GdkEvent*>(&press), 1000);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->type, tk::KeyDown);
        EXPECT_EQ(d->isARepeat, c.repeat);
    }
}

}  // namespace
