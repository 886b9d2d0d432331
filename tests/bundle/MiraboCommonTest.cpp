/*
 * Exercises the base class of the suite's components: file names, the merge of the shared global
 * file into an application's list, the editing cycle, the search for menu items and performing
 * them later. Where a test needs definition files it writes them before it creates the component,
 * because creation reads and merges them. From then on the global file's date decides whether a
 * merge looks at it again, so many steps set dates by hand. The menu fixtures build on each other,
 * adding a main menu and then a target for some of its items.
 */
#include "bundle/MiraboCommon.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bundle/MiraboCommonUI.h"
#include "bundle/MiraboGestures.h"
#include "bundle/MiraboMnemonics.h"
#include "bundle/MiraboScripts.h"
#include "bundle/MiraboShortcuts.h"
#include "bundle/MiraboTextSnippets.h"
#include "bundle/MiraboUtils.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"
#include "tests/bundle/ComponentTestSupport.h"

namespace {

using suitetest::addSubmenu;
using suitetest::definitions;
using suitetest::names;
using suitetest::setModificationTime;
using suitetest::writeFile;
using Names = std::vector<std::string>;

// A component that counts its hook calls.
class Probe : public MiraboGestures {
public:
    static std::shared_ptr<Probe> create() { return newComponent<Probe>(); }
    void globalsChanged() override { ++globalsChangedCalls; }
    void activateSettings() override { ++activateCalls; }
    int globalsChangedCalls = 0;
    int activateCalls = 0;
};

// Receives the actions of test menu items.
class Target : public tk::Object {
    TK_OBJECT(Target)
public:
    std::vector<std::string> fired;
};
TK_DEFINE_CLASS(Target, "MiraboCommonTestTarget", tk::Object, {
    cls->addMethod(
        "fire:",
        [](tk::Object& self, tk::Sel, tk::Args a) -> tk::Value {
            // An action sent without a menu item is recorded as "?", so a wrong call shows up in
            // the list instead of being lost.
            auto item = a.empty() ? nullptr : a[0].object<tk::MenuItem>();
            static_cast<Target&>(self).fired.push_back(item ? item->title() : "?");
            return {};
        },
        "v@:@");
})

// A menu delegate that records which menus it was asked to fill.
class MenuDelegate : public tk::Object {
    TK_OBJECT(MenuDelegate)
public:
    std::vector<std::string> updated;
    // Optional; runs after the title has been recorded, so a nested update made in it would add
    // its titles after that of the menu itself.
    std::function<void(tk::Menu&)> onUpdate;
};
TK_DEFINE_CLASS(MenuDelegate, "MiraboCommonTestMenuDelegate", tk::Object, {
    cls->addMethod(
        "menuNeedsUpdate:",
        [](tk::Object& self, tk::Sel, tk::Args a) -> tk::Value {
            auto& d = static_cast<MenuDelegate&>(self);
            if (auto menu = a.empty() ? nullptr : a[0].object<tk::Menu>()) {
                d.updated.push_back(menu->title());
                if (d.onUpdate) {
                    d.onUpdate(*menu);
                }
            }
            return {};
        },
        "v@:@");
})

class MiraboCommonTest : public suitetest::SuiteTest {
protected:
    std::string appFile(const std::string& process = "HeadlessHost") const {
        return settingsFile(process + "Gestures.plist");
    }
    std::string globalFile() const { return settingsFile("MiraboGestures.plist"); }
    // Reads the file afresh from disk, so a test sees what was written and not the component's
    // list in memory.
    Names namesInFile(const std::string& path) const { return names(MiraboSettings(path, false)); }
};

// --- names, files and hooks -----------------------------------------------------------------

TEST_F(MiraboCommonTest, EachComponentHasItsNameFilesAndEditor) {
    // Shows up only in the application's own file: TextEditGestures.plist beside the shared
    // MiraboGestures.plist.
    hb().setProcessName("TextEdit");
    struct Case {
        std::function<std::shared_ptr<MiraboCommon>()> make;
        std::string componentName;
        std::string className;
        std::string editorClassName;
    };
    // Functions instead of finished components, so each one is created inside its own trace. The
    // two that are made for a menu are given none.
    const Case cases[] = {
        {[] { return MiraboGestures::create(); }, "Gestures", "MiraboGestures", "MiraboGesturesUI"},
        {[] { return MiraboMnemonics::create(); }, "Mnemonics", "MiraboMnemonics",
         "MiraboMnemonicsUI"},
        {[] { return MiraboShortcuts::create(); }, "Shortcuts", "MiraboShortcuts",
         "MiraboShortcutsUI"},
        {[] { return MiraboTextSnippets::initForMenu(nullptr); }, "TextSnippets",
         "MiraboTextSnippets", "MiraboTextSnippetsUI"},
        {[] { return MiraboScripts::initForMenu(nullptr); }, "Scripts", "MiraboScripts",
         "MiraboScriptsUI"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.className);
        auto component = c.make();
        EXPECT_EQ(component->componentName(), c.componentName);
        EXPECT_EQ(component->getClass()->name(), c.className);
        EXPECT_TRUE(component->isKindOfClass(MiraboCommon::staticClass()));
        EXPECT_EQ(component->globalSettingsFileName(),
                  settingsFile("Mirabo" + c.componentName + ".plist"));
        EXPECT_EQ(component->appSpecificSettingsFileName(),
                  settingsFile("TextEdit" + c.componentName + ".plist"));
        auto editor = component->uiClass()(component->settings(), component);
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->getClass()->name(), c.editorClassName);
        EXPECT_TRUE(editor->isKindOfClass(MiraboCommonUI::staticClass()));
        EXPECT_EQ(editor->delegate(), component);
    }
    // The named components replace the hooks that log a complaint in the base class, so creating
    // them and their editors leaves the log empty.
    EXPECT_TRUE(logged().empty()) << logged().front();
}

