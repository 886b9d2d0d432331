/*
 * Runs the shortcut component against a headless host application, from the trigger encoding up to
 * events sent through the dispatch. Tests write definitions to a property list first and then
 * create MiraboShortcuts, which reads them and puts the keys on the matching menu items. A
 * definition whose item does not exist yet waits in shortcutsToSet() until a menu reports an added
 * item. Key and mouse events are then matched against the definitions and perform the item, which
 * the host records. Two small delegate classes stand for menus that are filled or rebuilt only on
 * update.
 */
#include "bundle/MiraboShortcuts.h"

#include <gtest/gtest.h>

#include "bundle/Mirabo.h"
#include "bundle/MiraboApplicationAdditions.h"
#include "bundle/MiraboCommonUI.h"
#include "bundle/MiraboMouseHandling.h"
#include "bundle/MiraboShortcutTrigger.h"
#include "platform/backends/headless/HeadlessHost.h"
#include "platform/foundation/Bundle.h"
#include "tests/bundle/ComponentTestSupport.h"

namespace {

constexpr std::uint32_t kControl = tk::ControlKeyMask;
constexpr std::uint32_t kOption = tk::AlternateKeyMask;
constexpr std::uint32_t kShift = tk::ShiftKeyMask;
constexpr std::uint32_t kCommand = tk::CommandKeyMask;
const std::string kF1 = "\xEF\x9C\x84";  // U+F704

// Fills its menu when asked, the way lazily built host menus do.
class LazyMenu : public tk::Object {
    TK_OBJECT(LazyMenu)
public:
    int updates = 0;
    // A weak link: the fixture's recentTarget_ keeps the target alive, and if it were gone the new
    // item would simply get a null target.
    std::weak_ptr<tk::Object> target;
};
TK_DEFINE_CLASS(LazyMenu, "MiraboShortcutsTestLazyMenu", tk::Object, {
    cls->addMethod(
        "menuNeedsUpdate:",
        [](tk::Object& self, tk::Sel, tk::Args a) -> tk::Value {
            auto& lazy = static_cast<LazyMenu&>(self);
            // Counts each request, including those that add nothing, so a test can tell how often
            // the menus were updated.
            ++lazy.updates;
            if (auto menu = a.empty() ? nullptr : a[0].object<tk::Menu>()) {
                // Fills an empty menu only, so a repeated update neither duplicates the item nor
                // replaces one that already has its key.
                if (menu->numberOfItems() == 0) {
                    menu->addItem("Recent Document", tk::sel("openRecent:"), "")
                        ->setTarget(lazy.target.lock());
                }
            }
            return {};
        },
        "v@:@");
})

// Counts the recent documents it opens.
class RecentTarget : public tk::Object {
    TK_OBJECT(RecentTarget)
public:
    int opened = 0;
};
TK_DEFINE_CLASS(RecentTarget, "MiraboShortcutsTestRecentTarget", tk::Object, {
    cls->addMethod("openRecent:", [](tk::Object& self, tk::Sel, tk::Args) -> tk::Value {
        ++static_cast<RecentTarget&>(self).opened;
        return {};
    });
})

// ------------------------------------------------------------------ the trigger encoding

TEST(MiraboShortcutsTriggerTest, EncodesAndDecodesBothWays) {
    struct Case {
        const char* name;
        std::uint32_t flags;
        std::string key;
        std::string trigger;
        std::uint32_t decodedMask;  // Shift is implied by an upper-case key, not stored
    };
    // The first character is the sum of Control 1, Option 2, Shift 4 and Command 8 as a hex digit.
    // Command with Shift and "!" gives 12, hence "C!", but with "S" the letter itself implies
    // Shift and the digit stays 8. Function and Caps Lock add nothing, so F1 with both is coded
    // with 0. Mouse buttons count from zero in the call and from one in the text: button 2 is
    // "m3".
    const Case cases[] = {
        {"Command S", kCommand, "s", "8s", kCommand},
        {"Command Shift S: the letter says Shift", kCommand | kShift, "S", "8S", kCommand},
        {"Command Shift 1: Shift counted", kCommand | kShift, "!", "C!", kCommand | kShift},
        {"all four with F1", kControl | kOption | kShift | kCommand, kF1, "F" + kF1,
         kControl | kOption | kShift | kCommand},
        {"Option with the third button", kOption, MiraboShortcutTrigger::mouseKey(2), "2m3",
         kOption},
        {"Function and Caps Lock are not in the code", tk::FunctionKeyMask | tk::AlphaShiftKeyMask,
         kF1, "0" + kF1, 0},
        {"Shift with an upper-case non-ASCII letter", kShift | kCommand, "\xC3\x84", "8\xC3\x84",
         kCommand},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MiraboShortcutTrigger::encode(c.flags, c.key), c.trigger);
        // Decodes the expected text rather than the encoder's result, so an error in one direction
        // cannot hide one in the other.
        MiraboShortcutTrigger::Decoded d = MiraboShortcutTrigger::decode(c.trigger);
        EXPECT_TRUE(d.valid);
        EXPECT_EQ(d.key, c.key);
        EXPECT_EQ(d.mask, c.decodedMask);
    }
}

