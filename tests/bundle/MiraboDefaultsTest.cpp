/*
 * Runs MiraboDefaults against real preference files and checks what it holds, what it writes and
 * what it puts into the global activation table and tuning values. A typical test puts a file in
 * place, starts a store with newStore(), changes a value or the file, and compares the results of
 * valuesOf() and activationTable(). The globals belong to the whole process, so the fixture spoils
 * them before a test and clears the actions afterwards. A store decides by the file's modification
 * date whether to read again, which is why several tests set dates themselves.
 */
#include "bundle/MiraboDefaults.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <vector>

#include "bundle/Mirabo.h"
#include "bundle/MiraboImageFactory.h"
#include "bundle/MiraboMouseHandling.h"
#include "platform/backends/headless/HeadlessHost.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/PropertyList.h"
#include "tests/bundle/ComponentTestSupport.h"
#include "tests/support/HostilePropertyLists.h"
#include "tests/support/WriteCounter.h"

namespace {

const std::string kImages = std::string(MIRABO_SOURCE_DIR) + "/resources/images";

// Every value the store holds, for comparisons before and after.
struct Values {
    // These are the stored key bits, not the masks of the activation table: 8 here appears there
    // as 0x100000.
    std::array<std::uint32_t, 10> modifiers{};
    std::array<std::int32_t, 10> buttons{};
    std::array<bool, 10> enabled{};
    // This is the plain size; the global MiraboGestureSize holds its square.
    std::int32_t size = 0;
    std::int32_t timeout = 0;
    bool makesKey = false;
    bool drawsFeedback = false;
    double flavor = 0;
    bool operator==(const Values&) const = default;
};

// GoogleTest prints values through this operator when a comparison fails, so a mismatch shows the
// slots as bits/button/enabled.
std::ostream& operator<<(std::ostream& out, const Values& v) {
    out << "{slots";
    for (int i = 0; i < 10; ++i) {
        out << " " << v.modifiers[i] << "/" << v.buttons[i] << "/" << v.enabled[i];
    }
    return out << ", size " << v.size << ", timeout " << v.timeout << ", key " << v.makesKey
               << ", feedback " << v.drawsFeedback << ", flavor " << v.flavor << "}";
}

Values valuesOf(const MiraboDefaults& d) {
    Values v;
    for (int i = 0; i < 10; ++i) {
        v.modifiers[i] = d.modifierForIndex(i);
        v.buttons[i] = d.mouseButtonForIndex(i);
        v.enabled[i] = d.isEnabledForIndex(i);
    }
    v.size = d.gestureSize();
    v.timeout = d.gestureTimeout();
    v.makesKey = d.makeGestureWindowKey();
    v.drawsFeedback = d.drawsFeedback();
    v.flavor = d.flavor();
    return v;
}

// The expected state of a store that has read nothing. A button of -1 means none, since 0 is the
// left button; modifiers, enabled flags and flavor stay at the zeros from the initializers of
// Values.
Values creationValues() {
    Values v;
    v.buttons.fill(-1);
    v.size = 15;
    v.timeout = 500;
    v.makesKey = true;
    v.drawsFeedback = true;
    return v;
}

// One entry of the activation table as the dispatch reads it.
struct Entry {
    std::uint32_t mask;
    std::int32_t button;
    std::string action;
    bool operator==(const Entry&) const = default;
};

// std::hex stays in force on the stream, so std::dec must follow the mask; otherwise a button of
// -1 would print as ffffffff.
std::ostream& operator<<(std::ostream& out, const Entry& e) {
    return out << "{0x" << std::hex << e.mask << std::dec << ", " << e.button << ", " << e.action
               << "}";
}

// Collects entries from three parallel global arrays up to the first empty action, which marks the
// end of the table. The limit of 11 bounds the walk when no action is empty, as after
// spoilTable().
std::vector<Entry> activationTable() {
    std::vector<Entry> entries;
    for (int k = 0; k < 11 && MiraboActions[k]; ++k) {
        entries.push_back({MiraboModifiers[k], MiraboMouseButton[k], MiraboActions[k].name()});
    }
    return entries;
}

// Values no filling would produce, so that a test sees whether the table was filled.
void spoilTable() {
    // Masks and buttons can stay as they are, because activationTable() judges an entry by its
    // action alone. With each action set, a table that was not refilled reads as full rather than
    // empty.
    for (auto& action : MiraboActions) {
        action = tk::sel("spoiled:");
    }
    MiraboGestureSize = -1;
    MiraboGestureTimeout = -1;
    MiraboGestureMakesKey = false;
    MiraboGesturesDrawFeedback = false;
}

// The expected tables below tie an action to the slot index divided by two: slots 0 and 1 give
// kGesture, 2 and 3 kVertical, 4 kHorizontal, 6 kBoth and 8 kJog.
const char* const kGesture = "doGesture:triggerEvent:";
const char* const kVertical = "doScrollWheelVertical:triggerEvent:";
const char* const kHorizontal = "doScrollWheelHorizontal:triggerEvent:";
const char* const kBoth = "doScrollWheelBoth:triggerEvent:";
const char* const kJog = "doJogDial:triggerEvent:";

using tktest::WriteCounter;

// Gives each test a fresh shared state, with the image directory and the bundle set before Mirabo
// is reset. The teardown resets Mirabo first, while both are still in place.
class MiraboDefaultsTest : public suitetest::SuiteTest {
protected:
    void SetUp() override {
        SuiteTest::SetUp();
        MiraboImageFactory::setResourceDirectory(kImages);
        tk::Bundle::setSuiteBundle(tk::Bundle::bundleWithPath(MIRABO_BUNDLE_DIR));
        Mirabo::resetForTesting();
        spoilTable();
    }
    void TearDown() override {
        Mirabo::resetForTesting();
        tk::Bundle::setSuiteBundle(nullptr);
        // Later tests in this process must not find active entries.
        for (auto& action : MiraboActions) {
            action = tk::Sel();
        }
        MiraboImageFactory::setResourceDirectory(std::nullopt);
        SuiteTest::TearDown();
    }

