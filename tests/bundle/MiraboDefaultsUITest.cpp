/*
 * Drives the real preferences panel as a user would, by clicks, typed text and slider moves, and
 * checks that the store, the property list on disk and the global gesture variables follow. Each
 * test gets a fresh menu item and store from SetUp, while the panel is built over that store only
 * when first asked for. Most tests therefore put the store into a known state, build the panel,
 * act on it and compare. Tests that count writes start the counter only after that preparation, so
 * that just the user's action is counted. Expected slot states are compared as whole snapshots,
 * which also catches a change to a slot nobody touched.
 */
#include "bundle/MiraboDefaultsUI.h"

#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bundle/Mirabo.h"
#include "bundle/MiraboDefaults.h"
#include "bundle/MiraboImageFactory.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/Button.h"
#include "platform/ui/Matrix.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "tests/bundle/ComponentTestSupport.h"
#include "tests/support/WriteCounter.h"

namespace {

// The std::string around the macro is what lets + join the parts, as two plain character literals
// can't be added.
const std::string kImages = std::string(MIRABO_SOURCE_DIR) + "/resources/images";
const std::string kPreferences = std::string(MIRABO_SOURCE_DIR) + "/resources/ui/Preferences.ui";

enum class Shade { Black, Grey, Red };

// Lets the test framework print a shade by name in a failed comparison, as an enum class has no
// stream output of its own.
std::ostream& operator<<(std::ostream& out, Shade s) {
    return out << (s == Shade::Black ? "black" : s == Shade::Grey ? "grey" : "red");
}

// The slots as the store holds them.
struct Slots {
    std::array<std::uint32_t, 10> bits{};
    std::array<std::int32_t, 10> buttons{};
    std::array<bool, 10> enabled{};
    // Compares all thirty values, so one equality check proves both that the clicked slot changed
    // and that the nine others didn't.
    bool operator==(const Slots&) const = default;
};

// Prints a slot as bits/button/enabled: slot 3 with bits 8, no button and switched off reads " [3]
// 8/-1/0".
std::ostream& operator<<(std::ostream& out, const Slots& s) {
    for (int i = 0; i < 10; ++i) {
        out << " [" << i << "] " << s.bits[i] << "/" << s.buttons[i] << "/" << s.enabled[i];
    }
    return out;
}

// Reads through the store's getters, so the same snapshot can be taken of the fixture's store and
// of a second one started from the file.
Slots slotsOf(const MiraboDefaults& d) {
    Slots s;
    for (int i = 0; i < 10; ++i) {
        s.bits[i] = d.modifierForIndex(i);
        s.buttons[i] = d.mouseButtonForIndex(i);
        s.enabled[i] = d.isEnabledForIndex(i);
    }
    return s;
}

// The helpers are public: the rows of the tables reach them through the fixture.
class MiraboDefaultsUITest : public suitetest::SuiteTest {
public:
    void SetUp() override {
        SuiteTest::SetUp();
        // The image directory and the suite bundle are static settings that outlive a test. They
        // are set before the store is made, and TearDown takes both back.
        MiraboImageFactory::setResourceDirectory(kImages);
        tk::Bundle::setSuiteBundle(tk::Bundle::bundleWithPath(MIRABO_BUNDLE_DIR));
        Mirabo::resetForTesting();
        item_ = tk::MenuItem::create("Mirabo");
        store_ = MiraboDefaults::initForMenuItem(item_);
    }
    void TearDown() override {
        // The panel goes before the store it was built over. After that the globals are emptied,
        // since selectors left in the action table would be seen by the next test.
        ui_.reset();
        store_.reset();
        Mirabo::resetForTesting();
        tk::Bundle::setSuiteBundle(nullptr);
        for (auto& action : MiraboActions) {
            action = tk::Sel();
        }
        MiraboImageFactory::setResourceDirectory(std::nullopt);
        SuiteTest::TearDown();
    }