TEST(MiraboShortcutsTriggerTest, AFirstCharacterThatIsNoUpperCaseHexDigitIsAnEmptyTrigger) {
    // Digits are taken strictly: lower-case "a" is refused, and so are a sign or a leading space
    // that a general number parser would accept.
    for (const char* trigger : {"", "x1", "a1", "Gs", "-8", " 8s"}) {
        SCOPED_TRACE(trigger);
        EXPECT_EQ(MiraboShortcutTrigger::code(trigger), -1);
        EXPECT_FALSE(MiraboShortcutTrigger::decode(trigger).valid);
    }
    EXPECT_EQ(MiraboShortcutTrigger::code("F"), 15);
    // A code without a key still decodes, to an empty key. Such a trigger is used to clear an
    // item's shortcut.
    EXPECT_EQ(MiraboShortcutTrigger::decode("8").key, "");
}

TEST(MiraboShortcutsTriggerTest, MouseTriggers) {
    struct Case {
        const char* trigger;
        bool mouse;
    };
    // A mouse trigger needs a lower-case m right after the code and a digit after that. In "m3"
    // the m stands where the code belongs.
    for (const Case& c : {Case{"2m3", true}, Case{"0m9", true}, Case{"8m", false},
                          Case{"8ma", false}, Case{"8M3", false}, Case{"m3", false}}) {
        SCOPED_TRACE(c.trigger);
        EXPECT_EQ(MiraboShortcutTrigger::isMouseTrigger(c.trigger), c.mouse);
    }
}

// ------------------------------------------------------------------ the component

class MiraboShortcutsTest : public suitetest::SuiteTest {
protected:
    void SetUp() override {
        SuiteTest::SetUp();
        host_ = tk::HeadlessHost::create("TextPad");
        tk::MenuPtr edit = host_->itemAtPath("Edit")->submenu();
        // The title contains the character that also separates path components, so finding it by
        // path cannot rely on splitting at each slash.
        slashed_ = edit->addItem("Duplicate Line / Selection", tk::sel("bold:"), "");
        slashed_->setTarget(host_);
        tk::MenuPtr file = host_->itemAtPath("File")->submenu();
        recent_ = suitetest::addSubmenu(*file, "Open Recent");
        lazy_ = tk::make<LazyMenu>();
        recentTarget_ = tk::make<RecentTarget>();
        // LazyMenu keeps only a weak pointer to this target, so the fixture's own shared pointer
        // must last as long as the test.
        lazy_->target = recentTarget_;
        recent_->setDelegate(lazy_);
    }

    // Replaces the whole definition file named after the host. A component that already exists is
    // not told about it, so tests call this before create().
    void define(const tk::Array& definitions) {
        suitetest::writeFile(settingsFile("TextPadShortcuts.plist"), tk::Value(definitions));
    }
    static tk::Value def(const std::string& path, const std::string& trigger,
                         const std::string& selector = "") {
        return suitetest::definition(path, trigger, selector, false);
    }
    tk::MenuItemPtr at(const std::string& path) { return host_->itemAtPath(path); }
    // Pairs key and mask so that one comparison covers both, since a right key with a wrong
    // modifier is also an error.
    static std::pair<std::string, std::uint32_t> keyOf(const tk::MenuItemPtr& item) {
        return {item->keyEquivalent(), item->keyEquivalentModifierMask()};
    }
    // Makes an event to hand straight to handleEvent(), without passing through the application's
    // dispatch.
    static tk::EventPtr keyDown(const std::string& chars, std::uint32_t flags) {
        return tk::Event::create(key(chars, flags));
    }

