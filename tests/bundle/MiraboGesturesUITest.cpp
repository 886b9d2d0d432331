/*
 * Drives the gestures editor through its own table, buttons and panels and checks what reaches the
 * settings behind it. The fixture writes a gestures file, creates the component, shows its panel
 * and hands back the editor, while the component stays in the fixture so that tests can feed it
 * gestures and ask for its state. The first tests look at the table's figures and at the preview
 * drawer. The learning tests double-click a figure, send a gesture and read the triggers back from
 * the component.
 */
#include "bundle/MiraboGesturesUI.h"

#include <gtest/gtest.h>

#include "bundle/MiraboGestureCell.h"
#include "bundle/MiraboGestures.h"
#include "tests/bundle/MiraboEditorTestSupport.h"

namespace {

// The gestures editor over the host's gestures, opened as the component opens it.
class MiraboGesturesUITest : public suitetest::EditorTest {
protected:
    std::shared_ptr<MiraboGesturesUI> open(const std::vector<std::string>& gestures) {
        // The file is written before the component is created, so the definitions are in place
        // whenever the component reads them.
        suitetest::writeFile(settingsFile("HeadlessHostGestures.plist"),
                             tk::Value(suitetest::definitions(gestures)));
        component_ = MiraboGestures::create();
        component_->showPanel();
        // The cast gives null when there is no editor or it has another class, so a test has to
        // assert the result before it uses the editor.
        return std::dynamic_pointer_cast<MiraboGesturesUI>(component_->ui());
    }
    std::shared_ptr<MiraboGestures> component_;
};

TEST_F(MiraboGesturesUITest, FiguresInRowsOf32AndTheTitles) {
    auto editor = open({"ru", "ld"});
    ASSERT_TRUE(editor && editor->panel() && editor->triggerTC());
    auto cell = std::dynamic_pointer_cast<MiraboGestureCell>(editor->triggerTC()->dataCell());
    ASSERT_TRUE(cell);
    EXPECT_FALSE(cell->isBig());
    EXPECT_EQ(editor->triggerTC()->width(), 32);
    EXPECT_FALSE(editor->triggerTC()->isEditable());
    EXPECT_EQ(editor->tableView()->rowHeight(), 32);
    EXPECT_EQ(editor->panel()->title(), "Define Gestures");
    EXPECT_EQ(editor->triggerTC()->headerTitle(), "Gest.");
    EXPECT_EQ(editor->panel()->frameAutosaveName(), "MiraboGesturesPanel");
    ASSERT_TRUE(editor->toggleGesturePreview());
    EXPECT_TRUE(editor->toggleGesturePreview()->isEnabled());
    EXPECT_FALSE(editor->toggleGesturePreview()->isHidden());
}

TEST_F(MiraboGesturesUITest, ThePaneShowsTheGestureOfTheOneSelectedRow) {
    auto editor = open({"ru", "ld"});
    ASSERT_TRUE(editor && editor->preview() && editor->gesturePreviewDrawer());
    EXPECT_TRUE(editor->gesturePreviewDrawer()->isVisible());
    EXPECT_EQ(editor->gesturePreviewDrawer()->contentView(), editor->preview());
    EXPECT_TRUE(editor->preview()->cell()->isBig());
    // Without a surface of its own the GTK pane stayed empty.
    EXPECT_TRUE(editor->preview()->drawsItself());
    struct Case {
        const char* name;
        std::vector<int> rows;
        std::string shown;
    };
    // Rows count from 0 in the order given to open(), so row 1 is "ld" and row 0 is "ru".
    const Case cases[] = {
        {"one row", {1}, "ld"},
        {"another row", {0}, "ru"},
        {"two rows", {0, 1}, ""},
        {"none", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Extend adds to the selection, so the rows of the case before must go first. Otherwise
        // "another row" would have rows 1 and 0 selected and the pane would be empty.
        editor->tableView()->deselectAll();
        for (int row : c.rows) {
            editor->tableView()->selectRow(row, tk::SelectionExtension::Extend);
        }
        EXPECT_EQ(editor->preview()->gesture(), c.shown);
    }
    // The Preview button closes and opens the pane.
    editor->toggleGesturePreview()->performClick();
    EXPECT_FALSE(editor->gesturePreviewDrawer()->isVisible());
    editor->toggleGesturePreview()->performClick();
    EXPECT_TRUE(editor->gesturePreviewDrawer()->isVisible());
    // Closing the panel takes the pane with it.
    editor->close();
    EXPECT_FALSE(editor->gesturePreviewDrawer()->isVisible());
}

}  // namespace

namespace {

class MiraboGesturesUILearningTest : public MiraboGesturesUITest {
protected:
    // Sends two clicks on the same cell, the first with 1 and the second with 2 as the last
    // argument, in the order in which a real double click arrives.
    void doubleClickFigure(const MiraboGesturesUI& editor, int row) {
        clickCell(editor, column(editor, "Trigger"), row, 1);
        clickCell(editor, column(editor, "Trigger"), row, 2);
    }
    // Reads the component's settings and not the table, so a match shows that the gesture reached
    // the stored definitions.
    std::vector<std::string> triggers() const { return suitetest::names(*component_->settings()); }
};

TEST_F(MiraboGesturesUILearningTest, ADoubleClickedFigureLearnsTheNextGestureForItsRow) {
    auto editor = open({"ru", "ld"});
    ASSERT_TRUE(editor);
    doubleClickFigure(*editor, 1);
    ASSERT_TRUE(editor->gesturePanel()) << "the EnterGesture panel is loaded";
    EXPECT_TRUE(editor->gesturePanel()->isVisible());
    EXPECT_TRUE(component_->training());
    EXPECT_EQ(editor->tableView()->editedRow(), -1) << "a figure is never edited as text";
    // The selection moves meanwhile; the gesture still goes to the double-clicked row.
    editor->tableView()->selectRow(0, tk::SelectionExtension::Replace);
    component_->processGesture("rdl", false);
    EXPECT_EQ(triggers(), (std::vector<std::string>{"ru", "rdl"}));
    EXPECT_FALSE(editor->gesturePanel()->isVisible());
    EXPECT_FALSE(component_->training()) << "later gestures fire again";
    // Row 0 with "ru" was selected just before the gesture came. The pane showing "rdl" means that
    // the row that learned is the one on show afterwards.
    EXPECT_EQ(editor->preview()->gesture(), "rdl");

    // Giving up: closing the gesture panel changes nothing and ends training.
    doubleClickFigure(*editor, 0);
    EXPECT_TRUE(component_->training());
    editor->gesturePanel()->close();
    EXPECT_FALSE(component_->training());
    // With training over, the component must not hand this gesture to the editor, so row 0 keeps
    // "ru".
    component_->processGesture("u", false);
    EXPECT_EQ(triggers(), (std::vector<std::string>{"ru", "rdl"}));
}

TEST_F(MiraboGesturesUILearningTest, ADeletedRowGetsNoGestureAndClosingTheEditorEndsLearning) {
    auto editor = open({"ru", "ld"});
    ASSERT_TRUE(editor);
    doubleClickFigure(*editor, 1);
    editor->tableView()->selectRow(1, tk::SelectionExtension::Replace);
    button(*editor, "Delete")->performClick();
    // The gesture goes straight to the editor while the row it was meant for is gone. The
    // remaining row must not receive it in its place, and the log has to say why nothing changed.
    editor->processGesture("dd");
    EXPECT_EQ(triggers(), (std::vector<std::string>{"ru"}));
    EXPECT_TRUE(loggedContains("no longer in the list"));

    doubleClickFigure(*editor, 0);
    ASSERT_TRUE(component_->training());
    editor->close();
    EXPECT_FALSE(component_->training());
    EXPECT_FALSE(editor->gesturePanel()->isVisible());
    // The gesture panel still exists after the editor closes, so a delegate left in place would go
    // on receiving its messages.
    EXPECT_EQ(editor->gesturePanel()->delegate(), nullptr);
}

}  // namespace
