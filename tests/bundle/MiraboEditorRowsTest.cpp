/*
 * Drives the mnemonic editor through clicks and direct calls and checks the resulting list by
 * trigger name. A test writes the host's list through open(), which builds a component and shows
 * its panel, then adds, deletes, drags, types or picks, and reads back the live settings, the
 * selection or a file. Several tests also rewrite the global file and call checkGlobals(), so that
 * the list changes beneath a table still showing its old rows. Others cover closing: which edits
 * survive, and whether the editor and its table are freed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bundle/MiraboMenuSelectorCell.h"
#include "platform/ui/Pasteboard.h"
#include "tests/bundle/MiraboEditorTestSupport.h"

namespace {

using Names = std::vector<std::string>;
using Rows = std::vector<int>;

// The mnemonic editor over a list written to the host's file first.
class MiraboEditorRowsTest : public suitetest::EditorTest {
protected:
    std::string appFile() const { return settingsFile("HeadlessHostMnemonics.plist"); }
    std::string globalFile() const { return settingsFile("MiraboMnemonics.plist"); }

    // The file is written before the component exists, so the editor starts from exactly these
    // names. Each call replaces component_, and listNames() then reads the newest component's
    // list, not that of an editor opened earlier.
    std::shared_ptr<MiraboCommonUI> open(const Names& names) {
        suitetest::writeFile(appFile(), tk::Value(suitetest::definitions(names)));
        component_ = MiraboMnemonics::create();
        component_->showPanel();
        return component_->ui();
    }
    // A star after a name marks a global definition and is not part of the trigger: "H*" in this
    // list is a plain "H" in the table's Trigger column.
    Names listNames() const { return suitetest::names(*component_->settings()); }
    // Builds a separate MiraboSettings from the path, so it tells what is on disk, while
    // listNames() tells what the component holds in memory.
    Names fileNames(const std::string& path) const {
        return suitetest::names(MiraboSettings(path, false));
    }
    void select(const MiraboCommonUI& editor, const Rows& rows) {
        editor.tableView()->selectRowIndexes(rows, tk::SelectionExtension::Replace);
    }

    // Held by the fixture because ui() is null once the panel has closed, and the tests still need
    // the settings after that.
    std::shared_ptr<MiraboMnemonics> component_;
};

TEST_F(MiraboEditorRowsTest, TheAddButtonAppendsAnEmptySelectedVisibleRow) {
    auto editor = open({"A", "B"});
    ASSERT_TRUE(editor && editor->panel());
    auto add = button(*editor, "Add");
    ASSERT_TRUE(add);
    add->performClick();
    // The button adds an empty trigger for the user to fill in; the call with a nil sender, tested
    // next, makes up a name instead.
    EXPECT_EQ(listNames(), (Names{"A", "B", ""}));
    EXPECT_EQ(editor->tableView()->numberOfRows(), 3);
    EXPECT_EQ(selection(*editor), (Rows{2}));
    EXPECT_EQ(editor->tableView()->rowScrolledToVisible(), 2);

    auto empty = open({});
    button(*empty, "Add")->performClick();
    EXPECT_EQ(listNames(), (Names{""}));
    EXPECT_EQ(selection(*empty), (Rows{0}));
}

TEST_F(MiraboEditorRowsTest, AddingWithoutASenderNamesTheDefinitionUniquely) {
    struct Case {
        const char* name;
        Names before;
        std::string added;
    };
    // The first free name wins, and numbering starts at 2. With "Untitled" and "Untitled 2" taken
    // the result is "Untitled 3", but with only "Untitled 2" taken the bare "Untitled" is still
    // free and is used.
    const Case cases[] = {
        {"Empty", {}, "Untitled"},
        {"UntitledAndTwo", {"Untitled", "Untitled 2"}, "Untitled 3"},
        {"OnlyTwo", {"Untitled 2"}, "Untitled"},
        {"UserNamedUntitled", {"x", "Untitled"}, "Untitled 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto editor = open(c.before);
        editor->addDefinition(tk::Value());
        Names expected = c.before;
        expected.push_back(c.added);
        EXPECT_EQ(listNames(), expected);
        // The new definition goes to the end, so its row equals the old count: 0 for the empty
        // list, 2 after two names.
        EXPECT_EQ(selection(*editor), (Rows{static_cast<int>(c.before.size())}));
        editor->close();
    }
}

TEST_F(MiraboEditorRowsTest, DeletingKeepsTheSelectionRule) {
    struct Case {
        const char* name;
        Rows selected;
        Names after;
        Rows selectedAfter;
    };
    // The row selected afterwards is the lowest deleted one, held to the last row that remains.
    // Deleting 1 and 3 leaves three rows and selects 1; deleting 3 and 4 leaves rows 0 to 2, so 3
    // becomes 2. An empty selection deletes nothing and ends on the last row, 4.
    const Case cases[] = {
        {"RowsOneAndThree", {1, 3}, {"A", "C", "E"}, {1}},
        {"TheLastTwo", {3, 4}, {"A", "B", "C"}, {2}},
        {"Everything", {0, 1, 2, 3, 4}, {}, {}},
        {"NothingSelected", {}, {"A", "B", "C", "D", "E"}, {4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto editor = open({"A", "B", "C", "D", "E"});
        select(*editor, c.selected);
        button(*editor, "Delete")->performClick();
        EXPECT_EQ(listNames(), c.after);
        EXPECT_EQ(editor->tableView()->numberOfRows(), static_cast<int>(c.after.size()));
        EXPECT_EQ(selection(*editor), c.selectedAfter);
        editor->close();
    }
}

TEST_F(MiraboEditorRowsTest, DraggingRowsMovesThemAboveTheDropRow) {
    struct Case {
        const char* name;
        Rows dragged;
        int drop;
        Names after;
        Rows selectedAfter;
    };
    // The drop row counts positions before the dragged rows are taken out, so each dragged row
    // above it lowers the place of insertion by one. B and D dropped at 4 leave A, C, E and go in
    // at 4 - 2 = 2, which selects 2 and 3. A dropped at 5, one past the last row, lands at 5 - 1 =
    // 4.
    const Case cases[] = {
        {"BAndDAboveE", {1, 3}, 4, {"A", "C", "B", "D", "E"}, {2, 3}},
        {"AAboveRowZero", {0}, 0, {"A", "B", "C", "D", "E"}, {0}},
        {"EAboveRowZero", {4}, 0, {"E", "A", "B", "C", "D"}, {0}},
        {"AToTheEnd", {0}, 5, {"B", "C", "D", "E", "A"}, {4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto editor = open({"A", "B", "C", "D", "E"});
        auto& table = *editor->tableView();
        tk::DraggingInfoPtr drag = table.beginDraggingRows(c.dragged);
        ASSERT_TRUE(drag);
        tk::Array written;
        for (int row : c.dragged) {
            written.push_back(tk::Value(row));
        }
        // The pasteboard carries row numbers, not definitions, so a drop makes sense only for the
        // table and the list order the drag began with. The refusal tests below depend on this.
        EXPECT_EQ(drag->draggingPasteboard()->propertyListForType(MiraboCommonUI::PBType),
                  tk::Value(written));
        EXPECT_EQ(table.validateDrop(*drag, c.drop, tk::TableViewDropAbove), 15u);
        EXPECT_TRUE(table.performDrop(*drag, c.drop, tk::TableViewDropAbove));
        EXPECT_EQ(listNames(), c.after);
        EXPECT_EQ(selection(*editor), c.selectedAfter);
        // Reordering definitions that are not global must not mark the global list as changed,
        // unlike a click on the globe.
        EXPECT_FALSE(component_->settings()->globalChanged());
        editor->close();
    }
}

TEST_F(MiraboEditorRowsTest, DropsOntoARowOrFromElsewhereAreRefused) {
    auto editor = open({"A", "B", "C", "D", "E"});
    auto& table = *editor->tableView();
    const Names abcde{"A", "B", "C", "D", "E"};

    tk::DraggingInfoPtr drag = table.beginDraggingRows({1});
    ASSERT_TRUE(drag);
    // Row 3 is a valid target for a drop above it; only the drop operation makes this one refused.
    EXPECT_EQ(table.validateDrop(*drag, 3, tk::TableViewDropOn), 0u) << "onto a row";
    EXPECT_FALSE(table.performDrop(*drag, 3, tk::TableViewDropOn));
    EXPECT_EQ(listNames(), abcde);

    // Rows of another editor's table (another component's list, say) written as this type.
    auto other = MiraboTableView::create();
    auto pasteboard = tk::Pasteboard::pasteboardWithUniqueName();
    pasteboard->declareTypes({MiraboCommonUI::PBType}, nullptr);
    pasteboard->setPropertyList(tk::Value(tk::Array{tk::Value(0), tk::Value(7)}),
                                MiraboCommonUI::PBType);
    // The pasteboard type is the right one here, so the type alone must not be enough: the drag's
    // source is the other table.
    auto foreign =
        tk::make<tk::DraggingInfo>(pasteboard, other, tk::DragOperationEvery, tk::Point{});
    EXPECT_EQ(table.validateDrop(*foreign, 0, tk::TableViewDropAbove), 0u);
    EXPECT_FALSE(table.performDrop(*foreign, 0, tk::TableViewDropAbove));
    // Even handed to the editor directly, it is no drag of this table.
    EXPECT_FALSE(editor->acceptDrop(table, *foreign, 0, tk::TableViewDropAbove));
    EXPECT_EQ(listNames(), abcde);

    // This table's own drag whose rows were rewritten with numbers past the end.
    drag = table.beginDraggingRows({1, 2});
    ASSERT_TRUE(drag);
    // Row 1 exists but row 9 does not, as the five rows end at 4. The whole drop has to be refused
    // before anything moves, or B would be shifted on its own.
    drag->draggingPasteboard()->setPropertyList(tk::Value(tk::Array{tk::Value(1), tk::Value(9)}),
                                                MiraboCommonUI::PBType);
    EXPECT_FALSE(editor->acceptDrop(table, *drag, 0, tk::TableViewDropAbove));
    EXPECT_EQ(listNames(), abcde);
}

TEST_F(MiraboEditorRowsTest, ADropOfRowsThatChangedDuringTheDragIsRefused) {
    suitetest::writeFile(globalFile(), tk::Value(suitetest::definitions({"G*"})));
    // Writing a file updates its modification time, so the time is set after the write. Fixed
    // values 100 apart keep the two versions distinct however quickly the test runs.
    suitetest::setModificationTime(globalFile(), 1'000'000'000);
    auto editor = open({"A", "G*", "B", "C"});
    auto& table = *editor->tableView();
    tk::DraggingInfoPtr drag = table.beginDraggingRows({2});  // B
    ASSERT_TRUE(drag);
    // Another host deletes G meanwhile; the merge removes it under the table.
    suitetest::writeFile(globalFile(), tk::Value(tk::Array{}));
    suitetest::setModificationTime(globalFile(), 1'000'000'100);
    component_->checkGlobals();
    EXPECT_EQ(listNames(), (Names{"A", "B", "C"}));
    // The pasteboard still says row 2, which is within A, B, C, so a range check alone would let
    // the drop through and move C instead of B.
    EXPECT_FALSE(table.performDrop(*drag, 0, tk::TableViewDropAbove));
    EXPECT_EQ(listNames(), (Names{"A", "B", "C"})) << "row 2 is C now; nothing moved";
    EXPECT_TRUE(loggedContains("changed during the drag"));
}

TEST_F(MiraboEditorRowsTest, TypingATriggerAndClickingTheGlobeChangeTheRowsDefinition) {
    auto editor = open({"A", "B"});
    auto& table = *editor->tableView();
    int trigger = column(*editor, "Trigger");
    int globe = column(*editor, "isGlobal");
    ASSERT_GE(trigger, 0);
    ASSERT_GE(globe, 0);

    clickCell(*editor, trigger, 1, 2);
    ASSERT_EQ(table.editedRow(), 1) << "a double click edits the trigger";
    table.setEditedText("sa");
    table.endEditing();
    EXPECT_EQ(listNames(), (Names{"A", "sa"}));

    // The globe toggles: the first click makes A global and raises globalChanged, the second makes
    // it an ordinary definition again. Neither touches the trigger or the other row.
    clickCell(*editor, globe, 0);
    EXPECT_EQ(listNames(), (Names{"A*", "sa"}));
    EXPECT_TRUE(component_->settings()->globalChanged());
    EXPECT_EQ(table.objectValueAt(globe, 0), tk::Value(true));
    clickCell(*editor, globe, 0);
    EXPECT_EQ(listNames(), (Names{"A", "sa"}));
}

TEST_F(MiraboEditorRowsTest, APickFromTheMenuSelectorNamesTheHostItem) {
    auto editor = open({"sa", "co"});
    auto& table = *editor->tableView();
    int menu = column(*editor, "Path");
    ASSERT_GE(menu, 0);

    // The menu pops up inside clickCell(), so the answer has to be set before the click.
    hb().answerNextPopUpMenu("Edit/Select All");
    clickCell(*editor, menu, 0);
    ASSERT_EQ(hb().poppedUpMenus().size(), 1u);
    MiraboSettingPtr picked = component_->settings()->objectAtIndex(0);
    EXPECT_EQ(picked->path(), "Edit/Select All");
    // One pick sets two fields: the path shown in the column and the selector of the host's menu
    // item, here the one EditorTest put in the Edit menu.
    EXPECT_EQ(picked->selector(), "selectAll:");
    EXPECT_EQ(table.objectValueAt(menu, 0), tk::Value("Edit/Select All"));

    // Row 1's pull-down dismissed without a choice: row 1 keeps its item.
    hb().answerNextPopUpMenu("");
    clickCell(*editor, menu, 1);
    EXPECT_EQ(component_->settings()->objectAtIndex(1)->path(), "Edit/co");
    // Even read by hand, the used choice is no value for another row.
    auto cell = std::dynamic_pointer_cast<MiraboMenuSelectorCell>(editor->menuItemTC()->dataCell());
    ASSERT_TRUE(cell);
    // One data cell serves the whole column, so a choice left in it after row 0 could end up in
    // row 1. Nil must then count as no choice: setting it leaves the path alone and does not clear
    // it.
    EXPECT_TRUE(cell->objectValue().isNil());
    table.userSetValue(cell->objectValue(), menu, 1);
    EXPECT_EQ(component_->settings()->objectAtIndex(1)->path(), "Edit/co");
}

TEST_F(MiraboEditorRowsTest, OkKeepsTheEditsAndEveryOtherCloseRevertsThem) {
    for (bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "OK" : "close box");
        auto editor = open({"A", "B", "C"});
        editor->addDefinition(tk::Value());
        select(*editor, {0});
        editor->deleteDefinition(tk::Value());
        auto drag = editor->tableView()->beginDraggingRows({2});
        ASSERT_TRUE(editor->tableView()->performDrop(*drag, 0, tk::TableViewDropAbove));
        // A, B, C gains Untitled at the end, loses A in row 0, and then row 2, now Untitled, is
        // dragged to the top. Adding, deleting and moving are thus all covered by one revert.
        const Names edited{"Untitled", "B", "C"};
        EXPECT_EQ(listNames(), edited);
        if (confirm) {
            button(*editor, "OK")->performClick();
        } else {
            editor->panel()->performClose();
        }
        EXPECT_FALSE(editor->panel()->isVisible());
        EXPECT_EQ(component_->ui(), nullptr);
        // Memory and disk are checked separately, since a revert that restored only one of them
        // would leave the other with the edits.
        EXPECT_EQ(listNames(), confirm ? edited : (Names{"A", "B", "C"}));
        EXPECT_EQ(fileNames(appFile()), confirm ? edited : (Names{"A", "B", "C"}));
        runFor(0.1);  // the editor goes after the event
    }
}

// The editor lives in someone else's application: once closed, its table and the cell's copy
// of the host's menus must go, whether a drag of its rows was dropped or still in progress.
TEST_F(MiraboEditorRowsTest, AClosedEditorGoesAwayWithItsTableAfterARowDrag) {
    for (bool dropped : {true, false}) {
        SCOPED_TRACE(dropped ? "dropped" : "in progress");
        // Weak pointers watch the objects without keeping them alive. The inner block ends the
        // test's own references to the editor, the cell and the drag, so whatever survives the run
        // loop below is held from elsewhere, for example by a reference cycle.
        std::weak_ptr<MiraboCommonUI> closedEditor;
        std::weak_ptr<tk::TableView> closedTable;
        std::weak_ptr<tk::Menu> menuCopy;
        {
            auto editor = open({"A", "B", "C"});
            auto cell =
                std::dynamic_pointer_cast<MiraboMenuSelectorCell>(editor->menuItemTC()->dataCell());
            ASSERT_TRUE(cell && cell->menu());
            closedEditor = editor;
            closedTable = editor->tableView();
            menuCopy = cell->menu();
            auto drag = editor->tableView()->beginDraggingRows({2});
            ASSERT_TRUE(drag);
            if (dropped) {
                ASSERT_TRUE(editor->tableView()->performDrop(*drag, 0, tk::TableViewDropAbove));
            }
            editor->panel()->performClose();
        }
        runFor(0.1);  // the editor goes after the event
        EXPECT_TRUE(closedEditor.expired());
        EXPECT_TRUE(closedTable.expired());
        EXPECT_TRUE(menuCopy.expired());
    }
}

TEST_F(MiraboEditorRowsTest, RowsStayTiedToTheirDefinitionsAcrossAGlobalMerge) {
    suitetest::writeFile(globalFile(), tk::Value(suitetest::definitions({"G*"})));
    suitetest::setModificationTime(globalFile(), 1'000'000'000);
    auto editor = open({"A", "G*", "B", "C"});
    auto& table = *editor->tableView();
    int trigger = column(*editor, "Trigger");
    select(*editor, {2});  // B

    // Another host deletes G: a removal only, so the editor is not told.
    suitetest::writeFile(globalFile(), tk::Value(tk::Array{}));
    suitetest::setModificationTime(globalFile(), 1'000'000'100);
    component_->checkGlobals();
    ASSERT_EQ(listNames(), (Names{"A", "B", "C"}));

    // The table still shows B in row 2; typing there renames B, not C.
    table.editColumn(trigger, 2, nullptr, true);
    table.setEditedText("B2");
    table.endEditing();
    // The table's row 2 is B, but B now sits at index 1 of the list. Writing by row number would
    // have given A, B, B2.
    EXPECT_EQ(listNames(), (Names{"A", "B2", "C"}));

    // Another host adds H: the editor shows it, and the selection follows B2 to row 1.
    select(*editor, {1});  // B2 in the reloaded table
    suitetest::writeFile(globalFile(), tk::Value(suitetest::definitions({"H*"})));
    suitetest::setModificationTime(globalFile(), 1'000'000'200);
    table.editColumn(trigger, 2, nullptr, true);  // C, being edited
    table.setEditedText("C2");
    suitetest::writeFile(globalFile(), tk::Value(suitetest::definitions({"H*"})));
    // H is an addition, so the table reloads while C's row is still being edited and the test has
    // not called endEditing(). The typed text must reach C before the rows are rebuilt, or it
    // would be lost or land on another row.
    component_->checkGlobals();
    EXPECT_EQ(listNames(), (Names{"A", "B2", "C2", "H*"})) << "the edit ends on C";
    EXPECT_EQ(shown(*editor, "Trigger"), (Names{"A", "B2", "C2", "H"}));

    // Deleting the selection deletes what the user selected.
    select(*editor, {1});
    button(*editor, "Delete")->performClick();
    EXPECT_EQ(listNames(), (Names{"A", "C2", "H*"}));
    // C2 moves up into the deleted row and takes the selection, by the same rule as in the delete
    // cases.
    EXPECT_EQ(selection(*editor), (Rows{1}));
}

TEST_F(MiraboEditorRowsTest, AnEditOfARowWhoseDefinitionWentChangesNothing) {
    suitetest::writeFile(globalFile(), tk::Value(suitetest::definitions({"G*"})));
    suitetest::setModificationTime(globalFile(), 1'000'000'000);
    auto editor = open({"A", "G*"});
    auto& table = *editor->tableView();
    int trigger = column(*editor, "Trigger");
    table.editColumn(trigger, 1, nullptr, true);  // G
    table.setEditedText("renamed");
    suitetest::writeFile(globalFile(), tk::Value(tk::Array{}));
    suitetest::setModificationTime(globalFile(), 1'000'000'100);
    component_->checkGlobals();  // removal only: no reload
    // Row 1 still stands for G, but the list now has index 0 only. The typed text has no
    // definition to go to, so it is dropped with a log line, and A must not be renamed in its
    // place.
    table.endEditing();
    EXPECT_EQ(listNames(), (Names{"A"}));
    EXPECT_TRUE(loggedContains("no longer in the list"));
    // Deleting the row of the vanished definition removes nothing else.
    select(*editor, {1});
    editor->deleteDefinition(tk::Value());
    EXPECT_EQ(listNames(), (Names{"A"}));
}

}  // namespace