    // The panel over the store as it is now, from the interface file users get.
    MiraboDefaultsUI& panel() {
        // Built once and then kept, so a store prepared after the first call isn't what the panel
        // was built from. Table tests reset ui_ at the top of each case to get a panel made from
        // the new values.
        if (!ui_) {
            ui_ = MiraboDefaultsUI::initWithDefaults(store_, kPreferences);
        }
        return *ui_;
    }
    // Sets a slot directly in the store (as another host would have).
    void preset(int slot, std::uint32_t bits, std::int32_t button, bool on) {
        // These are ordinary store setters and not clicks, so call this before starting a
        // WriteCounter to keep them out of the count.
        store_->setModifier(bits, slot);
        store_->setMouseButton(button, slot);
        store_->setEnabled(on, slot);
    }

    // What the user does.
    void clickModifier(int slot, int k) { clickCell(panel().modifierMatrix(), 5 * slot + k); }
    // Each slot has a radio matrix of its own here, so the tag is the plain button number, with -1
    // for no button.
    void clickButton(int slot, int button) { clickCell(panel().mouseButtonMatrix(slot), button); }
    void clickOn(int slot) { clickCell(panel().activationMatrix(), slot); }
    void clickPreset(int tag) { clickCell(panel().preconfiguredFlavors(), tag); }
    // An ASSERT leaves only this helper, not the test that called it, so the test's later checks
    // still run after a missing cell is reported.
    static void clickCell(const tk::MatrixPtr& matrix, int tag) {
        ASSERT_NE(matrix, nullptr);
        // The cast gives null both for an unknown tag and for a cell that isn't a button, so one
        // check covers the two.
        auto cell = std::dynamic_pointer_cast<tk::Button>(matrix->cellWithTag(tag));
        ASSERT_NE(cell, nullptr) << "no cell with tag " << tag;
        cell->performClick();
    }
    // Replacing the text alone doesn't finish the edit; the insertNewline: command stands for the
    // Return key that does.
    static void type(const std::shared_ptr<tk::TextField>& field, const std::string& text) {
        ASSERT_NE(field, nullptr);
        field->userReplacedText(text);
        field->userCommand(tk::sel("insertNewline:"));
    }

    // Turns the title's text colour back into a shade. It returns a value, so it can't use ASSERT
    // and reports a missing title with ADD_FAILURE instead.
    Shade shadeOf(int slot) {
        auto title =
            std::dynamic_pointer_cast<tk::TextField>(panel().titleMatrix()->cellWithTag(slot));
        if (!title) {
            ADD_FAILURE() << "no title for slot " << slot;
            return Shade::Black;
        }
        const tk::Color& c = title->textColor();
        if (c == tk::Color::redColor()) {
            return Shade::Red;
        }
        if (c == tk::Color::lightGrayColor()) {
            return Shade::Grey;
        }
        // A colour that is none of the three is recorded as a failure here, so the Black returned
        // next can't pass unnoticed.
        EXPECT_EQ(c, tk::Color::blackColor());
        return Shade::Black;
    }
    std::vector<Shade> shades() {
        std::vector<Shade> out;
        for (int i = 0; i < 10; ++i) {
            out.push_back(shadeOf(i));
        }
        return out;
    }
    // Reads the disk again at each call, so the result reflects what was really written and not
    // what the store holds in memory. An unreadable file gives an empty dictionary.
    tk::Dictionary file() const {
        auto v = tk::readPropertyList(settingsFile("MiraboDefaults.plist"));
        return v && v->isDictionary() ? v->dictionaryValue() : tk::Dictionary();
    }
    // Images are compared by their bytes because equal pictures may be separate objects. A null
    // image gives an empty vector and so differs from one that has pixels.
    static std::vector<std::uint8_t> pixels(const std::shared_ptr<tk::Image>& image) {
        return image ? image->rgbaBytes() : std::vector<std::uint8_t>();
    }