TEST_F(MiraboCommonTest, TheBaseHooksLogAndGoOn) {
    auto base = MiraboCommon::newComponent<MiraboCommon>();
    EXPECT_TRUE(loggedContains("Subclass must implement componentName method"));
    // Creation has already logged at least once, so the count starts here and one more call has to
    // add exactly one line.
    const std::size_t before = logged().size();
    EXPECT_EQ(base->componentName(), "");
    EXPECT_EQ(logged().size(), before + 1) << "logged on every use";
    EXPECT_EQ(base->globalSettingsFileName(), settingsFile("Mirabo.plist"));
    EXPECT_EQ(base->appSpecificSettingsFileName(), settingsFile("HeadlessHost.plist"));

    // The base editor's panel comes from the suite's bundle.
    tk::Bundle::setSuiteBundle(tk::Bundle::bundleWithPath(MIRABO_BUNDLE_DIR));
    base->showPanel();
    // Put back right after the panel was loaded, so the bundle does not stay set for later tests.
    tk::Bundle::setSuiteBundle(nullptr);
    EXPECT_TRUE(loggedContains("Subclass must implement 'uiClass' method"));
    ASSERT_TRUE(base->ui());
    EXPECT_EQ(base->ui()->getClass()->name(), "MiraboCommonUI");
    EXPECT_TRUE(base->ui()->isVisible());
}

// --- the merge rule -------------------------------------------------------------------------

TEST_F(MiraboCommonTest, InitReadsTheApplicationFileAndMergesTheGlobalOne) {
    // g1 is in both files and stays where it is, g2 is missing from the global file and goes, g3
    // is new and is appended at the end. The local a and b keep their order.
    writeFile(appFile(), tk::Value(definitions({"a", "g1*", "g2*", "b"})));
    // The global file says "g1" is not global: every definition read from it is.
    writeFile(globalFile(), tk::Value(definitions({"g1", "g3*"})));
    auto probe = Probe::create();
    EXPECT_EQ(names(*probe->settings()), (Names{"a", "g1*", "b", "g3*"}));
    EXPECT_TRUE(probe->settings()->globalChanged()) << "g2 was deleted elsewhere";
    EXPECT_EQ(probe->activateCalls, 0);
    EXPECT_EQ(probe->globalsChangedCalls, 0);
    EXPECT_EQ(probe->timeStamp(), tk::FileManager::defaultManager().modificationDate(globalFile()));
}

TEST_F(MiraboCommonTest, WithoutFilesTheListIsEmptyAndNothingIsWritten) {
    auto probe = Probe::create();
    EXPECT_EQ(probe->settings()->count(), 0u);
    EXPECT_FALSE(probe->timeStamp());
    EXPECT_TRUE(tk::FileManager::defaultManager().contentsOfDirectory(settingsDir()).empty());
}

// One merge: the list at the start, what then happens to the global file, and the outcome. The
// names serve as test names too, so they have to be made of letters and digits.
struct MergeCase {
    const char* name;
    Names app;                        // the merged list at start
    std::optional<tk::Value> global;  // the file afterwards (data: raw bytes); nullopt: deleted
    bool sameDate;                    // the file's date did not change
    Names expected;
    // What mixinGlobals returns: true when definitions were added. A removal alone gives false and
    // shows in globalChanged instead.
    bool result;
    // True after the merge has taken a global definition out of the list, which makes the next
    // save write the global file too.
    bool globalChanged;
};

class MiraboCommonMergeRuleTest : public MiraboCommonTest,
                                  public ::testing::WithParamInterface<MergeCase> {};