    std::string prefs() const { return settingsFile("MiraboDefaults.plist"); }
    // If nothing can be read, or the top level is not a dictionary, the result is an empty
    // dictionary. Comparisons by key then report a mismatch instead of the test using an empty
    // optional.
    tk::Dictionary fileContents() const {
        std::optional<tk::Value> v = tk::readPropertyList(prefs());
        return v && v->isDictionary() ? v->dictionaryValue() : tk::Dictionary();
    }
    // A store started as the controller starts it, from whatever file is in place.
    static std::shared_ptr<MiraboDefaults> newStore(const tk::MenuItemPtr& item = nullptr) {
        return MiraboDefaults::initForMenuItem(item);
    }
    // Images are compared by their RGBA bytes, not by pointer, so two images made separately in
    // one hue count as equal. A null image gives an empty vector.
    static std::vector<std::uint8_t> pixels(const std::shared_ptr<tk::Image>& image) {
        return image ? image->rgbaBytes() : std::vector<std::uint8_t>();
    }
    // Counts exact matches of the whole message; each comparison adds 0 or 1.
    int countLogged(const std::string& text) const {
        int n = 0;
        for (const auto& m : logged()) {
            n += m == text;
        }
        return n;
    }
};

TEST_F(MiraboDefaultsTest, WithoutAFileTheCreationValuesHoldAndTheTableIsEmpty) {
    auto item = tk::MenuItem::create("Mirabo");
    auto store = newStore(item);
    EXPECT_EQ(valuesOf(*store), creationValues());
    // With no file there is no date to remember, so the time stamp stays empty.
    EXPECT_FALSE(store->timeStamp());
    EXPECT_FALSE(MiraboActions[0]);
    // The global is the square of the size: 15 * 15 = 225.
    EXPECT_EQ(MiraboGestureSize, 225);
    EXPECT_EQ(MiraboGestureTimeout, 500);
    EXPECT_TRUE(MiraboGestureMakesKey);
    EXPECT_TRUE(MiraboGesturesDrawFeedback);
    EXPECT_FALSE(store->readDefaults());
    // Nothing is written until the first change.
    EXPECT_FALSE(tk::FileManager::defaultManager().fileExists(prefs()));
    // The menu item shows the cursor in hue 0.0.
    ASSERT_TRUE(item->image());
    EXPECT_EQ(pixels(item->image()), pixels(MiraboImageFactory::cursorWithHue(0.0)));
    // The mouse handler is running, kept alive by the process-wide reference alone.
    ASSERT_TRUE(MiraboMouseHandler);
    EXPECT_EQ(MiraboMouseHandler->getClass()->name(), "MiraboMouseHandling");
    EXPECT_TRUE(MiraboMouseHandling::isActivated());
    EXPECT_EQ(MiraboMouseHandler.use_count(), 1);
}

TEST_F(MiraboDefaultsTest, StoredBitsBecomeModifierMasks) {
    // Each of the five low bits has its own mask, and the masks are combined: 31 gives 0x20000 +
    // 0x40000 + 0x80000 + 0x100000 + 0x800000 = 0x9e0000. A plain shift by 17 would not do, since
    // it would turn 16 into 0x200000 instead of 0x800000.
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {0, 0},         {1, 0x20000},   {2, 0x40000},       {4, 0x80000}, {8, 0x100000},
        {16, 0x800000}, {31, 0x9e0000}, {32 | 8, 0x100000},  // bits above the five keys are ignored
    };
    for (const auto& [bits, mask] : cases) {
        SCOPED_TRACE(bits);
        EXPECT_EQ(MiraboDefaults::maskForStoredBits(bits), mask);
    }
}