    tk::MenuItemPtr item_;
    std::shared_ptr<MiraboDefaults> store_;
    // Stays empty until panel() is first called.
    std::shared_ptr<MiraboDefaultsUI> ui_;
};

TEST_F(MiraboDefaultsUITest, TheFileGivesThePanelEveryControlItNeeds) {
    MiraboDefaultsUI& ui = panel();
    ASSERT_NE(ui.panel(), nullptr);
    EXPECT_NE(ui.gestureSizeTF(), nullptr);
    EXPECT_NE(ui.timeoutTF(), nullptr);
    EXPECT_NE(ui.makeKeyCB(), nullptr);
    EXPECT_NE(ui.drawFeedbackCB(), nullptr);
    EXPECT_NE(ui.bigIcon(), nullptr);
    ASSERT_NE(ui.slider(), nullptr);
    EXPECT_DOUBLE_EQ(ui.slider()->minValue(), 0.0);
    EXPECT_LT(ui.slider()->maxValue(), 60.0);
    ASSERT_NE(ui.modifierMatrix(), nullptr);
    ASSERT_NE(ui.activationMatrix(), nullptr);
    ASSERT_NE(ui.titleMatrix(), nullptr);
    ASSERT_NE(ui.preconfiguredFlavors(), nullptr);
    // Ten slots with five modifier boxes each; the loop below checks that the tags run from 0 to
    // 49 in that layout.
    EXPECT_EQ(ui.modifierMatrix()->cells().size(), 50u);
    EXPECT_EQ(ui.activationMatrix()->cells().size(), 10u);
    EXPECT_EQ(ui.titleMatrix()->cells().size(), 10u);
    for (int slot = 0; slot < 10; ++slot) {
        SCOPED_TRACE(slot);
        for (int k = 0; k < 5; ++k) {
            auto box = std::dynamic_pointer_cast<tk::Button>(
                ui.modifierMatrix()->cellWithTag(5 * slot + k));
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->buttonType(), tk::ButtonType::Switch);
            EXPECT_EQ(box->title(),
                      (std::array<const char*, 5>{"Shift", "Control", "Alt", "Super", "Fn"}[k]));
        }
        auto buttons = ui.mouseButtonMatrix(slot);
        ASSERT_NE(buttons, nullptr);
        EXPECT_TRUE(buttons->isRadioGroup());
        // -1 is the choice for no button, 0 is left, 1 right and 2 middle. A number without a cell
        // here couldn't be shown as selected.
        for (int number : {-1, 0, 1, 2, 3, 4}) {
            EXPECT_NE(buttons->cellWithTag(number), nullptr) << number;
        }
        EXPECT_NE(ui.activationMatrix()->cellWithTag(slot), nullptr);
    }
    // Every preset shows the cursor in its own hue.
    for (const auto& cell : ui.preconfiguredFlavors()->cells()) {
        auto button = std::dynamic_pointer_cast<tk::Button>(cell);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(pixels(button->image()),
                  pixels(MiraboImageFactory::cursorWithHue(button->tag() / 100.0)))
            << button->title();
    }
    // A preset's tag is its hue times 100, so 2500 is hue 25.0. The slider test clicks this tag
    // and depends on it being there.
    EXPECT_NE(ui.preconfiguredFlavors()->cellWithTag(2500), nullptr);
}