    std::shared_ptr<tk::HeadlessHost> host_;
    tk::MenuItemPtr slashed_;
    tk::MenuPtr recent_;
    std::shared_ptr<LazyMenu> lazy_;
    std::shared_ptr<RecentTarget> recentTarget_;
};

TEST_F(MiraboShortcutsTest, StartWritesEveryKeyboardShortcutWhoseItemExists) {
    // "3a" is Control 1 plus Option 2 with the key "a". The other entries each break one
    // condition: a mouse trigger, a missing item, a code without key, a bad code, an empty trigger
    // and an empty path.
    define({def("Edit/Select All", "3a", "selectAll:"), def("File/Open…", "8s", "openDocument:"),
            def("Edit/Copy", "2m3", "copy:"), def("Nowhere/Missing", "8y", "missing:"),
            def("Edit/Paste", "8", "paste:"), def("Edit/Cut", "x1", "cut:"),
            def("Edit/Undo", "", "undo:"), def("", "8u", "")});
    auto shortcuts = MiraboShortcuts::create();

    EXPECT_EQ(keyOf(at("Edit/Select All")), std::make_pair(std::string("a"), kControl | kOption));
    EXPECT_EQ(keyOf(at("File/Open…")), std::make_pair(std::string("s"), kCommand));
    EXPECT_EQ(keyOf(at("Edit/Copy")), std::make_pair(std::string("c"), kCommand))
        << "a mouse trigger is never written";
    EXPECT_EQ(keyOf(at("Edit/Paste")), std::make_pair(std::string(""), kCommand))
        << "the code alone clears the key";
    EXPECT_EQ(keyOf(at("Edit/Cut")), std::make_pair(std::string("x"), kCommand))
        << "a bad code changes nothing";
    EXPECT_EQ(keyOf(at("Edit/Undo")), std::make_pair(std::string("z"), kCommand))
        << "an empty trigger changes nothing";
    // Waiting makes sense only for a usable keyboard trigger with a path. The bad code, the empty
    // trigger, the mouse trigger and the definition without a path are not kept.
    ASSERT_EQ(shortcuts->shortcutsToSet().size(), 1u) << "only the missing item waits";
    EXPECT_EQ(shortcuts->shortcutsToSet()[0]->path(), "Nowhere/Missing");
    // The flag must be off again once the keys have been written.
    EXPECT_FALSE(shortcuts->settingKeys());
}

TEST_F(MiraboShortcutsTest, AShortcutIsTakenAwayFromTheItemThatHadIt) {
    define({def("File/Open…", "8n", "openDocument:")});
    ASSERT_EQ(keyOf(at("File/New")), std::make_pair(std::string("n"), kCommand));
    auto shortcuts = MiraboShortcuts::create();
    EXPECT_EQ(keyOf(at("File/Open…")), std::make_pair(std::string("n"), kCommand));
    // The former owner loses the mask as well as the key. With the key left in place, two items
    // would answer to Command N.
    EXPECT_EQ(keyOf(at("File/New")), std::make_pair(std::string(""), 0u));
    EXPECT_EQ(shortcuts->findShortcut("n", kCommand), at("File/Open…"));
    // Only an exact mask and an exact (case-sensitive) key name an item.
    EXPECT_EQ(shortcuts->findShortcut("N", kCommand), nullptr);
    EXPECT_EQ(shortcuts->findShortcut("n", kCommand | kShift), nullptr);
    // File/New now has exactly this empty key and zero mask, yet a search for them must find
    // nothing, or any item without a shortcut would count as a match.
    EXPECT_EQ(shortcuts->findShortcut("", 0), nullptr);
    // The item stays in its place in its menu.
    EXPECT_EQ(at("File/Open…")->menu()->indexOfItem(at("File/Open…").get()), 1);

    // A deleted definition does not give the key back.
    define({});
    // The new instance is created before the assignment releases the old one, so both exist for a
    // moment while the keys are written.
    shortcuts = MiraboShortcuts::create();
    EXPECT_EQ(keyOf(at("File/New")), std::make_pair(std::string(""), 0u));
}

TEST_F(MiraboShortcutsTest, AnItemOfALazilyFilledMenuGetsItsShortcutWhenAdded) {
    define({def("File/Open Recent/Recent Document", "9r", "openRecent:")});
    auto shortcuts = MiraboShortcuts::create();
    // The menu is still empty because creation does not fill it, so the definition has to wait.
    ASSERT_EQ(shortcuts->shortcutsToSet().size(), 1u);
    // The host fills the menu as it opens; the added item's notification writes the key.
    recent_->update();
    ASSERT_EQ(recent_->numberOfItems(), 1);
    EXPECT_EQ(keyOf(recent_->itemAtIndex(0)),
              std::make_pair(std::string("r"), kControl | kCommand));
    EXPECT_TRUE(shortcuts->shortcutsToSet().empty());
}