TEST_P(MiraboCommonMergeRuleTest, MakesTheListAgreeWithTheGlobalFile) {
    const MergeCase& c = GetParam();
    // The global file at the start holds just the starred names of the list, so the merge at
    // creation has nothing to add or remove and the list begins exactly as the case gives it.
    tk::Array globals;
    for (const tk::Value& d : definitions(c.app)) {
        if (d["isGlobal"].boolValue()) {
            globals.push_back(d);
        }
    }
    writeFile(appFile(), tk::Value(definitions(c.app)));
    writeFile(globalFile(), tk::Value(globals));
    setModificationTime(globalFile(), 1'000'000'000);
    auto probe = Probe::create();
    ASSERT_EQ(names(*probe->settings()), c.app);
    ASSERT_FALSE(probe->settings()->globalChanged());
    auto first = probe->settings()->objectAtIndex(0);

    // Data stands for raw bytes here and has to be caught before the next branch, which would
    // write it as a property list.
    if (c.global && c.global->type() == tk::Value::Type::Data) {
        const tk::Data& bytes = c.global->dataValue();
        suitetest::writeBytes(globalFile(), std::string(bytes.begin(), bytes.end()));
        setModificationTime(globalFile(), 1'000'000'100);
    } else if (c.global) {
        writeFile(globalFile(), *c.global);
        // A date 100 seconds later makes the file count as changed; the same date must keep the
        // merge from reading it, although its content now differs.
        setModificationTime(globalFile(), c.sameDate ? 1'000'000'000 : 1'000'000'100);
    } else {
        std::filesystem::remove(globalFile());
    }
    EXPECT_EQ(probe->mixinGlobals(), c.result);
    EXPECT_EQ(names(*probe->settings()), c.expected);
    EXPECT_EQ(probe->settings()->globalChanged(), c.globalChanged);
    // Applies only where the first definition survived. In DeletedFileRemovesEveryGlobal that is
    // the local a, in AddedAndDeleted the global g1.
    if (!c.expected.empty() && c.expected.front() == c.app.front()) {
        EXPECT_EQ(probe->settings()->objectAtIndex(0), first) << "kept its own object";
    }
    // Merging the same file again finds nothing new.
    EXPECT_FALSE(probe->mixinGlobals());
    EXPECT_EQ(names(*probe->settings()), c.expected);
}

// A definition file cut off in the middle of a write.
const std::string& garbage() {
    // One static string behind a reference: the case that uses it takes begin() and end() from two
    // separate calls, and both have to point into the same string.
    static const std::string text =
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><dict><key>Pa";
    return text;
}

// Only global definitions are compared, so an equal trigger alone is no match: in
// LocalDefinitionsAreNeverTouched the local x stays and the global x is appended next to it. A
// definition from the file counts as global whatever its flag says, so g2 and g1 without a star
// still match. New ones go to the end in the file's order, as g0 and g3 do. A file that cannot be
// used, be it cut off or not an array, leaves the list alone, while a deleted file takes every
// global definition out.
INSTANTIATE_TEST_SUITE_P(
    Cases, MiraboCommonMergeRuleTest,
    ::testing::Values(MergeCase{"UnchangedDateIsNotRead",
                                {"a", "g1*", "g2*"},
                                tk::Value(definitions({"g9*"})),
                                true,
                                {"a", "g1*", "g2*"},
                                false,
                                false},
                      MergeCase{"AddedElsewhereIsAppended",
                                {"a", "g1*", "b"},
                                tk::Value(definitions({"g0*", "g1*", "g3*"})),
                                false,
                                {"a", "g1*", "b", "g0*", "g3*"},
                                true,
                                false},
                      MergeCase{"DeletedElsewhereIsRemoved",
                                {"a", "g1*", "g2*", "b"},
                                tk::Value(definitions({"g1*"})),
                                false,
                                {"a", "g1*", "b"},
                                false,
                                true},
                      MergeCase{"AddedAndDeleted",
                                {"g1*", "a", "g2*"},
                                tk::Value(definitions({"g1*", "g4*"})),
                                false,
                                {"g1*", "a", "g4*"},
                                true,
                                true},
                      MergeCase{"DeletedFileRemovesEveryGlobal",
                                {"a", "g1*", "b", "g2*"},
                                std::nullopt,
                                false,
                                {"a", "b"},
                                false,
                                true},
                      MergeCase{"GlobalInFileWithFalseFlagStillMatches",
                                {"a", "g1*", "g2*"},
                                tk::Value(definitions({"g2", "g1"})),
                                false,
                                {"a", "g1*", "g2*"},
                                false,
                                false},
                      MergeCase{"OwnOrderIsKept",
                                {"g1*", "a", "g2*"},
                                tk::Value(definitions({"g2*", "g1*"})),
                                false,
                                {"g1*", "a", "g2*"},
                                false,
                                false},
                      MergeCase{"LocalDefinitionsAreNeverTouched",
                                {"x", "a"},
                                tk::Value(definitions({"x*"})),
                                false,
                                {"x", "a", "x*"},
                                true,
                                false},
                      MergeCase{"UnreadableFileKeepsTheGlobals",
                                {"a", "g1*"},
                                tk::Value(tk::Data(garbage().begin(), garbage().end())),
                                false,
                                {"a", "g1*"},
                                false,
                                false},
                      MergeCase{"NonArrayFileKeepsTheGlobals",
                                {"g1*", "a"},
                                tk::Value(tk::Dictionary{{"Trigger", tk::Value("g1")}}),
                                false,
                                {"g1*", "a"},
                                false,
                                false}),
    [](const ::testing::TestParamInfo<MergeCase>& info) { return std::string(info.param.name); });

TEST_F(MiraboCommonTest, AnUnchangedGlobalFileIsNotEvenParsed) {
    writeFile(globalFile(), tk::Value(definitions({"g1*"})));
    auto probe = Probe::create();
    ASSERT_EQ(names(*probe->settings()), (Names{"g1*"}));
    auto stamp = probe->timeStamp();
    ASSERT_TRUE(stamp);
    // Taken to the nanosecond, since a date restored only to the second could differ from the
    // remembered one and cause a read.
    const auto date = tk::FileManager::defaultManager().modificationDate(globalFile());

    // Replace the content with garbage but put the old date back: a merge that parsed the
    // file would drop "g1" and one that trusted the date changes nothing.
    suitetest::writeBytes(globalFile(), garbage());
    suitetest::setModificationDate(globalFile(), *date);
    probe->checkGlobals();
    EXPECT_EQ(names(*probe->settings()), (Names{"g1*"}));
    EXPECT_EQ(probe->timeStamp(), stamp);
    EXPECT_FALSE(probe->settings()->globalChanged());
}

TEST_F(MiraboCommonTest, CheckGlobalsTellsTheComponentAndTheOpenEditorOnlyAboutAdditions) {
    writeFile(globalFile(), tk::Value(definitions({"g1*"})));
    setModificationTime(globalFile(), 1'000'000'000);
    auto probe = Probe::create();
    probe->showPanel();
    auto editor = probe->ui();
    ASSERT_TRUE(editor);
    const int shown = editor->displayCount();

    writeFile(globalFile(), tk::Value(definitions({"g1*", "g2*"})));
    // Each write gets a later date of its own; with equal dates checkGlobals would skip the file.
    setModificationTime(globalFile(), 1'000'000'100);
    probe->checkGlobals();
    EXPECT_EQ(probe->globalsChangedCalls, 1);
    EXPECT_EQ(editor->displayCount(), shown + 1);
    EXPECT_EQ(editor->displayedCount(), 2u) << "the editor shows the new definition at once";

    // Only a removal: neither the hook nor the editor hear of it.
    writeFile(globalFile(), tk::Value(definitions({"g2*"})));
    setModificationTime(globalFile(), 1'000'000'200);
    probe->checkGlobals();
    EXPECT_EQ(names(*probe->settings()), (Names{"g2*"}));
    EXPECT_EQ(probe->globalsChangedCalls, 1);
    EXPECT_EQ(editor->displayCount(), shown + 1);

    std::filesystem::remove(globalFile());
    probe->checkGlobals();
    EXPECT_TRUE(names(*probe->settings()).empty());
    EXPECT_EQ(probe->globalsChangedCalls, 1);
}

// Two host applications share one global file; each has its own per-application file.
TEST_F(MiraboCommonTest, TwoApplicationsSeeEachOthersGlobalDefinitions) {
    // One process plays both applications. The process name picks the per-application file, so it
    // is switched before each one's turn, for creation as well as for saving.
    hb().setProcessName("Alpha");
    auto alpha = Probe::create();
    hb().setProcessName("Beta");
    auto beta = Probe::create();

    // Alpha defines a global gesture and a local one.
    hb().setProcessName("Alpha");
    alpha->showPanel();
    alpha->settings()->addObject();
    alpha->settings()->setObject(tk::Value("ru"), "Trigger", 0);
    // The flag makes this row part of both files on confirming, while the local one lands in
    // Alpha's file alone.
    alpha->settings()->setObject(tk::Value(true), "isGlobal", 0);
    alpha->settings()->addObject()->setTrigger("local");
    alpha->ui()->confirm();
    EXPECT_EQ(namesInFile(appFile("Alpha")), (Names{"ru*", "local"}));
    EXPECT_EQ(namesInFile(globalFile()), (Names{"ru*"}));
    setModificationTime(globalFile(), 1'000'000'000);

    // Beta becomes active and picks it up.
    hb().setProcessName("Beta");
    beta->checkGlobals();
    EXPECT_EQ(names(*beta->settings()), (Names{"ru*"}));
    EXPECT_EQ(beta->globalsChangedCalls, 1);
    EXPECT_FALSE(std::filesystem::exists(appFile("Beta"))) << "merging writes nothing";

    // Beta deletes it; its save rewrites the global file.
    beta->showPanel();
    // Row 0 is ru, the only definition Beta has. The global file is then written as an empty list
    // and not deleted.
    beta->settings()->removeObjectAtIndex(0);
    beta->settings()->addObject()->setTrigger("mine");
    beta->ui()->confirm();
    EXPECT_EQ(namesInFile(appFile("Beta")), (Names{"mine"}));
    EXPECT_EQ(namesInFile(globalFile()), Names{});
    // Serves as a marker too: the last check sees that this date is gone and so that Alpha has
    // rewritten the file.
    setModificationTime(globalFile(), 1'000'000'100);

    // Alpha becomes active: the definition is gone, and Alpha's next save rewrites both files.
    hb().setProcessName("Alpha");
    alpha->checkGlobals();
    EXPECT_EQ(names(*alpha->settings()), (Names{"local"}));
    EXPECT_EQ(alpha->globalsChangedCalls, 0);
    // Left by the removal, this flag is what makes the save below write the global file although
    // nobody edited a global definition in Alpha.
    EXPECT_TRUE(alpha->settings()->globalChanged());
    alpha->save();
    EXPECT_FALSE(alpha->settings()->globalChanged());
    EXPECT_EQ(namesInFile(appFile("Alpha")), (Names{"local"}));
    EXPECT_NE(tk::FileManager::defaultManager().modificationDate(globalFile())->secondsSince1970(),
              1'000'000'100.0);
}

// --- the editing cycle ----------------------------------------------------------------------

TEST_F(MiraboCommonTest, ClosingWithoutConfirmingRestoresTheList) {
    writeFile(appFile(), tk::Value(definitions({"a", "g*"})));
    writeFile(globalFile(), tk::Value(definitions({"g*"})));
    auto probe = Probe::create();
    probe->showPanel();
    // Weak, so the test does not keep the editor alive and can see at the end when it goes away.
    std::weak_ptr<MiraboCommonUI> editor = probe->ui();
    ASSERT_TRUE(probe->settings()->hasBackup());
    // Row 1 is the global g. With row 0 removed as well, the edited list is down to one
    // definition, and closing has to bring back both.
    probe->settings()->setObject(tk::Value("changed"), "Trigger", 1);
    // Showing again only brings the editor forward: no new backup of the edited list.
    probe->showPanel();
    EXPECT_EQ(probe->ui(), editor.lock());
    probe->settings()->removeObjectAtIndex(0);
    EXPECT_EQ(names(*probe->settings()), (Names{"changed*"}));

    probe->ui()->close();
    EXPECT_EQ(probe->ui(), nullptr);
    EXPECT_EQ(names(*probe->settings()), (Names{"a", "g*"}));
    EXPECT_FALSE(probe->settings()->globalChanged());
    EXPECT_EQ(probe->activateCalls, 0);
    EXPECT_EQ(namesInFile(appFile()), (Names{"a", "g*"})) << "nothing written";
    // The editor lives until the current event is over.
    EXPECT_FALSE(editor.expired());
    // The short run lets the loop go on past the current event, after which nothing holds the
    // editor any more.
    runFor(0.01);
    EXPECT_TRUE(editor.expired());
}

TEST_F(MiraboCommonTest, ConfirmingWritesActivatesAndKeepsTheEdits) {
    writeFile(appFile(), tk::Value(definitions({"a", "g*"})));
    writeFile(globalFile(), tk::Value(definitions({"g*"})));
    // An edit and the content both files must have afterwards. Row 0 is the local a, row 1 the
    // global g.
    struct Case {
        const char* name;
        std::function<void(MiraboSettings&)> edit;
        Names app;
        Names global;
    };
    const Case cases[] = {
        {"local edit leaves the global file",
         [](MiraboSettings& s) { s.setObject(tk::Value("b"), "Trigger", 0); },
         {"b", "g*"},
         {"g*"}},
        {"global edit rewrites it",
         [](MiraboSettings& s) { s.setObject(tk::Value("h"), "Trigger", 1); },
         {"a", "h*"},
         {"h*"}},
        {"made local",
         [](MiraboSettings& s) { s.setObject(tk::Value(false), "isGlobal", 1); },
         {"a", "g"},
         Names{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(appFile(), tk::Value(definitions({"a", "g*"})));
        writeFile(globalFile(), tk::Value(definitions({"g*"})));
        // A marker that only a rewrite of the global file removes.
        setModificationTime(globalFile(), 1'000'000'000);
        auto probe = Probe::create();
        probe->showPanel();
        c.edit(*probe->settings());
        probe->ui()->confirm();
        EXPECT_EQ(probe->ui(), nullptr);
        EXPECT_EQ(probe->activateCalls, 1);
        EXPECT_FALSE(probe->settings()->hasBackup());
        EXPECT_FALSE(probe->settings()->globalChanged());
        EXPECT_EQ(names(*probe->settings()), c.app) << "the close after confirming reverts nothing";
        EXPECT_EQ(namesInFile(appFile()), c.app);
        EXPECT_EQ(names(MiraboSettings(globalFile(), true)), c.global);
        const bool rewritten =
            tk::FileManager::defaultManager().modificationDate(globalFile())->secondsSince1970() !=
            1'000'000'000.0;
        // Only the first case leaves the global list as g alone, and only there the marker date
        // must survive. Both cases that touch g must have replaced it, even the one that leaves
        // the global file without definitions.
        EXPECT_EQ(rewritten, c.global != Names{"g*"});
    }
}

TEST_F(MiraboCommonTest, AFailedSaveIsLoggedAndKeepsTheGlobalFlag) {
    auto probe = Probe::create();
    probe->settings()->addObject()->setIsGlobal(true);
    // Set by hand so that save has a reason to write the global file too; the check at the end is
    // that a failed write does not clear it.
    probe->settings()->setGlobalChanged(true);
    // The settings folder cannot be made where home is a regular file.
    std::filesystem::remove_all(home());
    std::ofstream(home()) << "not a folder";
    probe->save();
    EXPECT_TRUE(loggedContains("Failed to write '" + home() +
                               "/Library/Application Support/Mirabo/HeadlessHostGestures.plist'!"));
    // The last line being about the global file shows that save goes on to it after the first
    // write has failed.
    EXPECT_EQ(logged().back(), "Failed to write '" + home() +
                                   "/Library/Application Support/Mirabo/MiraboGestures.plist'!");
    EXPECT_TRUE(probe->settings()->globalChanged()) << "the next save tries the global file again";
    EXPECT_EQ(probe->settings()->count(), 1u);
}

// --- finding ----------------------------------------------------------------------------------

TEST_F(MiraboCommonTest, FindTriggerTakesTheFirstExactMatch) {
    // ru occurs twice, as row 0 and as the global row 3; the earlier one wins. Ru differs only in
    // case and is a definition of its own.
    writeFile(appFile(), tk::Value(definitions({"ru", "Ru", "ld", "ru*"})));
    auto probe = Probe::create();
    struct Case {
        std::string trigger;
        std::optional<std::size_t> index;
    };
    const Case cases[] = {{"ru", 0},           {"Ru", 1},         {"ld", 2}, {"RU", std::nullopt},
                          {"r", std::nullopt}, {"", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trigger);
        auto found = probe->findTrigger(c.trigger);
        EXPECT_EQ(found, c.index ? probe->settings()->objectAtIndex(*c.index) : nullptr);
    }
}

// A main menu made for the search: titles and actions are chosen so that a path can be exact or
// lost and an action unique or shared. It is set before the component is created.
class MiraboCommonMenuSearchTest : public MiraboCommonTest {
protected:
    void SetUp() override {
        MiraboCommonTest::SetUp();
        bar_ = tk::Menu::create("MainMenu");
        auto app = addSubmenu(*bar_, "HeadlessHost");
        app->addItem("About", tk::sel("orderFrontStandardAboutPanel:"), "");
        // An item without an action. Together with the separator in Edit there are two, so an
        // empty selector does not single one out.
        app->addItem(tk::MenuItem::separatorItem());
        app->addItem("Quit", tk::sel("terminate:"), "q");
        auto edit = addSubmenu(*bar_, "Edit");
        edit->addItem("Undo", tk::sel("undo:"), "z");
        edit->addItem(tk::MenuItem::separatorItem());
        edit->addItem("Copy", tk::sel("copy:"), "c");
        edit->addItem("Paste", tk::sel("paste:"), "v");
        // The slash in the title looks like a step between menus, so a search that split the path
        // at slashes would miss this item.
        edit->addItem("Duplicate Line / Selection", tk::sel("duplicate:"), "");
        auto find = addSubmenu(*edit, "Find");
        // addSubmenu appends, so the last item is the one that opens Find. The action gives a
        // selector search the chance to hit it, which must not happen because items with a submenu
        // are no results.
        edit->itemAtIndex(edit->numberOfItems() - 1)->setAction(tk::sel("submenuAction:"));
        find->addItem("Find…", tk::sel("performFindPanelAction:"), "f");
        // Shares its action with the item above, so the selector alone cannot decide between the
        // two.
        find->addItem("Find Next", tk::sel("performFindPanelAction:"), "g");
        auto window = addSubmenu(*bar_, "Window");
        window->addItem("Minimize", tk::sel("performMiniaturize:"), "m");
        window->addItem("Zoom", tk::sel("performZoom:"), "");
        app_ = app;
        tk::App().setMainMenu(bar_);
        probe_ = Probe::create();
    }
    tk::MenuItemPtr find(const std::string& path, const std::string& selector) {
        auto s = MiraboSetting::newSetting();
        s->setPath(path);
        s->setSelector(selector);
        return probe_->findMenuItem(*s);
    }
    tk::MenuPtr bar_, app_;
    std::shared_ptr<Probe> probe_;
};

TEST_F(MiraboCommonMenuSearchTest, ExactPathElseTheOneLeafWithTheAction) {
    struct Case {
        const char* name;
        std::string path, selector;
        std::string expected;  // the found item's path; "" for none
    };
    // The path wins over an action that points elsewhere: Edit/Copy with paste: still gives Copy.
    // If no path fits, the action decides, but only where exactly one item without a submenu has
    // it: copy: turns the lost Edit/Kopieren into Edit/Copy, while performFindPanelAction: fits
    // two items and finds nothing. Window/Zoom with copy: shows that the search must not stop at
    // Copy, which comes earlier in the bar.
    const Case cases[] = {
        {"empty path and selector", "", "", ""},
        {"exact path", "Edit/Copy", "copy:", "Edit/Copy"},
        {"exact path with another action", "Edit/Copy", "paste:", "Edit/Copy"},
        {"only a selector", "", "undo:", "Edit/Undo"},
        {"lost path, unique action", "Edit/Kopieren", "copy:", "Edit/Copy"},
        {"lost path, shared action", "Edit/Find/Gone", "performFindPanelAction:", ""},
        {"exact path among shared actions", "Edit/Find/Find Next",
         "performFindPanelAction:", "Edit/Find/Find Next"},
        {"exact path in a later menu beats an earlier weak match", "Window/Zoom",
         "copy:", "Window/Zoom"},
        {"empty selector with two separators around", "Nowhere", "", ""},
        {"a submenu's title is never a result", "Edit/Find", "submenuAction:", ""},
        {"paths are case-sensitive", "edit/copy", "", ""},
        {"a title with a slash", "Edit/Duplicate Line / Selection", "",
         "Edit/Duplicate Line / Selection"},
        {"unknown action, lost path", "Edit/Gone", "gone:", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tk::MenuItemPtr found = find(c.path, c.selector);
        EXPECT_EQ(found ? MiraboUtils::menuItemPathFor(*found) : "", c.expected);
        if (found) {
            EXPECT_FALSE(found->hasSubmenu());
        }
    }
}

TEST_F(MiraboCommonMenuSearchTest, OneActionlessLeafIsFoundByTheEmptySelectorUntilThereAreTwo) {
    app_->removeItemAtIndex(1);  // one separator left, in Edit
    // The path has to be filled for the search to run at all; Nowhere matches no item, so the
    // separator is found through its missing action.
    tk::MenuItemPtr found = find("Nowhere", "");
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->isSeparatorItem());
    // A second item without an action makes the match ambiguous, and the result is none instead of
    // the first.
    app_->addItem(tk::MenuItem::separatorItem());
    EXPECT_EQ(find("Nowhere", ""), nullptr);
}

TEST_F(MiraboCommonMenuSearchTest, AnEmptyDefinitionDoesNotSearch) {
    ASSERT_EQ(find("Edit/Gone", "copy:")->title(), "Copy");
    // The search leaves the item found by its action behind in the component. Filling it first is
    // what makes the untouched state below visible.
    ASSERT_EQ(probe_->weakMatch()->title(), "Copy");
    EXPECT_EQ(find("", ""), nullptr);
    EXPECT_EQ(probe_->weakMatch()->title(), "Copy") << "the last search's state is untouched";
}

TEST_F(MiraboCommonMenuSearchTest, NoMainMenuFindsNothing) {
    tk::App().setMainMenu(nullptr);
    EXPECT_EQ(find("Edit/Copy", "copy:"), nullptr);
}

// --- refreshing menus -------------------------------------------------------------------------

TEST_F(MiraboCommonMenuSearchTest, UpdateMenuAsksEveryDelegateAndFollowsWhatTheyAdd) {
    auto delegate = tk::make<MenuDelegate>();
    bar_->setDelegate(delegate);
    auto edit = bar_->itemAtIndex(1)->submenu();
    auto recent = tk::Menu::create("Open Recent");
    recent->setDelegate(delegate);
    auto window = bar_->itemAtIndex(2)->submenu();
    window->setDelegate(delegate);
    edit->setDelegate(delegate);
    // The Edit menu fills itself lazily with a submenu that has a delegate of its own; the
    // nested call of updateMenu must not run inside the running one.
    delegate->onUpdate = [&](tk::Menu& menu) {
        // Adds the item once only. Without the check for the title every update would append
        // another Open Recent.
        if (&menu == edit.get() && !edit->itemWithTitle("Open Recent")) {
            auto item = tk::MenuItem::create("Open Recent");
            item->setSubmenu(recent);
            edit->addItem(item);
            probe_->updateMenu();
        }
    };
    probe_->updateMenu();
    // Each menu is asked before its submenus, and Open Recent comes up although it was added while
    // Edit was being filled. A nested run would have brought titles in twice.
    EXPECT_EQ(delegate->updated, (Names{"MainMenu", "Edit", "Open Recent", "Window"}));
    EXPECT_FALSE(probe_->updatingMenu());

    delegate->updated.clear();
    // Shows that the first run has cleared its guard; a guard left on would turn this call away.
    probe_->updateMenu();
    EXPECT_EQ(delegate->updated, (Names{"MainMenu", "Edit", "Open Recent", "Window"}));
}

// --- performing later ---------------------------------------------------------------------------

class MiraboCommonExecuteLaterTest : public MiraboCommonMenuSearchTest {
protected:
    void SetUp() override {
        MiraboCommonMenuSearchTest::SetUp();
        target_ = tk::make<Target>();
        window_ = bar_->itemAtIndex(2)->submenu();
        for (int i = 0; i < window_->numberOfItems(); ++i) {
            window_->itemAtIndex(i)->setAction(tk::sel("fire:"));
            window_->itemAtIndex(i)->setTarget(target_);
        }
    }
    std::shared_ptr<Target> target_;
    tk::MenuPtr window_;
};

TEST_F(MiraboCommonExecuteLaterTest, RunsOnlyAfterTheCurrentEventOnTheNextPass) {
    auto zoom = window_->itemWithTitle("Zoom");
    std::vector<std::string> duringEvent;
    hb().setHostEventHandler([&](const tk::Event&) {
        probe_->executeMenuItemLater(zoom);
        // A copy taken right after the request, still inside the event; had the item run at once,
        // its title would be in here.
        duringEvent = target_->fired;
    });
    hb().post(mouse(tk::LeftMouseDown, 10, 10));
    // One pass: the event is taken and dispatched.
    tk::App().runOnce(now() + 1, tk::DefaultRunLoopMode);
    ASSERT_EQ(hb().hostEvents().size(), 1u);
    EXPECT_TRUE(duringEvent.empty());
    EXPECT_TRUE(target_->fired.empty()) << "not before the event has returned";
    // The request waits as a timer that is due right away, in the default mode and not in the
    // modal one, so a modal panel holds it back.
    EXPECT_EQ(tk::RunLoop::current().nextFireDate(tk::DefaultRunLoopMode), now());
    EXPECT_EQ(tk::RunLoop::current().nextFireDate(tk::ModalPanelRunLoopMode), tk::DistantFuture);

    const double before = now();
    hb().setHostEventHandler(nullptr);
    runFor(0.5);
    EXPECT_EQ(target_->fired, (Names{"Zoom"}));
    EXPECT_EQ(tk::RunLoop::current().nextFireDate(tk::DefaultRunLoopMode), tk::DistantFuture);
    EXPECT_GE(now(), before);
}

TEST_F(MiraboCommonExecuteLaterTest, FindsTheItemWhereItIsWhenTheTimerFires) {
    struct Case {
        const char* name;
        std::function<void(const tk::MenuItemPtr&)> meanwhile;
        Names fired;
    };
    // The cases share one menu and their order counts: the last one takes Zoom out, and after it
    // the lookup of Zoom would fail. In the second case the new item moves Zoom from row 1 to row
    // 2, so performing by the remembered row would record Minimize, which has the same action and
    // target.
    const Case cases[] = {
        {"in place", [](const tk::MenuItemPtr&) {}, {"Zoom"}},
        {"moved down",
         [this](const tk::MenuItemPtr&) {
             window_->insertItem(tk::MenuItem::create("Bring All to Front", tk::sel("other:")), 0);
         },
         {"Zoom"}},
        {"removed", [this](const tk::MenuItemPtr& item) { window_->removeItem(item); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        target_->fired.clear();
        auto zoom = window_->itemWithTitle("Zoom");
        ASSERT_TRUE(zoom);
        probe_->executeMenuItemLater(zoom);
        c.meanwhile(zoom);
        runFor(0.1);
        EXPECT_EQ(target_->fired, c.fired);
    }
}

}  // namespace