TEST_F(MiraboDefaultsTest, GestureSizeAndTimeOutStayWithinTheirRanges) {
    // A size of 0 made every tremor a direction and one above 46340 overflowed its square;
    // a time-out of 0 or less gave every gesture up at once.
    struct Case {
        const char* name;
        std::int32_t size;
        std::int32_t storedSize;
        std::int32_t timeout;
        std::int32_t storedTimeout;
    };
    // Sizes are held within 4 to 200 and time-outs within 100 to 10000, both ends included. The
    // value 46341 matters because its square, 2147488281, is just above the 32-bit limit of
    // 2147483647; the size has to be limited before it is squared, which leaves at most 40000.
    const Case cases[] = {
        {"the defaults", 15, 15, 500, 500},
        {"none", 0, 4, 0, 100},
        {"the smallest allowed", 4, 4, 100, 100},
        {"just below", 3, 4, 99, 100},
        {"the largest allowed", 200, 200, 10000, 10000},
        {"just above", 201, 200, 10001, 10000},
        {"one whose square overflows", 46341, 200, 46341, 10000},
        {"negative", -46341, 4, -1, 100},
        {"the extremes", INT32_MIN, 4, INT32_MAX, 10000},
    };
    // One store can serve all cases, because each case sets both values and nothing carries over
    // into its checks.
    auto store = newStore();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store->setGestureSize(c.size);
        store->setGestureTimeout(c.timeout);
        EXPECT_EQ(store->gestureSize(), c.storedSize);
        EXPECT_EQ(MiraboGestureSize, c.storedSize * c.storedSize);
        EXPECT_EQ(store->gestureTimeout(), c.storedTimeout);
        EXPECT_EQ(MiraboGestureTimeout, c.storedTimeout);
        // The file receives the limited value, not the one asked for: a call with 3 stores 4.
        EXPECT_EQ(fileContents()["gestureSize"], tk::Value(c.storedSize));
        EXPECT_EQ(fileContents()["gestureTimeout"], tk::Value(c.storedTimeout));
    }
}