TEST_F(MiraboShortcutsTest, ANotificationWhoseIndexNoLongerNamesAnItemIsIgnored) {
    define({def("Nowhere/Missing", "8y", "missing:")});
    auto shortcuts = MiraboShortcuts::create();
    tk::MenuPtr edit = at("Edit")->submenu();
    // One past the last item, far beyond the end, and below zero: the index has to be checked on
    // both sides before it is used to fetch an item.
    for (int index : {edit->numberOfItems(), 99, -1}) {
        SCOPED_TRACE(index);
        tk::NotificationCenter::defaultCenter().postNotification(
            tk::MenuDidChangeItemNotification, edit.get(),
            tk::Value(tk::Dictionary{{"NSMenuItemIndex", tk::Value(index)}}));
        // An ignored notification must not use up the waiting definition either.
        EXPECT_EQ(shortcuts->shortcutsToSet().size(), 1u);
    }
}

TEST_F(MiraboShortcutsTest, AFileWithBadFieldsChangesNoItem) {
    // Wrong types, missing keys, a non-dictionary and a bad code. None may reach a menu item, and
    // the two entries with the valid trigger "8a" lack a usable path.
    tk::Array bad = {
        tk::Value(tk::Dictionary{{"Path", tk::Value(7)}, {"Trigger", tk::Value("8a")}}),
        tk::Value(tk::Dictionary{{"Path", tk::Value("Edit/Copy")}, {"Trigger", tk::Value(8)}}),
        tk::Value(tk::Dictionary{{"Trigger", tk::Value("8a")}}),
        tk::Value("not a definition"),
        tk::Value(tk::Dictionary{{"Path", tk::Value("Edit/Copy")},
                                 {"Trigger", tk::Value("z9")},
                                 {"Selector", tk::Value("copy:")}}),
    };
    define(bad);
    auto shortcuts = MiraboShortcuts::create();
    EXPECT_EQ(keyOf(at("Edit/Copy")), std::make_pair(std::string("c"), kCommand));
    EXPECT_EQ(keyOf(at("Edit/Select All")), std::make_pair(std::string("a"), kCommand));
    EXPECT_TRUE(shortcuts->shortcutsToSet().empty());
    // Select All really has Command A, but as its own key. The damaged "8a" definitions must not
    // claim the event.
    EXPECT_FALSE(shortcuts->handleEvent(*keyDown("a", kCommand)));
}

