/*
 * Opens the mnemonics panel through the component and checks the editor it yields: outlets,
 * columns with their custom cells, drag type, title and autosave name. The gesture preview button
 * must start disabled and its drawer closed.
 */
#include <gtest/gtest.h>

#include "bundle/MiraboGlobalFlagCell.h"
#include "bundle/MiraboMenuSelectorCell.h"
#include "bundle/MiraboMnemonicsUI.h"
#include "tests/bundle/MiraboEditorTestSupport.h"

namespace {

class MiraboEditorPanelTest : public suitetest::EditorTest {};

TEST_F(MiraboEditorPanelTest, TheManagePanelGivesEveryOutletAndCell) {
    auto mnemonics = MiraboMnemonics::create();
    mnemonics->showPanel();
    auto editor = mnemonics->ui();
    ASSERT_TRUE(editor);
    // Anything logged while the panel loads fails the test, but ADD_FAILURE does not return, so
    // all the logged lines are reported and the checks below still run.
    for (const auto& line : logged()) {
        ADD_FAILURE() << "logged: " << line;
    }
    ASSERT_TRUE(editor->panel());
    ASSERT_TRUE(editor->tableView());
    EXPECT_TRUE(editor->panel()->isVisible());
    // Panel and table must both point back to this one editor object, not merely to some non-null
    // delegate.
    EXPECT_EQ(editor->panel()->delegate(), editor);
    EXPECT_EQ(editor->tableView()->dataSource(), editor);
    ASSERT_TRUE(editor->menuItemTC());
    ASSERT_TRUE(editor->triggerTC());
    ASSERT_TRUE(editor->globalFlagTC());
    EXPECT_EQ(editor->menuItemTC()->identifier(), "Path");
    EXPECT_EQ(editor->triggerTC()->identifier(), "Trigger");
    EXPECT_EQ(editor->globalFlagTC()->identifier(), "isGlobal");
    // The cast yields null for a cell of another class, so a plain cell in this column fails here.
    EXPECT_TRUE(
        std::dynamic_pointer_cast<MiraboMenuSelectorCell>(editor->menuItemTC()->dataCell()));
    EXPECT_TRUE(
        std::dynamic_pointer_cast<MiraboGlobalFlagCell>(editor->globalFlagTC()->dataCell()));
    EXPECT_TRUE(editor->tableView()->allowsMultipleSelection());
    EXPECT_EQ(editor->tableView()->registeredDraggedTypes(),
              (std::vector<std::string>{MiraboCommonUI::PBType}));
    ASSERT_TRUE(editor->toggleGesturePreview());
    EXPECT_FALSE(editor->toggleGesturePreview()->isEnabled());
    ASSERT_TRUE(editor->gesturePreviewDrawer());
    EXPECT_FALSE(editor->gesturePreviewDrawer()->isVisible());
    EXPECT_EQ(editor->panel()->title(), "Define Mnemonics");
    EXPECT_EQ(editor->triggerTC()->headerTitle(), "Mnemonic");
    EXPECT_EQ(editor->panel()->frameAutosaveName(), "MiraboMnemonicsPanel");
}

}  // namespace
