#include "bundle/MiraboShortcutsUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bundle/MiraboShortcutFormatter.h"
#include "bundle/MiraboShortcuts.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/Alert.h"
#include "platform/ui/TextFieldCell.h"
#include "tests/bundle/MiraboEditorTestSupport.h"

namespace {

using Names = std::vector<std::string>;
constexpr std::uint32_t kControl = tk::ControlKeyMask;
constexpr std::uint32_t kOption = tk::AlternateKeyMask;
constexpr std::uint32_t kShift = tk::ShiftKeyMask;
constexpr std::uint32_t kCommand = tk::CommandKeyMask;
const std::string kF5 = "\xEF\x9C\x88";             // U+F708
const std::string kForwardDelete = "\xEF\x9C\xA8";  // U+F728

// The shortcut editor over the host's shortcuts file, opened as the component opens it.
class MiraboShortcutsUITest : public suitetest::EditorTest {
protected:
    std::string appFile() const { return settingsFile("HeadlessHostShortcuts.plist"); }

    std::shared_ptr<MiraboShortcutsUI> open(const tk::Array& definitions) {
        suitetest::writeFile(appFile(), tk::Value(definitions));
        component_ = MiraboShortcuts::create();
        component_->showPanel();
        auto editor = std::dynamic_pointer_cast<MiraboShortcutsUI>(component_->ui());
        if (editor) {
            editor->tableView()->selectRow(0, tk::SelectionExtension::Replace);
        }
        return editor;
    }
    static tk::Array rows(const Names& paths) {
        tk::Array array;
        for (const auto& path : paths) {
            array.push_back(suitetest::definition(path, "", "", false));
        }
        return array;
    }
    Names triggers() const {
        Names result;
        for (const auto& s : *component_->settings()->array()) {
            result.push_back(s->trigger());
        }
        return result;
    }
    // The triggers in the host's file.
    Names fileTriggers() const {
        Names result;
        auto read = tk::readPropertyListFile(appFile());
        if (!read.value) {
            return {"unreadable"};
        }
        for (const auto& d : read.value->arrayValue()) {
            result.push_back(d.dictionaryValue().count("Trigger")
                                 ? d.dictionaryValue().at("Trigger").stringValue()
                                 : "?");
        }
        return result;
    }
    // A key press as it reaches the table of the key window.
    bool press(const MiraboShortcutsUI& editor, const std::string& chars, std::uint32_t flags,
               bool repeat = false) {
        tk::EventData d = key(chars, flags);
        d.isARepeat = repeat;
        return editor.tableView()->performKeyEquivalent(*tk::Event::create(d));
    }

    std::shared_ptr<MiraboShortcuts> component_;
};

TEST_F(MiraboShortcutsUITest, TheComponentOpensThisEditorWithItsFormatterAndTitles) {
    auto editor = open(rows({"Edit/Copy"}));
    ASSERT_TRUE(editor && editor->panel() && editor->triggerTC());
    EXPECT_EQ(editor->panel()->title(), "Define Menu Shortcuts");
    EXPECT_EQ(editor->panel()->frameAutosaveName(), "MiraboShortcutsPanel");
    EXPECT_EQ(editor->triggerTC()->headerTitle(), "Menu Shortcut");
    EXPECT_FALSE(editor->triggerTC()->isEditable());
    auto cell = editor->triggerTC()->dataCell();
    ASSERT_TRUE(cell);
    EXPECT_TRUE(std::dynamic_pointer_cast<MiraboShortcutFormatter>(cell->formatter()));
    component_->settings()->setObject(tk::Value("8s"), "Trigger", 0);
    editor->tableView()->reloadData();
    cell->setObjectValue(editor->tableView()->objectValueAt(column(*editor, "Trigger"), 0));
    EXPECT_EQ(cell->stringValue(), "⌘S");
}

TEST_F(MiraboShortcutsUITest, PressingAKeyRecordsItForTheSelectedRow) {
    struct Case {
        const char* name;
        std::string chars;
        std::uint32_t flags;
        std::string trigger;
    };
    const Case cases[] = {
        {"Command s", "s", kCommand, "8s"},
        {"Command Shift S: the capital says Shift", "S", kCommand | kShift, "8S"},
        {"Command Option s", "s", kCommand | kOption, "As"},
        {"Command Shift 1 keeps Shift", "!", kCommand | kShift, "C!"},
        {"Control Option k", "k", kControl | kOption, "3k"},
        {"F5 alone", kF5, 0, "0" + kF5},
    };
    auto editor = open(rows({"Edit/Copy", "Edit/Select All"}));
    ASSERT_TRUE(editor);
    editor->tableView()->selectRow(1, tk::SelectionExtension::Replace);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(press(*editor, c.chars, c.flags));
        EXPECT_EQ(triggers(), (Names{"", c.trigger}));
    }
    EXPECT_EQ(hb().pendingSheets(), 0) << "none of these keys is used by a host item";
    // A held key repeats; repeats are not recorded.
    EXPECT_TRUE(press(*editor, "q", kCommand, true));
    EXPECT_EQ(triggers()[1], "0" + kF5);
    // Plain typing is the table's.
    EXPECT_FALSE(press(*editor, "q", 0));
    // Forward delete clears, without asking anything.
    editor->tableView()->keyDown(*tk::Event::create(key(kForwardDelete, tk::FunctionKeyMask)));
    EXPECT_EQ(triggers(), (Names{"", "0"}));
    EXPECT_EQ(hb().pendingSheets(), 0);
}