TEST_F(MiraboShortcutsTest, HandleEventPerformsTheDefinedItem) {
    // The definitions cover the different ways to match. "Renamed/Undo" names a menu that does not
    // exist, so it can be found only through its selector, which just one item uses. "0" with F1
    // has no modifier bits, although the real event carries the function key flag.
    define({def("Edit/Select All", "3a", "selectAll:"),
            def("Edit/Duplicate Line / Selection", "8d", "bold:"),
            def("File/Open…", "0" + kF1, "openDocument:"), def("Edit/Copy", "2m4", "copy:"),
            def("Edit/Paste", "8S", "paste:"), def("Renamed/Undo", "8u", "undo:")});
    auto shortcuts = MiraboShortcuts::create();
    struct Case {
        const char* name;
        tk::EventPtr event;
        bool handled;
        const char* performed;  // "" for none
    };
    // Event button numbers start at zero, so button 3 is the "m4" of the definition for Copy.
    tk::EventData back = mouse(tk::OtherMouseDown, 1, 1, kOption, 3);
    const Case cases[] = {
        {"Control Option A", keyDown("a", kControl | kOption), true, "Select All"},
        {"a title with a slash", keyDown("d", kCommand), true, "Duplicate Line / Selection"},
        {"a function key", keyDown(kF1, tk::FunctionKeyMask), true, "Open…"},
        {"a further mouse button", tk::Event::create(back), true, "Copy"},
        {"Shift and the upper-case letter", keyDown("S", kCommand | kShift), true, "Paste"},
        {"a weak match by the unique action", keyDown("u", kCommand), true, "Undo"},
        {"no definition", keyDown("q", kCommand), false, ""},
        {"the same key with another modifier", keyDown("d", kCommand | kOption), false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The host's record keeps growing over the loop, so each case compares with the length it
        // found at its start.
        std::size_t before = host_->performed().size();
        EXPECT_EQ(shortcuts->handleEvent(*c.event), c.handled);
        if (*c.performed) {
            ASSERT_EQ(host_->performed().size(), before + 1);
            EXPECT_EQ(host_->performed().back(), c.performed);
        } else {
            EXPECT_EQ(host_->performed().size(), before);
        }
    }
}

TEST_F(MiraboShortcutsTest, AMissingItemIsLookedForOnceMoreAfterTheMenusUpdated) {
    define({def("File/Open Recent/Gone", "8g", "gone:"),
            def("File/Open Recent/Recent Document", "8r", "openRecent:")});
    auto shortcuts = MiraboShortcuts::create();
    // Creating the component must not open or update menus; that is left to the first event whose
    // item is missing.
    ASSERT_EQ(lazy_->updates, 0);
    EXPECT_FALSE(shortcuts->handleEvent(*keyDown("g", kCommand)));
    EXPECT_EQ(lazy_->updates, 1) << "the menus updated before giving up";
    EXPECT_TRUE(host_->performed().empty());
    // An item that the update brings is found and performed at once.
    recent_->removeAllItems();
    EXPECT_TRUE(shortcuts->handleEvent(*keyDown("r", kCommand)));
    EXPECT_EQ(recentTarget_->opened, 1);
    // The item's action goes to recentTarget_, so the host itself has nothing to record.
    EXPECT_TRUE(host_->performed().empty());
}

TEST_F(MiraboShortcutsTest, ADisabledItemGetsItsShortcutAgainButIsNotPerformed) {
    define({def("Edit/Copy", "8k", "copy:")});
    auto shortcuts = MiraboShortcuts::create();
    tk::MenuItemPtr copy = at("Edit/Copy");
    // The host has nothing to copy now.
    copy->setTarget(nullptr);
    copy->setAction(tk::sel("nobodyAnswersThis:"));
    copy->setEnabled(false);
    copy->setKeyEquivalent("c");  // changed by the host since
    // The event is not handled because the item is disabled, but its key is still put back from
    // "c" to the defined "k".
    EXPECT_FALSE(shortcuts->handleEvent(*keyDown("k", kCommand)));
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_EQ(keyOf(copy), std::make_pair(std::string("k"), kCommand));
    EXPECT_TRUE(host_->performed().empty());
}

TEST_F(MiraboShortcutsTest, ConfirmingTheEditorWritesNewDefinitions) {
    define({});
    auto shortcuts = MiraboShortcuts::create();
    MiraboSettingPtr s = shortcuts->settings()->addObject();
    s->setPath("Edit/Paste");
    s->setSelector("paste:");
    s->setTrigger("Cp");
    // Adding and filling the definition touches no menu. This call writes the keys: "Cp" is 12,
    // Shift 4 plus Command 8.
    shortcuts->activateSettings();
    EXPECT_EQ(keyOf(at("Edit/Paste")), std::make_pair(std::string("p"), kShift | kCommand));
}

// ------------------------------------------------------------------ through the dispatch

class MiraboShortcutsDispatchTest : public MiraboShortcutsTest {
protected:
    void SetUp() override {
        MiraboShortcutsTest::SetUp();
        tk::Bundle::setSuiteBundle(tk::Bundle::bundleWithPath(MIRABO_BUNDLE_DIR));
        // Clears any shared instance an earlier test left, so that start() builds one that reads
        // this test's definitions.
        Mirabo::resetForTesting();
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the shared instance goes while the bundle and the host are
        // still there.
        Mirabo::resetForTesting();
        tk::Bundle::setSuiteBundle(nullptr);
        MiraboShortcutsTest::TearDown();
    }
    void start() {
        // Loading alone is not enough; the shared instance is expected only after the application
        // has finished launching. Definitions must be written before this.
        Mirabo::load();
        app().finishLaunching();
        ASSERT_TRUE(Mirabo::hasSharedInstance());
        handler_ = tk::make<MiraboMouseHandling>();
        handler_->activate();
        // Drops what the host saw during launch, so later checks see only the events a test posts.
        hb().clearHostEvents();
    }
    std::shared_ptr<MiraboMouseHandling> handler_;
};

TEST_F(MiraboShortcutsDispatchTest, AFiredShortcutGoesNoFurtherAndOthersReachTheHost) {
    define({def("Edit/Select All", "9a", "selectAll:"), def("Edit/Copy", "0m4", "copy:")});
    start();
    struct Case {
        const char* name;
        std::vector<tk::EventData> events;
        std::vector<int> hostSees;
        std::vector<std::string> performed;
    };
    // A fired button press also swallows its own release, so that the host does not get a release
    // without a press. That holds for one release of the same button: in the last case the release
    // of button 4 and the second release of button 3 pass, while the first release of button 3 is
    // held back.
    const Case cases[] = {
        {"a key shortcut is consumed", {key("a", kCommand | kControl)}, {}, {"Select All"}},
        {"a key without definition is passed on", {key("j", kCommand)}, {tk::KeyDown}, {}},
        {"the back button's press and release are both held back",
         {mouse(tk::OtherMouseDown, 5, 5, 0, 3), mouse(tk::OtherMouseUp, 5, 5, 0, 3)},
         {},
         {"Copy"}},
        {"the forward button without definition reaches the host",
         {mouse(tk::OtherMouseDown, 5, 5, 0, 4), mouse(tk::OtherMouseUp, 5, 5, 0, 4)},
         {tk::OtherMouseDown, tk::OtherMouseUp},
         {}},
        {"only the release of the fired button is held back",
         {mouse(tk::OtherMouseDown, 5, 5, 0, 3), mouse(tk::OtherMouseUp, 5, 5, 0, 4),
          mouse(tk::OtherMouseUp, 5, 5, 0, 3), mouse(tk::OtherMouseUp, 5, 5, 0, 3)},
         {tk::OtherMouseUp, tk::OtherMouseUp},
         {"Copy"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hb().clearHostEvents();
        std::size_t before = host_->performed().size();
        for (const auto& e : c.events) {
            hb().post(e);
        }
        // Posted events are only queued, so the loop has to run before the results are read.
        runFor(0.05);
        EXPECT_EQ(hostTypes(), c.hostSees);
        // Takes just the items performed since this case began, as the host's record is not
        // cleared between cases.
        std::vector<std::string> performed(host_->performed().begin() + static_cast<long>(before),
                                           host_->performed().end());
        EXPECT_EQ(performed, c.performed);
    }
}

}  // namespace

namespace {

// Throws its items away and makes fresh ones whenever it is updated, as menus rebuilt on
// every opening do.
class RefillingMenu : public tk::Object {
    TK_OBJECT(RefillingMenu)
public:
    int fills = 0;
};
TK_DEFINE_CLASS(RefillingMenu, "MiraboShortcutsTestRefillingMenu", tk::Object, {
    cls->addMethod(
        "menuNeedsUpdate:",
        [](tk::Object& self, tk::Sel, tk::Args a) -> tk::Value {
            ++static_cast<RefillingMenu&>(self).fills;
            if (auto menu = a.empty() ? nullptr : a[0].object<tk::Menu>()) {
                // Unlike LazyMenu this does not ask whether the menu is empty. An update discards
                // the item that had received the key, so the key must be written again on its
                // successor.
                menu->removeAllItems();
                menu->addItem("Document 1", tk::sel("openDocumentOne:"), "");
            }
            return {};
        },
        "v@:@");
})

TEST_F(MiraboShortcutsTest, AMenuThatRefillsItselfGetsTheShortcutOnItsFreshItem) {
    tk::MenuPtr file = host_->itemAtPath("File")->submenu();
    tk::MenuPtr refill = suitetest::addSubmenu(*file, "Refill");
    auto delegate = tk::make<RefillingMenu>();
    refill->setDelegate(delegate);
    define({def("File/Refill/Document 1", "8j", "openDocumentOne:")});
    auto shortcuts = MiraboShortcuts::create();
    // The menu has not been filled yet, so the definition starts out waiting.
    ASSERT_EQ(shortcuts->shortcutsToSet().size(), 1u);
    refill->update();
    ASSERT_EQ(refill->numberOfItems(), 1);
    EXPECT_EQ(keyOf(refill->itemAtIndex(0)), std::make_pair(std::string("j"), kCommand));
    EXPECT_TRUE(shortcuts->shortcutsToSet().empty());
    // Writing a key changes an item, and if that led to another update, the fresh item would need
    // the key again, without end. The limit allows a few extra fills but not such a loop.
    EXPECT_LT(delegate->fills, 10) << "writing must not keep the menu refilling";
}

}  // namespace