TEST_F(MiraboDefaultsUITest, TheControlsShowWhatTheStoreHolds) {
    preset(0, 2, 2, true);       // Control + middle, on
    preset(3, 8 | 1, 1, false);  // Shift + Command + right, off
    store_->setGestureSize(30);
    store_->setGestureTimeout(800);
    store_->setMakeGestureWindowKey(false);
    store_->setFlavor(40.0);
    MiraboDefaultsUI& ui = panel();
    // Gives 1 for a ticked box and 0 for an empty one, so a sum of several calls counts the ticked
    // ones.
    auto on = [&](int tag) { return ui.modifierMatrix()->cellWithTag(tag)->intValue(); };
    EXPECT_EQ(on(1), 1);
    EXPECT_EQ(on(0) + on(2) + on(3) + on(4), 0);
    // Slot 3 starts at tag 15, so bits 8 | 1 must tick 15 for Shift and 18 for the fourth box.
    EXPECT_EQ(on(15) + on(18), 2);
    EXPECT_EQ(ui.mouseButtonMatrix(0)->selectedCell()->tag(), 2);
    EXPECT_EQ(ui.mouseButtonMatrix(3)->selectedCell()->tag(), 1);
    // Slot 5 was never set, so this shows the default of no button, just as the feedback box
    // further down shows its default of on.
    EXPECT_EQ(ui.mouseButtonMatrix(5)->selectedCell()->tag(), -1);
    EXPECT_EQ(ui.activationMatrix()->cellWithTag(0)->intValue(), 1);
    EXPECT_EQ(ui.activationMatrix()->cellWithTag(3)->intValue(), 0);
    EXPECT_EQ(ui.gestureSizeTF()->stringValue(), "30");
    EXPECT_EQ(ui.timeoutTF()->stringValue(), "800");
    EXPECT_EQ(ui.makeKeyCB()->state(), 0);
    EXPECT_EQ(ui.drawFeedbackCB()->state(), 1);
    EXPECT_DOUBLE_EQ(ui.slider()->doubleValue(), 40.0);
    EXPECT_EQ(pixels(ui.bigIcon()->image()), pixels(MiraboImageFactory::iconWithHue(40.0)));
    EXPECT_EQ(shadeOf(0), Shade::Black);
    EXPECT_EQ(shadeOf(3), Shade::Grey);

    // A button number the file offers no choice for selects none.
    store_->setMouseButton(9, 6);
    ui.setValuesToUI();
    // The selection has to be cleared and not left on the former button, which would show a choice
    // the store doesn't hold.
    EXPECT_EQ(ui.mouseButtonMatrix(6)->selectedCell(), nullptr);
}