TEST_F(MiraboShortcutsUITest, ExtraMouseButtonsAreRecordedWithTheirModifiers) {
    auto editor = open(rows({"Edit/Copy"}));
    ASSERT_TRUE(editor);
    editor->tableView()->otherMouseDown(
        *tk::Event::create(mouse(tk::OtherMouseDown, 5, 5, kOption, 2)));
    EXPECT_EQ(triggers(), (Names{"2m3"}));
    editor->tableView()->otherMouseDown(
        *tk::Event::create(mouse(tk::OtherMouseDown, 5, 5, kCommand | kShift, 4)));
    EXPECT_EQ(triggers(), (Names{"Cm5"}));
}

TEST_F(MiraboShortcutsUITest, AKeyAnItemHasAsksFirstAndTheAnswerGoesToTheRowItWasPressedIn) {
    struct Case {
        const char* name;
        int answer;  // button index: 0 "Use anyway", 1 "Cancel"
        Names triggers;
    };
    const Case cases[] = {
        {"use anyway", 0, {"8c", ""}},
        {"cancel", 1, {"", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto editor = open(rows({"Edit/Select All", "Edit/Copy"}));
        ASSERT_TRUE(editor);
        const std::size_t alertsBefore = hb().alerts().size();
        EXPECT_TRUE(press(*editor, "c", kCommand));  // Edit/Copy's own key
        EXPECT_EQ(triggers(), (Names{"", ""})) << "nothing before the answer";
        EXPECT_EQ(hb().pendingSheets(), 1);
        // The user selects another row while the sheet is up.
        editor->tableView()->selectRow(1, tk::SelectionExtension::Replace);
        hb().answerNextAlert(c.answer);
        runFor(0.01);
        EXPECT_EQ(triggers(), c.triggers);
        ASSERT_EQ(hb().alerts().size(), alertsBefore + 1);
        const tk::AlertSpec& alert = hb().alerts().back();
        EXPECT_EQ(alert.messageText, "Shortcut already in use");
        EXPECT_EQ(alert.buttons, (Names{"Use anyway", "Cancel"}));
        EXPECT_EQ(alert.informativeText,
                  "The shortcut '⌘C' is already in use for 'Edit/Copy', would you like to use "
                  "it anyway (deleting it for 'Edit/Copy')?");
        editor->close();
    }
}

TEST_F(MiraboShortcutsUITest, EverySheetOfOneEditorAsksAgainWhateverTheLastAnswer) {
    struct Case {
        const char* name;
        int first;  // button index: 0 "Use anyway", 1 "Cancel"
        int second;
        Names afterFirst;
        Names afterSecond;
    };
    const Case cases[] = {
        {"cancel, then use anyway", 1, 0, {"", ""}, {"", "8c"}},
        {"use anyway, then cancel", 0, 1, {"", "8c"}, {"", "8c"}},
        {"cancel twice", 1, 1, {"", ""}, {"", ""}},
        {"use anyway twice", 0, 0, {"", "8c"}, {"", "8c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto editor = open(rows({"Edit/Select All", "Edit/Copy"}));
        ASSERT_TRUE(editor);
        editor->tableView()->selectRow(1, tk::SelectionExtension::Replace);
        const std::size_t alertsBefore = hb().alerts().size();
        EXPECT_TRUE(press(*editor, "c", kCommand));  // Edit/Copy's own key
        ASSERT_EQ(hb().pendingSheets(), 1);
        hb().answerNextAlert(c.first);
        runFor(0.01);
        EXPECT_EQ(triggers(), c.afterFirst);
        EXPECT_TRUE(press(*editor, "c", kCommand));
        EXPECT_EQ(hb().pendingSheets(), 1) << "the second key asks again";
        hb().answerNextAlert(c.second);
        runFor(0.01);
        EXPECT_EQ(triggers(), c.afterSecond);
        EXPECT_EQ(hb().alerts().size(), alertsBefore + 2);
        EXPECT_EQ(hb().pendingSheets(), 0);
        editor->close();
    }
}

TEST_F(MiraboShortcutsUITest, UseAnywayTakesTheKeyFromTheRowThatHadIt) {
    tk::Array definitions = rows({"Edit/Select All", "Edit/Copy"});
    definitions[0] = suitetest::definition("Edit/Select All", "8a", "", false);
    auto editor = open(definitions);
    ASSERT_TRUE(editor);
    editor->tableView()->selectRow(1, tk::SelectionExtension::Replace);
    EXPECT_TRUE(press(*editor, "a", kCommand));
    ASSERT_EQ(hb().pendingSheets(), 1);
    hb().answerNextAlert(0);
    runFor(0.01);
    EXPECT_EQ(triggers(), (Names{"", "8a"}));
    editor->close();
}

TEST_F(MiraboShortcutsUITest, ARowDeletedWhileTheSheetIsUpGetsNothing) {
    auto editor = open(rows({"Edit/Select All", "Edit/Copy"}));
    ASSERT_TRUE(editor);
    press(*editor, "c", kCommand);
    editor->tableView()->selectRow(0, tk::SelectionExtension::Replace);
    button(*editor, "Delete")->performClick();
    hb().answerNextAlert(0);
    runFor(0.01);
    EXPECT_EQ(triggers(), (Names{""}));
    EXPECT_TRUE(loggedContains("no longer in the list"));
}

TEST_F(MiraboShortcutsUITest, HostAndUserTextIsNeverReadAsAFormat) {
    EXPECT_EQ(MiraboShortcutsUI::duplicateMessage("%@%d", "File/100%@ %s"),
              "The shortcut '%@%d' is already in use for 'File/100%@ %s', would you like to use "
              "it anyway (deleting it for 'File/100%@ %s')?");
}

TEST_F(MiraboShortcutsUITest, FilesAreWrittenOnlyOnOk) {
    struct Case {
        const char* name;
        bool confirm;
        Names file;
    };
    const Case cases[] = {
        {"closed: memory and files as before", false, {""}},
        {"OK: the recorded shortcut is written", true, {"3k"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto editor = open(rows({"Edit/Copy"}));
        ASSERT_TRUE(editor);
        press(*editor, "k", kControl | kOption);
        EXPECT_EQ(triggers(), (Names{"3k"}));
        EXPECT_EQ(fileTriggers(), (Names{""})) << "recording writes nothing";
        if (c.confirm) {
            editor->confirm();
        } else {
            editor->close();
        }
        EXPECT_EQ(fileTriggers(), c.file);
        EXPECT_EQ(triggers(), c.file);
    }
}

TEST_F(MiraboShortcutsUITest, PickingAMenuItemCopiesItsCurrentKeyButNeverABareDigit) {
    auto editor = open(rows({"Edit/Copy", "Edit/Copy"}));
    ASSERT_TRUE(editor);
    int menu = column(*editor, "Path");
    ASSERT_GE(menu, 0);
    hb().answerNextPopUpMenu("Edit/Select All");
    clickCell(*editor, menu, 0);
    hb().answerNextPopUpMenu("HeadlessHost/About");  // no key the toolkit knows
    clickCell(*editor, menu, 1);
    EXPECT_EQ(component_->settings()->objectAtIndex(0)->path(), "Edit/Select All");
    EXPECT_EQ(component_->settings()->objectAtIndex(1)->path(), "HeadlessHost/About");
    EXPECT_EQ(triggers(), (Names{"8a", ""}));
    EXPECT_EQ(fileTriggers(), (Names{"", ""})) << "a pick writes nothing";
}

}  // namespace