TEST_F(MiraboDefaultsTest, AHandEditedFileIsReadWithinTheRanges) {
    struct Case {
        const char* name;
        // The file can hold 64-bit numbers, so the range must be applied before narrowing. Cut to
        // 32 bits, 1 << 40 would become 0 and end up as 4 instead of the expected 200.
        std::int64_t size;
        std::int64_t timeout;
        std::int32_t storedSize;
        std::int32_t storedTimeout;
        // One line is expected for each value that had to be limited, so a file with both out of
        // range logs two.
        int logLines;
    };
    const Case cases[] = {
        {"inside", 30, 800, 30, 800, 0},
        {"zero", 0, 0, 4, 100, 2},
        {"negative", -3, -100, 4, 100, 2},
        {"overflowing squares, long pauses", 46341, 20000, 200, 10000, 2},
        {"beyond 32 bits", std::int64_t{1} << 40, -(std::int64_t{1} << 40), 200, 100, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tk::Dictionary file{{"gestureSize", tk::Value(c.size)},
                            {"gestureTimeout", tk::Value(c.timeout)}};
        suitetest::writeFile(prefs(), tk::Value(file));
        // The log keeps growing over the cases, so only the difference across newStore() belongs
        // to this one.
        int before = static_cast<int>(logged().size());
        auto store = newStore();
        EXPECT_EQ(store->gestureSize(), c.storedSize);
        EXPECT_EQ(store->gestureTimeout(), c.storedTimeout);
        EXPECT_EQ(MiraboGestureSize, c.storedSize * c.storedSize);
        EXPECT_EQ(MiraboGestureTimeout, c.storedTimeout);
        EXPECT_EQ(static_cast<int>(logged().size()) - before, c.logLines);
        // The file itself is left as the user wrote it until the next change.
        EXPECT_EQ(fileContents()["gestureSize"], tk::Value(c.size));
    }
}

TEST_F(MiraboDefaultsTest, LegalityAndTheActivationTable) {
    struct Slot {
        int index;
        std::uint32_t bits;
        std::int32_t button;
        bool enabled;
        // What isSettingLegalAtIndex() must answer once all slots of the case are set. A slot is
        // illegal if another slot has the same keys and button, even a disabled one, if it is a
        // plain left click, or if it is enabled with neither keys nor button. An untouched slot is
        // legal although the others look just like it.
        bool legal;
    };
    struct Case {
        const char* name;
        std::vector<Slot> slots;
        // Only slots that are both enabled and legal are expected here, in slot order and moved
        // together without gaps. Slots 1 and 3 of the gap case therefore become entries 0 and 1.
        std::vector<Entry> table;
    };
    const Case cases[] = {
        {"one combination in two enabled slots",
         {{0, 8, 1, true, false}, {2, 8, 1, true, false}},
         {}},
        {"a disabled slot repeating an enabled one spoils both",
         {{0, 8, 1, true, false}, {2, 8, 1, false, false}},
         {}},
        {"another button makes both legal",
         {{0, 8, 1, true, true}, {2, 8, 2, true, true}},
         {{0x100000, 1, kGesture}, {0x100000, 2, kVertical}}},
        {"plain left click", {{4, 0, 0, true, false}}, {}},
        {"plain left click, disabled", {{4, 0, 0, false, false}}, {}},
        {"further button without modifier keys", {{4, 0, 2, true, true}}, {{0, 2, kHorizontal}}},
        {"Command alone", {{8, 8, -1, true, true}}, {{0x100000, -1, kJog}}},
        {"enabled with neither keys nor button", {{0, 0, -1, true, false}}, {}},
        {"empty disabled slot", {{5, 0, -1, false, true}}, {}},
        {"active slots fill the table in order without gaps",
         {{0, 1, 1, false, true},
          {1, 2, 1, true, true},
          {2, 16, 1, false, true},
          {3, 4, 1, true, true}},
         {{0x40000, 1, kGesture}, {0x80000, 1, kVertical}}},
        {"all five keys", {{6, 31, 1, true, true}}, {{0x9e0000, 1, kBoth}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The setters of the previous case left a file behind; without this the new store would
        // start with those slots filled.
        std::filesystem::remove(prefs());
        auto store = newStore();
        for (const Slot& s : c.slots) {
            store->setModifier(s.bits, s.index);
            store->setMouseButton(s.button, s.index);
            store->setEnabled(s.enabled, s.index);
        }
        // Legality needs its own pass after the setters, because a later slot can change an
        // earlier one: slot 0 with 8 and 1 is legal until slot 2 gets the same pair.
        for (const Slot& s : c.slots) {
            EXPECT_EQ(store->isSettingLegalAtIndex(s.index), s.legal) << "slot " << s.index;
        }
        EXPECT_EQ(activationTable(), c.table);
    }
}

TEST_F(MiraboDefaultsTest, MissingKeysLeaveTheirFieldsAlone) {
    suitetest::writeFile(prefs(), tk::Value(tk::Dictionary{{"flavor", tk::Value(20.0)}}));
    auto item = tk::MenuItem::create("Mirabo");
    auto store = newStore(item);
    Values expected = creationValues();
    expected.flavor = 20.0;
    EXPECT_EQ(valuesOf(*store), expected);
    EXPECT_TRUE(store->timeStamp());
    EXPECT_FALSE(MiraboActions[0]);
    // The new hue reached the image factory and the menu item.
    EXPECT_EQ(pixels(MiraboImageFactory::cursorImage()),
              pixels(MiraboImageFactory::cursorWithHue(20.0)));
    EXPECT_EQ(pixels(item->image()), pixels(MiraboImageFactory::cursorWithHue(20.0)));
    // Shows that the two hues really give different pixels, so the comparison with hue 20.0 above
    // means something.
    EXPECT_NE(pixels(item->image()), pixels(MiraboImageFactory::cursorWithHue(0.0)));
}

TEST_F(MiraboDefaultsTest, UnusableFilesLeaveTheValuesAsTheyWere) {
    tk::Dictionary good;
    good["modifiers0"] = tk::Value(8);
    good["mouseButton0"] = tk::Value(1);
    good["isEnabled0"] = tk::Value(true);
    good["gestureSize"] = tk::Value(20);
    good["drawsFeedback"] = tk::Value(false);
    good["flavor"] = tk::Value(30.0);
    std::string valid = *tk::xmlPropertyList(tk::Value(good));

    // Strings such as "16", "900" and "40.0" would be usable if they were converted. The test
    // expects them to be ignored, as if the keys were missing.
    tk::Dictionary wrongTypes;
    for (int i = 0; i < 10; ++i) {
        wrongTypes["modifiers" + std::to_string(i)] = tk::Value("16");
        wrongTypes["mouseButton" + std::to_string(i)] = tk::Value(tk::Array{tk::Value(2)});
        wrongTypes["isEnabled" + std::to_string(i)] = tk::Value("NO");
    }
    wrongTypes["gestureSize"] = tk::Value(tk::Dictionary{{"a", tk::Value(1)}});
    wrongTypes["gestureTimeout"] = tk::Value("900");
    wrongTypes["makeGestureWindowKey"] = tk::Value(tk::Data{1});
    wrongTypes["drawsFeedback"] = tk::Value("YES");
    wrongTypes["flavor"] = tk::Value("40.0");

    const std::pair<const char*, std::string> cases[] = {
        {"not a property list", "this is not a property list"},
        {"truncated", valid.substr(0, valid.size() / 2)},
        {"empty", ""},
        {"array at the top", *tk::xmlPropertyList(tk::Value(tk::Array{tk::Value(good)}))},
        {"string at the top", *tk::xmlPropertyList(tk::Value("gestureSize"))},
        {"values of the wrong type", *tk::xmlPropertyList(tk::Value(wrongTypes))},
        {"binary garbage", std::string("bplist00\xff\xff\xff\xff", 12)},
    };
    // The counter gives each file a date of its own, one second after the last. Two writes in
    // quick succession could otherwise carry the same date, and the second would not be read.
    long long seconds = 1'600'000'000;
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        suitetest::writeBytes(prefs(), valid);
        suitetest::setModificationTime(prefs(), ++seconds);
        auto store = newStore();
        Values before = valuesOf(*store);
        // Makes sure the good file was really read. Creation values have size 15, and comparing
        // those before and after would prove little.
        ASSERT_EQ(before.size, 20);
        std::vector<Entry> table = activationTable();
        ASSERT_EQ(table.size(), 1u);

        suitetest::writeBytes(prefs(), bytes);
        suitetest::setModificationTime(prefs(), ++seconds);
        // The bad file has a newer date, so this call does try to read it; the values must survive
        // the attempt, not merely the lack of one.
        store->checkDefaults();
        EXPECT_EQ(valuesOf(*store), before);
        EXPECT_EQ(activationTable(), table);
        EXPECT_EQ(MiraboGestureSize, 400);
        // The file's date was taken: it is not read again until it changes.
        EXPECT_FALSE(store->readDefaults());
    }
}

TEST_F(MiraboDefaultsTest, EverySetterWritesTheWholeFileOnceAndRefillsTheTable) {
    struct Case {
        const char* name;
        std::function<void(MiraboDefaults&)> change;
        std::function<void()> check;  // the table and tuning values after the change
    };
    // Every case starts from slot 0 set to Command + right button, not yet enabled.
    const Case cases[] = {
        {"setEnabled", [](MiraboDefaults& d) { d.setEnabled(true, 0); },
         [] {
             // Bits 8 become mask 0x100000, and slot 0 stands for the gesture action. The two
             // cases after this one expect an empty table because slot 0 is still disabled there.
             EXPECT_EQ(activationTable(), (std::vector<Entry>{{0x100000, 1, kGesture}}));
         }},
        {"setModifier", [](MiraboDefaults& d) { d.setModifier(2, 0); },
         [] { EXPECT_TRUE(activationTable().empty()); }},
        {"setMouseButton", [](MiraboDefaults& d) { d.setMouseButton(0, 0); },
         [] { EXPECT_TRUE(activationTable().empty()); }},
        {"setGestureSize", [](MiraboDefaults& d) { d.setGestureSize(20); },
         [] { EXPECT_EQ(MiraboGestureSize, 400); }},
        {"setGestureTimeout", [](MiraboDefaults& d) { d.setGestureTimeout(700); },
         [] { EXPECT_EQ(MiraboGestureTimeout, 700); }},
        {"setMakeGestureWindowKey", [](MiraboDefaults& d) { d.setMakeGestureWindowKey(false); },
         [] { EXPECT_FALSE(MiraboGestureMakesKey); }},
        {"setDrawsFeedback", [](MiraboDefaults& d) { d.setDrawsFeedback(false); },
         [] { EXPECT_FALSE(MiraboGesturesDrawFeedback); }},
        {"setFlavor", [](MiraboDefaults& d) { d.setFlavor(40.0); },
         [] {
             EXPECT_EQ(pixels(MiraboImageFactory::cursorImage()),
                       pixels(MiraboImageFactory::cursorWithHue(40.0)));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(prefs());
        auto item = tk::MenuItem::create("Mirabo");
        auto store = newStore(item);
        store->setModifier(8, 0);
        store->setMouseButton(1, 0);
        // Must come after the two setters above, which fill the table themselves. Spoiled actions
        // read as entries, so an empty table in a check proves that the change under test refilled
        // it.
        spoilTable();

        // Created after the preparing setters so that their writes are not counted.
        WriteCounter counter(settingsDir(), "MiraboDefaults.plist");
        ASSERT_TRUE(counter.ok());
        c.change(*store);
        EXPECT_EQ(counter.writes(), 1);
        c.check();
        // Holds in each case, not just for setGestureSize(): a change to another value must also
        // replace the spoiled -1, here with 15 * 15 = 225.
        EXPECT_EQ(MiraboGestureSize, store->gestureSize() * store->gestureSize());
        EXPECT_EQ(pixels(item->image()),
                  pixels(MiraboImageFactory::cursorWithHue(store->flavor())));

        // The file holds all 35 keys with the values of the store.
        const tk::Value file(fileContents());
        // Ten slots with three keys each make 30, and the five single values bring it to 35.
        EXPECT_EQ(file.dictionaryValue().size(), 35u);
        for (int i = 0; i < 10; ++i) {
            std::string n = std::to_string(i);
            EXPECT_EQ(file["modifiers" + n], tk::Value(store->modifierForIndex(i)));
            EXPECT_EQ(file["mouseButton" + n], tk::Value(store->mouseButtonForIndex(i)));
            EXPECT_EQ(file["isEnabled" + n], tk::Value(store->isEnabledForIndex(i)));
        }
        EXPECT_EQ(file["gestureSize"], tk::Value(store->gestureSize()));
        EXPECT_EQ(file["gestureTimeout"], tk::Value(store->gestureTimeout()));
        EXPECT_EQ(file["makeGestureWindowKey"], tk::Value(store->makeGestureWindowKey()));
        EXPECT_EQ(file["drawsFeedback"], tk::Value(store->drawsFeedback()));
        EXPECT_EQ(file["flavor"], tk::Value(store->flavor()));

        // A new store reads back exactly what this one holds.
        Values written = valuesOf(*store);
        EXPECT_EQ(valuesOf(*newStore()), written);
    }
}

TEST_F(MiraboDefaultsTest, AFailedWriteKeepsTheChangeInMemoryAndSaysSoOnce) {
    // A folder where the file belongs cannot be replaced by a file.
    ASSERT_TRUE(std::filesystem::create_directory(prefs()));
    auto store = newStore();
    store->setEnabled(true, 1);
    store->setModifier(4, 1);
    store->setMouseButton(1, 1);
    // Each of the three setters tries to write once and logs one line. The fourth change below
    // adds one more, so a failure does not stop later attempts.
    EXPECT_EQ(countLogged("Failed to write '" + prefs() + "'!"), 3);
    EXPECT_TRUE(store->isEnabledForIndex(1));
    EXPECT_EQ(store->modifierForIndex(1), 4u);
    // The table is filled from the values in memory, so it is right without a file: bits 4 give
    // mask 0x80000, and slot 1 gives the gesture action.
    EXPECT_EQ(activationTable(), (std::vector<Entry>{{0x80000, 1, kGesture}}));
    store->setGestureSize(25);
    EXPECT_EQ(countLogged("Failed to write '" + prefs() + "'!"), 4);
    EXPECT_EQ(MiraboGestureSize, 625);
}

TEST_F(MiraboDefaultsTest, AnUnchangedDateIsNotReadAgain) {
    suitetest::writeFile(prefs(), tk::Value(tk::Dictionary{{"gestureSize", tk::Value(20)}}));
    auto store = newStore();
    ASSERT_EQ(store->gestureSize(), 20);
    std::optional<tk::Date> date = tk::FileManager::defaultManager().modificationDate(prefs());
    ASSERT_TRUE(date);
    EXPECT_EQ(store->timeStamp(), date);

    // Other contents under the old date: not parsed.
    suitetest::writeFile(prefs(), tk::Value(tk::Dictionary{{"gestureSize", tk::Value(30)}}));
    // Writing gave the file a new date, so the old one is put back to make the two versions look
    // alike to the store.
    suitetest::setModificationDate(prefs(), *date);
    store->checkDefaults();
    EXPECT_EQ(store->gestureSize(), 20);
    EXPECT_EQ(MiraboGestureSize, 400);

    // A new date: read.
    suitetest::setModificationDate(prefs(), tk::Date{date->nanosecondsSince1970 + 1});
    // The date is now one nanosecond past the remembered one, and that is enough for a new read.
    store->checkDefaults();
    EXPECT_EQ(store->gestureSize(), 30);
    EXPECT_EQ(MiraboGestureSize, 900);
}

TEST_F(MiraboDefaultsTest, TheDateIsTheSymbolicLinksOwn) {
    std::string target = home() + "/prefs.plist";
    suitetest::writeFile(target, tk::Value(tk::Dictionary{{"gestureSize", tk::Value(20)}}));
    ASSERT_EQ(symlink(target.c_str(), prefs().c_str()), 0);
    timespec linkTime[2] = {{1'500'000'000, 0}, {1'500'000'000, 0}};
    // AT_SYMLINK_NOFOLLOW dates the link itself; without it the call would follow the link and
    // date the target.
    ASSERT_EQ(utimensat(AT_FDCWD, prefs().c_str(), linkTime, AT_SYMLINK_NOFOLLOW), 0);
    auto store = newStore();
    ASSERT_EQ(store->gestureSize(), 20);

    // The file behind the link changes, the link does not.
    suitetest::writeFile(target, tk::Value(tk::Dictionary{{"gestureSize", tk::Value(30)}}));
    suitetest::setModificationTime(target, 1'700'000'000);
    // The target now has other contents and a later date, but the link still carries
    // 1'500'000'000, so the store keeps 20.
    store->checkDefaults();
    EXPECT_EQ(store->gestureSize(), 20);

    // Moving the link's date by one second is enough, and the contents then come from the file
    // behind it.
    linkTime[0].tv_sec = linkTime[1].tv_sec = 1'500'000'001;
    ASSERT_EQ(utimensat(AT_FDCWD, prefs().c_str(), linkTime, AT_SYMLINK_NOFOLLOW), 0);
    store->checkDefaults();
    EXPECT_EQ(store->gestureSize(), 30);
}

TEST_F(MiraboDefaultsTest, TheWriterReadsItsOwnFileBackOnceWithoutChange) {
    auto store = newStore();
    store->setEnabled(true, 2);
    store->setModifier(2, 2);
    store->setMouseButton(1, 2);
    store->setGestureTimeout(800);
    Values held = valuesOf(*store);
    std::vector<Entry> table = activationTable();
    ASSERT_EQ(table.size(), 1u);

    // A store's own write still counts as a change of the file, so the first read parses it and
    // returns true. It must bring back the same values; after that the date is known, and the last
    // call returns false.
    EXPECT_TRUE(store->readDefaults());
    EXPECT_EQ(valuesOf(*store), held);
    store->checkDefaults();
    EXPECT_EQ(valuesOf(*store), held);
    EXPECT_EQ(activationTable(), table);
    EXPECT_FALSE(store->readDefaults());
}

// What the second host reports through its pipe.
struct Report {
    std::int32_t size;
    std::int32_t tableSize;
    std::uint32_t mask0;
    std::int32_t button0;
    // The child compares the selector itself and sends just the answer. The report crosses the
    // pipe as raw bytes, so it holds plain numbers and flags, and both ends share the layout
    // because the child is a fork.
    bool gestureAt0;
    // Stays false if the go byte never arrived, which tells an untouched report from a real one.
    bool ok;
};

// A pipe may hand over fewer bytes than asked for, so this loops until the full length is there.
// It returns false on an error, at the end of the stream, or when a single wait exceeds 20
// seconds.
bool readFully(int fd, void* buffer, std::size_t length) {
    auto* p = static_cast<char*>(buffer);
    while (length > 0) {
        pollfd pfd{fd, POLLIN, 0};
        // A guard against a hung partner, not a delay: poll returns as soon as data is there.
        if (poll(&pfd, 1, 20000) <= 0) {
            return false;
        }
        ssize_t n = read(fd, p, length);
        if (n <= 0) {
            return false;
        }
        p += n;
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

// Parent and child act as two hosts with the same file. The parent changes four settings and sends
// a byte; the child activates, reads them, makes a change of its own and reports back; the parent
// then activates and must see that change.
TEST_F(MiraboDefaultsTest, TwoHostProcessesShareTheFile) {
    auto host = tk::HeadlessHost::create("TextPad");
    Mirabo::load();
    app().finishLaunching();
    ASSERT_TRUE(Mirabo::hasSharedInstance());
    ASSERT_TRUE(Mirabo::sharedInstance()->defaults());

    int toChild[2];
    int toParent[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(toParent), 0);
    // The fork comes after launching, so the child starts with its own copy of a store that still
    // holds the values from before the change.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The second host: started before the change, like the first.
        Report r{};
        char go = 0;
        if (readFully(toChild[0], &go, 1)) {
            // Becoming active again makes this process look at the file, which by now holds the
            // parent's changes.
            app().deactivate();
            app().activate();
            auto store = Mirabo::sharedInstance()->defaults();
            std::vector<Entry> table = activationTable();
            r.size = store->gestureSize();
            r.tableSize = static_cast<std::int32_t>(table.size());
            r.mask0 = MiraboModifiers[0];
            r.button0 = MiraboMouseButton[0];
            r.gestureAt0 = MiraboActions[0] == tk::sel(kGesture);
            // Its own change, for the first host to pick up.
            store->setGestureTimeout(900);
            r.ok = true;
        }
        ssize_t written = write(toParent[1], &r, sizeof r);
        // Leaves at once, without running the fixture's teardown, the remaining tests or exit
        // handlers in the child. Failed expectations here would not reach the parent's results, so
        // the outcome travels in the report and the exit status.
        _exit(written == sizeof r ? 0 : 1);
    }
    close(toChild[0]);
    // Once the parent's copy of the write end is closed, a child that dies without reporting ends
    // the stream, and readFully() returns false instead of waiting out its limit.
    close(toParent[1]);

    auto store = Mirabo::sharedInstance()->defaults();
    store->setModifier(8, 0);
    store->setMouseButton(1, 0);
    store->setEnabled(true, 0);
    store->setGestureSize(25);
    char go = 1;
    // Sent only after the last setter has returned, so the child cannot read a file with half of
    // the changes.
    ASSERT_EQ(write(toChild[1], &go, 1), 1);
    Report r{};
    // The result is kept and asserted further down, so that a failed report still lets the child
    // be waited for and the pipes be closed.
    bool reported = readFully(toParent[0], &r, sizeof r);
    int status = 0;
    waitpid(pid, &status, 0);
    close(toChild[1]);
    close(toParent[0]);
    ASSERT_TRUE(reported);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.size, 25);
    EXPECT_EQ(r.tableSize, 1);
    EXPECT_EQ(r.mask0, 0x100000u);
    EXPECT_EQ(r.button0, 1);
    EXPECT_TRUE(r.gestureAt0);
    // The exit code is meaningful only if the child ended normally, so WIFEXITED is tested first.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // The second host's change reaches this one on its next activation.
    EXPECT_EQ(MiraboGestureTimeout, 500);
    app().deactivate();
    app().activate();
    EXPECT_EQ(store->gestureTimeout(), 900);
    EXPECT_EQ(MiraboGestureTimeout, 900);
    // The child rewrote the whole file for its time-out. The size is still 25 because it had read
    // the parent's change first; a stale copy would have put 15 back.
    EXPECT_EQ(store->gestureSize(), 25);
    EXPECT_EQ(activationTable(), (std::vector<Entry>{{0x100000, 1, kGesture}}));
}

// Hostile files in the defaults file's place (and things that are not files at all) read as
// unusable: the values stay, nothing crashes or waits on a pipe.
TEST_F(MiraboDefaultsTest, HostileFilesAndNonFilesLeaveTheValuesAsTheyWere) {
    std::vector<std::pair<std::string, std::function<void()>>> cases;
    for (const auto& hostile : suitetest::hostilePropertyLists()) {
        std::string from = suitetest::propertyListFixture(hostile.file);
        // The path is captured by value because the lambda runs long after this loop variable is
        // gone.
        cases.emplace_back(hostile.file, [this, from] {
            std::filesystem::copy_file(from, prefs(),
                                       std::filesystem::copy_options::overwrite_existing);
        });
    }
    cases.emplace_back("named pipe", [this] {
        std::filesystem::remove(prefs());
        // Opening a pipe for reading normally blocks until a writer appears, and here none ever
        // does; a store that simply opened it would hang.
        ASSERT_EQ(::mkfifo(prefs().c_str(), 0644), 0);
    });
    cases.emplace_back("link to /dev/zero", [this] {
        std::filesystem::remove(prefs());
        // Reading /dev/zero never reaches an end, so a store that read until the end of the file
        // would not return.
        std::filesystem::create_symlink("/dev/zero", prefs());
    });
    long long seconds = 1'600'000'000;
    for (const auto& [name, putInPlace] : cases) {
        SCOPED_TRACE(name);
        // Clears away the pipe, link or file of the previous case first, so that the good file is
        // not written into it.
        std::filesystem::remove(prefs());
        suitetest::writeFile(prefs(), tk::Value(tk::Dictionary{{"gestureSize", tk::Value(20)}}));
        suitetest::setModificationTime(prefs(), ++seconds);
        auto store = newStore();
        Values before = valuesOf(*store);
        ASSERT_EQ(before.size, 20);

        putInPlace();
        ::utimensat(AT_FDCWD, prefs().c_str(), nullptr, AT_SYMLINK_NOFOLLOW);
        // The null times in the call above mean the current time, which differs from the fixed
        // date of the good file, so this check does not skip the new entry as unchanged. For the
        // link case the date is set on the link, not on the device.
        store->checkDefaults();
        EXPECT_EQ(valuesOf(*store), before);
    }
}

}  // namespace