// Every action against the store and the file: one click, one write, the other slots alone.
TEST_F(MiraboDefaultsUITest, EachClickStoresItsChangeWithOneWrite) {
    struct Case {
        const char* name;
        std::function<void(MiraboDefaultsUITest&)> click;
        // Left null where the click must leave all slots alone. Otherwise it edits only what
        // should differ from the snapshot taken before the click.
        std::function<void(Slots&)> expected;  // applied to the slots before the click
        // Looks at what the slot snapshot can't show: keys in the file, settings outside the slots
        // and the global variables. Null when there is nothing to add.
        std::function<void(const MiraboDefaults&, const tk::Dictionary&)> check;
    };
    const Case cases[] = {
        {"Command for slot 3 stores 8", [](MiraboDefaultsUITest& t) { t.clickModifier(3, 3); },
         [](Slots& s) { s.bits[3] = 8; },
         [](const MiraboDefaults&, const tk::Dictionary& f) {
             EXPECT_EQ(f.at("modifiers3"), tk::Value(8));
         }},
        {"Shift added to slot 0's Control", [](MiraboDefaultsUITest& t) { t.clickModifier(0, 0); },
         [](Slots& s) { s.bits[0] = 2 | 1; }, nullptr},
        {"Control taken from slot 0", [](MiraboDefaultsUITest& t) { t.clickModifier(0, 1); },
         [](Slots& s) { s.bits[0] = 0; }, nullptr},
        {"bits of a newer version stay when Fn is ticked",
         [](MiraboDefaultsUITest& t) { t.clickModifier(7, 4); },
         [](Slots& s) { s.bits[7] = 64 | 16 | 4; }, nullptr},
        {"the middle button for slot 4", [](MiraboDefaultsUITest& t) { t.clickButton(4, 2); },
         [](Slots& s) { s.buttons[4] = 2; },
         [](const MiraboDefaults&, const tk::Dictionary& f) {
             EXPECT_EQ(f.at("mouseButton4"), tk::Value(2));
         }},
        {"no button for slot 0", [](MiraboDefaultsUITest& t) { t.clickButton(0, -1); },
         [](Slots& s) { s.buttons[0] = -1; }, nullptr},
        {"slot 5 switched on", [](MiraboDefaultsUITest& t) { t.clickOn(5); },
         [](Slots& s) { s.enabled[5] = true; },
         [](const MiraboDefaults&, const tk::Dictionary& f) {
             EXPECT_EQ(f.at("isEnabled5"), tk::Value(true));
         }},
        {"slot 0 switched off", [](MiraboDefaultsUITest& t) { t.clickOn(0); },
         [](Slots& s) { s.enabled[0] = false; },
         [](const MiraboDefaults&, const tk::Dictionary&) {
             EXPECT_FALSE(MiraboActions[0]);  // the table lost its only entry
         }},
        {"make-key off", [](MiraboDefaultsUITest& t) { t.panel().makeKeyCB()->performClick(); },
         nullptr,
         [](const MiraboDefaults& d, const tk::Dictionary& f) {
             EXPECT_FALSE(d.makeGestureWindowKey());
             EXPECT_FALSE(MiraboGestureMakesKey);
             EXPECT_EQ(f.at("makeGestureWindowKey"), tk::Value(false));
         }},
        {"feedback off",
         [](MiraboDefaultsUITest& t) { t.panel().drawFeedbackCB()->performClick(); }, nullptr,
         [](const MiraboDefaults& d, const tk::Dictionary& f) {
             EXPECT_FALSE(d.drawsFeedback());
             EXPECT_FALSE(MiraboGesturesDrawFeedback);
             EXPECT_EQ(f.at("drawsFeedback"), tk::Value(false));
         }},
        {"gesture size 30", [](MiraboDefaultsUITest& t) { type(t.panel().gestureSizeTF(), "30"); },
         nullptr,
         [](const MiraboDefaults& d, const tk::Dictionary& f) {
             EXPECT_EQ(d.gestureSize(), 30);
             // The global holds the square of the size, 30 * 30 = 900, while the store and the
             // file keep 30 itself.
             EXPECT_EQ(MiraboGestureSize, 900);
             EXPECT_EQ(f.at("gestureSize"), tk::Value(30));
         }},
        {"time-out 750", [](MiraboDefaultsUITest& t) { type(t.panel().timeoutTF(), "750"); },
         nullptr,
         [](const MiraboDefaults& d, const tk::Dictionary& f) {
             EXPECT_EQ(d.gestureTimeout(), 750);
             EXPECT_EQ(MiraboGestureTimeout, 750);
             EXPECT_EQ(f.at("gestureTimeout"), tk::Value(750));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui_.reset();
        // Slot 0 on with Control + right, slot 7 with a bit of a newer version and Alt.
        for (int i = 0; i < 10; ++i) {
            // Clears what the previous case left in all ten slots, so that no case depends on its
            // place in the table.
            preset(i, 0, -1, false);
        }
        preset(0, 2, 1, true);
        preset(7, 64 | 4, 3, false);
        // Some cases switch these off or change the numbers, so they too go back to fixed values.
        // Both boxes start ticked, and one click then means off.
        store_->setMakeGestureWindowKey(true);
        store_->setDrawsFeedback(true);
        store_->setGestureSize(15);
        store_->setGestureTimeout(500);
        // Built before the snapshot and the counter, so anything done while making the panel
        // belongs to the state before the click.
        panel();
        Slots expected = slotsOf(*store_);
        // A std::function made from nullptr tests as false, and calling it would throw.
        if (c.expected) {
            c.expected(expected);
        }

        tktest::WriteCounter counter(settingsDir(), "MiraboDefaults.plist");
        ASSERT_TRUE(counter.ok());
        c.click(*this);
        // Read straight after the click, before the second store is started from the file further
        // down.
        EXPECT_EQ(counter.writes(), 1);
        EXPECT_EQ(slotsOf(*store_), expected);
        tk::Dictionary f = file();
        // Three keys for each of the ten slots make 30, and the two switches, the size, the
        // time-out and the flavor make 35. One click writes the complete set, not just the changed
        // key.
        EXPECT_EQ(f.size(), 35u);
        if (c.check) {
            c.check(*store_, f);
        }
        // A store started from the file holds what this one holds.
        EXPECT_EQ(slotsOf(*MiraboDefaults::initForMenuItem(nullptr)), expected);
    }
}

// Covers the three colours. Red marks a slot that can't work as set, black one that is on and
// legal, and grey one that is legal but off. The first case shows that ten empty slots aren't
// taken for duplicates of each other.
TEST_F(MiraboDefaultsUITest, TitlesShowWhetherASlotTakesPart) {
    using S = Shade;
    const S k = S::Black, g = S::Grey, r = S::Red;
    struct Case {
        const char* name;
        std::function<void(MiraboDefaultsUITest&)> steps;
        std::vector<Shade> shades;
    };
    const Case cases[] = {
        {"all off and empty", [](MiraboDefaultsUITest&) {}, {g, g, g, g, g, g, g, g, g, g}},
        {"two slots with the same combination turn both red",
         [](MiraboDefaultsUITest& t) {
             t.clickModifier(0, 1);
             t.clickButton(0, 2);
             t.clickOn(0);
             t.clickModifier(2, 1);
             // Slot 2 is never switched on, yet it turns red along with slot 0: a clash with a
             // slot in use counts even while the other is off.
             t.clickButton(2, 2);
         },
         {r, g, r, g, g, g, g, g, g, g}},
        {"another button makes both legal again",
         [](MiraboDefaultsUITest& t) {
             t.clickModifier(0, 1);
             t.clickButton(0, 2);
             t.clickOn(0);
             t.clickModifier(2, 1);
             t.clickButton(2, 2);
             // Slot 2 now has Control + right against slot 0's Control + middle. The clash is
             // gone, so slot 0 turns black and slot 2, still off, grey.
             t.clickButton(2, 1);
         },
         {k, g, g, g, g, g, g, g, g, g}},
        {"a slot switched on with nothing is red",
         [](MiraboDefaultsUITest& t) { t.clickOn(4); },
         {g, g, g, g, r, g, g, g, g, g}},
        {"switched off again it turns grey",
         [](MiraboDefaultsUITest& t) {
             t.clickOn(4);
             // The second click on the same cell undoes the first, and an empty slot is only at
             // fault while it is on.
             t.clickOn(4);
         },
         {g, g, g, g, g, g, g, g, g, g}},
        {"a plain left click is red, on or off",
         [](MiraboDefaultsUITest& t) {
             t.clickButton(6, 0);
             t.clickButton(1, 0);
             // Only slot 1 is switched on, but slot 6 must be red as well: the left button without
             // modifiers isn't allowed in either state.
             t.clickOn(1);
         },
         {g, r, g, g, g, g, r, g, g, g}},
        {"keys alone, switched on, are black",
         [](MiraboDefaultsUITest& t) {
             t.clickModifier(8, 3);
             t.clickOn(8);
         },
         {g, g, g, g, g, g, g, g, k, g}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui_.reset();
        for (int i = 0; i < 10; ++i) {
            preset(i, 0, -1, false);
        }
        panel();
        c.steps(*this);
        EXPECT_EQ(shades(), c.shades);
    }
}

TEST_F(MiraboDefaultsUITest, TheSliderAndThePresetsReachTheStoreAndTheIcons) {
    struct Case {
        const char* name;
        std::function<void(MiraboDefaultsUITest&)> change;
        double hue;
    };
    const Case cases[] = {
        {"the slider at 12.5",
         [](MiraboDefaultsUITest& t) { t.panel().slider()->userMovedTo(12.5); }, 12.5},
        {"the preset with tag 2500", [](MiraboDefaultsUITest& t) { t.clickPreset(2500); }, 25.0},
        {"the red preset", [](MiraboDefaultsUITest& t) { t.clickPreset(0); }, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Hue 40.0 is the target of no case, so each change is a real one and has to cause a
        // write.
        store_->setFlavor(40.0);
        ui_.reset();
        MiraboDefaultsUI& ui = panel();
        // The preset pictures are kept from before the change, to prove afterwards that
        // recolouring the big icon and the menu item left them alone.
        std::vector<std::vector<std::uint8_t>> presets;
        for (const auto& cell : ui.preconfiguredFlavors()->cells()) {
            presets.push_back(pixels(std::static_pointer_cast<tk::Button>(cell)->image()));
        }
        tktest::WriteCounter counter(settingsDir(), "MiraboDefaults.plist");
        c.change(*this);
        EXPECT_EQ(counter.writes(), 1);
        EXPECT_DOUBLE_EQ(store_->flavor(), c.hue);
        EXPECT_EQ(file().at("flavor"), tk::Value(c.hue));
        EXPECT_DOUBLE_EQ(ui.slider()->doubleValue(), c.hue);
        EXPECT_EQ(pixels(ui.bigIcon()->image()), pixels(MiraboImageFactory::iconWithHue(c.hue)));
        // The menu item carries the cursor picture and the panel the icon picture, both in the new
        // hue, so one change has to reach two different images.
        EXPECT_EQ(pixels(item_->image()), pixels(MiraboImageFactory::cursorWithHue(c.hue)));
        // The presets keep their own hues.
        std::size_t i = 0;
        for (const auto& cell : ui.preconfiguredFlavors()->cells()) {
            EXPECT_EQ(pixels(std::static_pointer_cast<tk::Button>(cell)->image()), presets[i++]);
        }
    }
}

// A number outside the range is stored as the nearest limit, 4 to 200 for sizes and 100 to 10000
// for time-outs. Text that can't be read as a number changes nothing and causes no write.
TEST_F(MiraboDefaultsUITest, TypedSizesAndTimeOutsStayWithinTheirRanges) {
    struct Case {
        const char* name;
        bool size;  // else the time-out
        const char* typed;
        std::int32_t stored;
        // 0 where the text is refused or gives the value already stored. " 15 " is such a case:
        // the spaces are ignored and 15 equals the starting size.
        int writes;
    };
    // 46341 is the smallest whole number whose square, 2147488281, no longer fits a signed 32-bit
    // integer. It is cut to 200 before squaring, which gives 40000. The 23-digit number can't be
    // read at all, so it is refused and not cut to the limit.
    const Case cases[] = {
        {"size inside", true, "30", 30, 1},
        {"size 0", true, "0", 4, 1},
        {"size negative", true, "-5", 4, 1},
        {"size whose square overflows", true, "46341", 200, 1},
        {"size beyond 64 bits", true, "99999999999999999999999", 15, 0},
        {"size not a number", true, "abc", 15, 0},
        {"size unchanged", true, " 15 ", 15, 0},
        {"time-out inside", false, "750", 750, 1},
        {"time-out 0", false, "0", 100, 1},
        {"time-out negative", false, "-1", 100, 1},
        {"time-out too long", false, "600000", 10000, 1},
        {"time-out with a unit", false, "700ms", 500, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store_->setGestureSize(15);
        store_->setGestureTimeout(500);
        ui_.reset();
        MiraboDefaultsUI& ui = panel();
        auto field = c.size ? ui.gestureSizeTF() : ui.timeoutTF();
        tktest::WriteCounter counter(settingsDir(), "MiraboDefaults.plist");
        type(field, c.typed);
        EXPECT_EQ(counter.writes(), c.writes);
        std::int32_t stored = c.size ? store_->gestureSize() : store_->gestureTimeout();
        EXPECT_EQ(stored, c.stored);
        // The field shows what was stored.
        EXPECT_EQ(field->stringValue(), std::to_string(c.stored));
        // Also checked after refused input, when the global must still match the old value: 15 *
        // 15 = 225 for the size, 500 for the time-out.
        EXPECT_EQ(c.size ? MiraboGestureSize : MiraboGestureTimeout,
                  c.size ? c.stored * c.stored : c.stored);
    }
}

TEST_F(MiraboDefaultsUITest, ATypedNumberCountsWhenTheKeyboardMovesOn) {
    MiraboDefaultsUI& ui = panel();
    // The field must hold the keyboard first, since losing it is what ends the edit in this test.
    ASSERT_TRUE(ui.panel()->makeFirstResponder(ui.gestureSizeTF()));
    ui.gestureSizeTF()->userReplacedText("0");
    tktest::WriteCounter counter(settingsDir(), "MiraboDefaults.plist");
    // No Return: the user goes on to the time-out field, types there and closes the panel.
    ui.panel()->makeFirstResponder(ui.timeoutTF());
    // Leaving the field follows the same path as Return: 0 is raised to 4, stored, and put back
    // into the field.
    EXPECT_EQ(store_->gestureSize(), 4);
    EXPECT_EQ(ui.gestureSizeTF()->stringValue(), "4");
    ui.timeoutTF()->userReplacedText("900");
    ui.panel()->makeFirstResponder(nullptr);
    EXPECT_EQ(store_->gestureTimeout(), 900);
    // One write for each field left with a new number; moving the keyboard adds none of its own.
    EXPECT_EQ(counter.writes(), 2);
}

TEST_F(MiraboDefaultsUITest, ThePanelIsMadeOnceAndRefreshedWhenAnotherHostChangedTheFile) {
    // The store has no controller until the panel is first shown. From then on it keeps the one
    // that later calls use again.
    EXPECT_EQ(store_->panelController(), nullptr);
    MiraboDefaultsUI::showPanelFor(store_);
    auto ui = std::dynamic_pointer_cast<MiraboDefaultsUI>(store_->panelController());
    ASSERT_NE(ui, nullptr);
    ASSERT_NE(ui->panel(), nullptr);
    EXPECT_TRUE(ui->panel()->isVisible());
    EXPECT_TRUE(ui->panel()->isKeyWindow());

    // Closed and shown again: the same controller and window.
    tk::WindowPtr window = ui->panel();
    window->performClose();
    EXPECT_FALSE(window->isVisible());
    MiraboDefaultsUI::showPanelFor(store_);
    EXPECT_EQ(store_->panelController(), ui);
    EXPECT_EQ(ui->panel(), window);
    EXPECT_TRUE(window->isVisible());

    // Another host turns slot 2 on with Command + middle; this host becomes active.
    tk::Dictionary other = file();
    other["modifiers2"] = tk::Value(8);
    other["mouseButton2"] = tk::Value(2);
    other["isEnabled2"] = tk::Value(true);
    other["gestureSize"] = tk::Value(0);  // hand-edited on top
    suitetest::writeFile(settingsFile("MiraboDefaults.plist"), tk::Value(other));
    // Moves the file's time five seconds ahead, so that it differs from this process's own last
    // write even where file times are coarse.
    std::filesystem::last_write_time(
        settingsFile("MiraboDefaults.plist"),
        std::filesystem::file_time_type::clock::now() + std::chrono::seconds(5));
    store_->checkDefaults();
    // Tag 13 is 5 * 2 + 3, the box of slot 2 for bit 8. The panel is already open, so
    // checkDefaults has to bring the new values into its controls.
    EXPECT_EQ(ui->modifierMatrix()->cellWithTag(13)->intValue(), 1);
    EXPECT_EQ(ui->mouseButtonMatrix(2)->selectedCell()->tag(), 2);
    EXPECT_EQ(ui->activationMatrix()->cellWithTag(2)->intValue(), 1);
    // The limits hold for values read from the file as well as for typed ones, so the 0 shows as
    // 4.
    EXPECT_EQ(ui->gestureSizeTF()->stringValue(), "4");
    EXPECT_EQ(shadeOf(2), Shade::Black);
}

// The controller is still made when its interface file can't be loaded, but without a window. Both
// show and setValuesToUI must cope with that, and the log has to name the file.
TEST_F(MiraboDefaultsUITest, WithoutTheInterfaceFileThePanelShowsNothingAndSaysWhy) {
    auto ui = MiraboDefaultsUI::initWithDefaults(store_, settingsFile("missing.ui"));
    EXPECT_EQ(ui->panel(), nullptr);
    ui->show();
    ui->setValuesToUI();
    EXPECT_TRUE(loggedContains("missing.ui"));
}

}  // namespace
