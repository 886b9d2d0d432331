/*
 * Drives a table in a headless window with queued mouse and key events and with direct calls, then
 * checks the table's state, the messages its data source recorded and, near the end, the pixels
 * drawn. Queued input takes effect while settle() runs the event loop, so the checks come after
 * it; direct calls need no settling. The fixture's source starts with rows A to E and flags of 0,
 * and its call log is cleared where a count must cover one step alone. Tests with a list of cases
 * run them on shared objects, so what one case leaves behind is either reset or relied on by the
 * next.
 */
#include "platform/ui/TableView.h"

#include <gtest/gtest.h>

#include "platform/backends/headless/HeadlessWindowSurface.h"
#include "platform/ui/ButtonCell.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/PopUpButtonCell.h"
#include "platform/ui/TextFieldCell.h"
#include "tests/platform/ui/Recorder.h"
#include "tests/platform/ui/TableTestSupport.h"

namespace {

// The table fixture of every table test, under this file's name.
class TableViewTest : public tktest::TableTest {};
using Rows = std::vector<int>;

// ------------------------------------------------------------------ selection

TEST_F(TableViewTest, ClicksAndArrowsSelectRowsAndTellTheDelegateOncePerChange) {
    // For "Shift extends a range", the click on row 1 selects {1} and the Shift click on row 3
    // makes it {1, 2, 3}. That is two changes, and selectedRow is 3, the row clicked last.
    struct Case {
        const char* name;
        bool multiple;
        std::vector<std::pair<int, std::uint32_t>> clicks;  // row, modifiers
        std::vector<std::string> keys;
        Rows selected;
        int selectedRow;
        // Counts changes, not input events: two clicks on row 2 give 1, and so does Up arrow
        // pressed on row 0, which has nowhere to go.
        int notifications;
    } cases[] = {
        {"a click selects one row", true, {{2, 0}}, {}, {2}, 2, 1},
        {"a second click elsewhere replaces it", true, {{2, 0}, {0, 0}}, {}, {0}, 0, 2},
        {"the same row again changes nothing", true, {{2, 0}, {2, 0}}, {}, {2}, 2, 1},
        {"Shift extends a range", true, {{1, 0}, {3, tk::ShiftKeyMask}}, {}, {1, 2, 3}, 3, 2},
        {"Command adds a row", true, {{1, 0}, {3, tk::CommandKeyMask}}, {}, {1, 3}, 3, 2},
        {"Command on a selected row removes it",
         true,
         {{1, 0}, {3, tk::CommandKeyMask}, {1, tk::CommandKeyMask}},
         {},
         {3},
         3,
         3},
        {"single selection ignores Command",
         false,
         {{1, 0}, {3, tk::CommandKeyMask}},
         {},
         {3},
         3,
         2},
        {"a click below the rows deselects", true, {{1, 0}, {0, 0}}, {}, {}, -1, 2},
        {"Down arrow moves the selection", true, {{1, 0}}, {"\uF701"}, {2}, 2, 2},
        {"Up arrow stops at the first row", true, {{0, 0}}, {"\uF700"}, {0}, 0, 1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // The previous case's selection must go before the log is cleared, because deselecting may
        // itself notify the delegate and would then be counted for this case.
        table_->deselectAll();
        table_->setAllowsMultipleSelection(k.multiple);
        source_->calls.clear();
        // The case is recognised by the word "below" in its name. Its second click lists row 0
        // only to fill the slot; without that word in the name the click would land on row 0 and
        // select it.
        bool belowRows = std::string(k.name).find("below") != std::string::npos;
        for (std::size_t i = 0; i < k.clicks.size(); ++i) {
            auto [row, flags] = k.clicks[i];
            if (belowRows && i == 1) {
                tk::Point p = cellPoint(0, 7);  // no row there
                schedule(mouse(tk::LeftMouseDown, p.x, p.y));
                schedule(mouse(tk::LeftMouseUp, p.x, p.y));
            } else {
                click(0, row, flags);
            }
        }
        for (const auto& chars : k.keys) {
            type(chars);
        }
        // Clicks and keys of a case are processed in this one run, so the notification count
        // covers both.
        settle();
        EXPECT_EQ(table_->selectedRowIndexes(), k.selected);
        EXPECT_EQ(table_->selectedRow(), k.selectedRow);
        EXPECT_EQ(source_->count("tableViewSelectionDidChange:"), k.notifications);
    }
}

TEST_F(TableViewTest, ProgramSelectionKeepsToTheRowsThatExist) {
    table_->selectRow(1, tk::SelectionExtension::Replace);
    table_->selectRow(3, tk::SelectionExtension::Extend);
    table_->selectRow(9, tk::SelectionExtension::Extend);  // out of range: ignored
    // Replace with a row that does not exist must leave the old selection standing, not empty it:
    // {1, 3} stays.
    table_->selectRow(-1, tk::SelectionExtension::Replace);
    EXPECT_EQ(table_->selectedRowIndexes(), (Rows{1, 3}));
    EXPECT_EQ(table_->selectedRow(), 3);

    // Rows that went away leave the selection, and the delegate hears of it.
    source_->calls.clear();
    // The two lists are parallel, one entry per row, so they shrink together. The table takes
    // notice at reloadData: of {1, 3} only row 1 still exists, so it alone stays selected and
    // becomes selectedRow, with one notification for the change.
    source_->names.resize(2);
    source_->flags.resize(2);
    table_->reloadData();
    EXPECT_EQ(table_->selectedRowIndexes(), (Rows{1}));
    EXPECT_EQ(table_->selectedRow(), 1);
    EXPECT_EQ(source_->count("tableViewSelectionDidChange:"), 1);

    table_->deselectAll();
    EXPECT_EQ(table_->selectedRow(), -1);
    table_->scrollRowToVisible(1);
    EXPECT_EQ(table_->rowScrolledToVisible(), 1);
    // Two rows are left, so 5 is out of range and the last valid request, row 1, remains the
    // answer.
    table_->scrollRowToVisible(5);
    EXPECT_EQ(table_->rowScrolledToVisible(), 1);
}

TEST_F(TableViewTest, ADataSourceThatAnswersNonsenseShowsNoRows) {
    auto bad = tktest::makeRecorder("TableTestBadSource", {"numberOfRowsInTableView:"});
    // A negative count is treated as zero rows and logged with the number, so the later attempt to
    // select row 0 finds no such row.
    bad->answer = tk::Value(-3);
    table_->setDataSource(bad);
    EXPECT_EQ(table_->numberOfRows(), 0);
    EXPECT_TRUE(loggedContains("-3 rows"));
    table_->selectRow(0, tk::SelectionExtension::Replace);
    EXPECT_EQ(table_->selectedRow(), -1);
    // Without a data source at all there is nothing either, and drawing does not fail.
    table_->setDataSource(nullptr);
    EXPECT_EQ(table_->numberOfRows(), 0);
    window_->display();
}

// ------------------------------------------------------------------ editing

TEST_F(TableViewTest, EditingByDoubleClickOrReturnHandsTheTextToTheDataSource) {
    // Typed text goes to the end of the cell's text: "B" and "z" give "Bz". In the first case the
    // delete character removes the only letter first, so "x" and "y" give "xy". The field sets is
    // the number of times the source is told to store a value, 0 for a cancelled edit.
    struct Case {
        const char* name;
        bool byReturn;
        std::vector<std::string> keys;
        std::string result;
        int sets;
    } cases[] = {
        {"typed and Return", false, {"\x7f", "x", "y", "\r"}, "xy", 1},
        {"Return starts editing of the selected row", true, {"z", "\r"}, "Bz", 1},
        {"Escape cancels", false, {"q", "\x1b"}, "B", 0},
        {"Tab ends the edit", false, {"!", "\t"}, "B!", 1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // The source is shared by the cases and an earlier one may have stored new text in this
        // row, so the starting value is put back.
        source_->names[1] = "B";
        source_->calls.clear();
        if (k.byReturn) {
            // A single click only selects row 1; the Return queued after it opens the editor on
            // that selected row.
            click(0, 1);
            type("\r");
        } else {
            click(0, 1, 0, 2);
        }
        // The editor has to be open before its state can be checked, so the typed keys are queued
        // only after this run.
        settle();
        EXPECT_EQ(table_->editedRow(), 1);
        EXPECT_EQ(table_->editedColumn(), 0);
        EXPECT_EQ(table_->editedText(), "B");
        for (const auto& chars : k.keys) {
            type(chars);
        }
        settle();
        EXPECT_EQ(table_->editedRow(), -1);
        EXPECT_EQ(source_->count("tableView:setObjectValue:forTableColumn:row:"), k.sets);
        EXPECT_EQ(source_->names[1], k.result);
        // With no call in the log, last() returns an empty list and at(0) would throw, so a
        // cancelled edit skips these checks. The arguments are the table, the value, the column
        // and the row, in that order.
        if (k.sets) {
            auto args = source_->last("tableView:setObjectValue:forTableColumn:row:");
            EXPECT_EQ(args.at(0).objectValue(), table_);
            EXPECT_EQ(args.at(2).object<tk::TableColumn>()->identifier(), "name");
            EXPECT_EQ(args.at(3).intValue(), 1);
        }
    }
}

// The column and its data cell each carry an editable flag, and either one switched off is enough
// to refuse the edit.
TEST_F(TableViewTest, ColumnsOrCellsThatAreNotEditableAreNotEdited) {
    table_->tableColumnWithIdentifier("name")->setEditable(false);
    table_->editColumn(0, 1, nullptr, true);
    EXPECT_EQ(table_->editedRow(), -1);
    // The column is made editable again so that the next refusal can come only from the cell's
    // flag.
    table_->tableColumnWithIdentifier("name")->setEditable(true);
    table_->tableColumnWithIdentifier("name")->dataCell()->setEditable(false);
    table_->editColumn(0, 1, nullptr, true);
    EXPECT_EQ(table_->editedRow(), -1);
    // A check box column is clicked, not edited as text; rows out of range are ignored.
    table_->editColumn(1, 1, nullptr, true);
    table_->editColumn(0, 9, nullptr, true);
    EXPECT_EQ(table_->editedRow(), -1);
}

TEST_F(TableViewTest, AnEditWhoseRowWentAwayIsDroppedNotAppliedToAnotherRow) {
    // Row 4 is the last of the five, so cutting the source to three rows removes the row under the
    // open editor.
    table_->editColumn(0, 4, nullptr, true);
    ASSERT_EQ(table_->editedRow(), 4);
    source_->names.resize(3);
    source_->flags.resize(3);
    table_->reloadData();
    EXPECT_EQ(table_->editedRow(), -1);
    // The edit was already dropped by reloadData, so ending it now must not send the old text to
    // the source.
    table_->endEditing();
    EXPECT_EQ(source_->count("tableView:setObjectValue:forTableColumn:row:"), 0);
    // Three rows leave 0 to 2 as valid, so row 3 is just past the end: the value is not passed on
    // and the refusal is logged.
    table_->userSetValue(tk::Value("x"), 0, 3);
    EXPECT_EQ(source_->count("tableView:setObjectValue:forTableColumn:row:"), 0);
    EXPECT_TRUE(loggedContains("outside the table"));
}

TEST_F(TableViewTest, ADoubleClickOnAColumnThatIsNotEditedSendsTheDoubleAction) {
    auto target = tktest::makeRecorder("TableTestDoubleTarget", {"open:"});
    table_->setTarget(target);
    table_->setDoubleAction(tk::sel("open:"));
    // While the column is editable a double click opens the editor; with that switched off, the
    // same click sends the double action instead.
    table_->tableColumnWithIdentifier("name")->setEditable(false);
    click(0, 3, 0, 2);
    settle();
    ASSERT_EQ(target->received.size(), 1u);
    EXPECT_EQ(target->received[0].selector, "open:");
    EXPECT_EQ(table_->clickedRow(), 3);
    EXPECT_EQ(table_->clickedColumn(), 0);
}

// ------------------------------------------------------------------ cells in the table

TEST_F(TableViewTest, AClickOnACheckBoxCellTogglesTheRowsValue) {
    // Column 1 is the check box. The first click hands the source the value 1 for row 2 and the
    // second hands it 0, so flags[2] goes 0, 1, 0.
    click(1, 2);
    settle();
    EXPECT_EQ(source_->flags, (Rows{0, 0, 1, 0, 0}));
    auto args = source_->last("tableView:setObjectValue:forTableColumn:row:");
    EXPECT_EQ(args.at(1).intValue(), 1);
    click(1, 2);
    settle();
    EXPECT_EQ(source_->flags[2], 0);
    // Not editable: the click only selects.
    table_->tableColumnWithIdentifier("flag")->setEditable(false);
    // Row 4 was not selected before, so the change of selectedRow shows that the click arrived
    // even though no value was stored.
    click(1, 4);
    settle();
    EXPECT_EQ(source_->flags[4], 0);
    EXPECT_EQ(table_->selectedRow(), 4);
}

TEST_F(TableViewTest, APullDownCellSendsTheChosenItemsActionAndHandsItsValueToTheDataSource) {
    auto menuTarget = tktest::makeRecorder("TableTestMenuTarget", {"picked:"});
    auto cell = tk::make<tk::PopUpButtonCell>("", true);
    // The menus are nested: the cell's menu holds the item "Edit", whose submenu holds Copy and
    // Paste. The answer "Edit/Paste" follows the titles down that path.
    auto edit = tk::Menu::create("Edit");
    edit->addItem("Copy", tk::sel("picked:"), "")->setTarget(menuTarget);
    edit->addItem("Paste", tk::sel("picked:"), "")->setTarget(menuTarget);
    auto top = tk::MenuItem::create("Edit");
    top->setSubmenu(edit);
    cell->menu()->addItem(top);
    table_->tableColumnWithIdentifier("name")->setDataCell(cell);

    // The answer is set before the click because the menu opens while settle() runs, and the
    // choice has to be waiting by then.
    hb().answerNextPopUpMenu("Edit/Paste");
    click(0, 1);
    settle();
    ASSERT_EQ(hb().poppedUpMenus().size(), 1u);
    EXPECT_EQ(hb().poppedUpMenus()[0], cell->menu());
    ASSERT_EQ(menuTarget->received.size(), 1u);
    EXPECT_EQ(menuTarget->received[0].args.at(0).object<tk::MenuItem>()->title(), "Paste");
    auto args = source_->last("tableView:setObjectValue:forTableColumn:row:");
    ASSERT_FALSE(args.empty());
    // Copy is 0 and Paste is 1, counted within the submenu and not in the cell's own menu, where
    // "Edit" is the only item added here.
    EXPECT_EQ(args.at(1).intValue(), 1);  // Paste's index in its menu
    EXPECT_EQ(args.at(3).intValue(), 1);

    // Dismissed: nothing sent, nothing stored.
    source_->calls.clear();
    // No new answer was set, so this menu closes without a choice. The target still has the one
    // message from before.
    click(0, 2);
    settle();
    EXPECT_EQ(menuTarget->received.size(), 1u);
    EXPECT_EQ(source_->count("tableView:setObjectValue:forTableColumn:row:"), 0);
    // Only items of the cell's own menu that do something can be chosen.
    EXPECT_FALSE(cell->chooseItem(tk::MenuItem::create("stranger", tk::sel("picked:"))));
    EXPECT_FALSE(cell->chooseItem(top));  // it holds a submenu
    EXPECT_EQ(menuTarget->received.size(), 1u);
}

// ------------------------------------------------------------------ subclass hooks

struct HookTable : tk::TableView {
    // Each hook writes its line before it calls the base class, so a hook reached from inside
    // another comes after it: Return gives keyDown first and editColumn second.
    std::vector<std::string> heard;
    bool takeEquivalents = true;
    bool refuseEdit = false;
    using tk::TableView::TableView;
    void keyDown(const tk::Event& e) override {
        heard.push_back("keyDown " + e.characters());
        tk::TableView::keyDown(e);
    }
    void otherMouseDown(const tk::Event& e) override {
        heard.push_back("otherMouseDown " + std::to_string(e.buttonNumber()));
    }
    // Claims a key only when it comes with Command. A plain key returns false and goes on to
    // keyDown, which is why "x" is heard twice, once in each hook.
    bool performKeyEquivalent(const tk::Event& e) override {
        heard.push_back("performKeyEquivalent " + e.charactersIgnoringModifiers());
        return takeEquivalents && (e.modifierFlags() & tk::CommandKeyMask);
    }
    void editColumn(int column, int row, const tk::Event* e, bool select) override {
        // The suffix tells an edit started by user input, which carries its event, from one
        // started with a null event.
        heard.push_back("editColumn " + std::to_string(column) + " " + std::to_string(row) +
                        (e ? " event" : ""));
        // A refusal skips the base method, so no editor opens and editedRow stays -1.
        if (!refuseEdit) {
            tk::TableView::editColumn(column, row, e, select);
        }
    }
    // The base method is not called, so the table's own setting does not change; the test reads
    // drawsGrid() as false after setting it to true.
    void setDrawsGrid(bool) override { heard.push_back("setDrawsGrid"); }
};

TEST_F(TableViewTest, ScriptedInputReachesTheHooksASubclassOverrides) {
    auto hooks = tk::make<HookTable>(table_->frame());
    // The columns are kept in a separate list because the loop removes them from the table it
    // would otherwise be walking.
    auto columns = table_->tableColumns();
    for (const auto& c : columns) {
        table_->removeTableColumn(c);
        hooks->addTableColumn(c);
    }
    table_->removeFromSuperview();
    table_ = hooks;
    hooks->setDataSource(source_);
    window_->contentView()->addSubview(hooks);
    // The host's Copy item, which a key equivalent the table takes must not reach.
    auto hostTarget = tktest::makeRecorder("TableTestHostMenu", {"copy:"});
    auto mainMenu = tk::Menu::create("Main");
    auto editItem = tk::MenuItem::create("Edit");
    editItem->setSubmenu(tk::Menu::create("Edit"));
    editItem->submenu()->addItem("Copy", tk::sel("copy:"), "c")->setTarget(hostTarget);
    mainMenu->addItem(editItem);
    app().setMainMenu(mainMenu);

    // The cases depend on their order: the double click in the fourth leaves row 2 selected, and
    // Return in the fifth then asks to edit row 2. hostCopies is a running total, since the
    // target's record is not cleared between cases.
    struct Case {
        const char* name;
        std::function<void()> input;
        std::vector<std::string> heard;
        std::size_t hostCopies;
    } cases[] = {
        {"a key equivalent the table takes never reaches the menu",
         [&] { type("c", tk::CommandKeyMask); },
         {"performKeyEquivalent c"},
         0},
        {"a key the table does not take goes on to keyDown",
         [&] { type("x"); },
         {"performKeyEquivalent x", "keyDown x"},
         0},
        {"a middle click",
         [&] {
             tk::Point p = cellPoint(0, 1);
             schedule(mouse(tk::OtherMouseDown, p.x, p.y, 0, 2));
         },
         {"otherMouseDown 2"},
         0},
        {"a double click asks editColumn with the event; Escape ends the edit",
         [&] {
             // The double click opens the editor, and Escape still passes performKeyEquivalent,
             // which declines it for want of Command, before keyDown ends the edit.
             click(0, 2, 0, 2);
             type("\x1b");
         },
         {"editColumn 0 2 event", "performKeyEquivalent \x1b", "keyDown \x1b"},
         0},
        {"a refused edit leaves the cell alone, and Return goes to keyDown then editColumn",
         [&] {
             // This stays set for the rest of the test, so no later input can open an editor.
             hooks->refuseEdit = true;
             type("\r");
         },
         {"performKeyEquivalent \r", "keyDown \r", "editColumn 0 2 event"},
         0},
    };
    // The click gives the new table the keyboard; without it the keys typed below would not reach
    // the hooks. What it adds to the record is cleared before the first case.
    click(0, 0);
    settle();
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        hooks->heard.clear();
        k.input();
        settle();
        EXPECT_EQ(hooks->heard, k.heard);
        EXPECT_EQ(hostTarget->received.size(), k.hostCopies);
    }
    EXPECT_EQ(hooks->editedRow(), -1);

    // Declined by the table, the key equivalent goes to the host's menu.
    hooks->takeEquivalents = false;
    // With takeEquivalents off the hook returns false even for Command, so the Copy item gets its
    // first message and the total goes from 0 to 1.
    type("c", tk::CommandKeyMask);
    settle();
    EXPECT_EQ(hostTarget->received.size(), 1u);

    hooks->heard.clear();
    hooks->setDrawsGrid(true);
    EXPECT_EQ(hooks->heard, std::vector<std::string>{"setDrawsGrid"});
    EXPECT_FALSE(hooks->drawsGrid());
}

TEST_F(TableViewTest, WithANativeWidgetTheBaseKeyDownLeavesTheKeyToTheWidget) {
    // A backend showing the table natively lets GTK move the selection: the base keyDown
    // only says so, once per key.
    table_->selectRow(1, tk::SelectionExtension::Replace);
    table_->setNativeInput(true);
    // The event is built and passed to keyDown directly, past the event queue, so the result can
    // be read at once.
    auto down = tk::Event::create(key("\uF701"));
    table_->keyDown(*down);
    EXPECT_EQ(table_->selectedRow(), 1);
    // Asking also clears the mark: the first call answers true for the Down arrow and the second
    // false, so one key cannot be passed to the widget twice. The table itself leaves row 1
    // selected.
    EXPECT_TRUE(table_->takeKeyForNativeWidget());
    EXPECT_FALSE(table_->takeKeyForNativeWidget());
    // Editing keys still edit: the headless field editor is the table's own.
    table_->editColumn(0, 1, nullptr, true);
    auto bang = tk::Event::create(key("!"));
    // With an editor open the key belongs to the table: "B" becomes "B!" and no mark is left for
    // the widget.
    table_->keyDown(*bang);
    EXPECT_EQ(table_->editedText(), "B!");
    EXPECT_FALSE(table_->takeKeyForNativeWidget());
}

TEST_F(TableViewTest, KeysGoToTheTableOnlyWhileItHasTheKeyboard) {
    // The first table covers x from 20 to 320, so a second one at 330 does not overlap it and the
    // click on row 1 reaches only the first.
    auto other = tk::make<tk::TableView>(tk::makeRect(330, 40, 60, 60));
    window_->contentView()->addSubview(other);
    click(0, 1);
    settle();
    EXPECT_EQ(window_->firstResponder(), table_);
    type("\uF701");
    settle();
    EXPECT_EQ(table_->selectedRow(), 2);
    window_->makeFirstResponder(other);
    type("\uF701");
    settle();
    // The first Down arrow moved the selection from 1 to 2; the second went to the other table, so
    // it is not 3.
    EXPECT_EQ(table_->selectedRow(), 2);
}

// ------------------------------------------------------------------ row dragging

TEST_F(TableViewTest, DraggingRowsWithinTheTableMovesThemThroughThePasteboard) {
    // Without a registered type the table starts no row drag at all.
    table_->registerForDraggedTypes({"TableTestRowsType"});
    // B and D selected, B pressed and dragged into the gap above E.
    click(0, 1);
    click(0, 3, tk::CommandKeyMask);
    // Both rows must be selected before the press, so the clicks are processed ahead of the drag
    // events.
    settle();
    ASSERT_EQ(table_->selectedRowIndexes(), (Rows{1, 3}));
    tk::Point from = cellPoint(0, 1);
    double rowHeight = table_->rowHeight();
    // The middle of a row is half a row height below its top edge, so 0.4 upward ends a tenth of a
    // row height inside E. That close to the edge the drop counts as above row 4, not on it.
    tk::Point to = cellPoint(0, 4, rowHeight * 0.4);  // the top edge of E
    // B is already selected, so pressing and dragging it carries the whole selection, rows 1 and
    // 3, and not B alone.
    schedule(mouse(tk::LeftMouseDown, from.x, from.y));
    schedule(mouse(tk::LeftMouseDragged, from.x, from.y - 10));
    schedule(mouse(tk::LeftMouseDragged, to.x, to.y));
    schedule(mouse(tk::LeftMouseUp, to.x, to.y));
    settle();

    auto write = source_->last("tableView:writeRows:toPasteboard:");
    ASSERT_FALSE(write.empty());
    EXPECT_EQ(write.at(1), tk::Value(tk::Array{1, 3}));
    EXPECT_EQ(write.at(2).object<tk::Pasteboard>()->name(), tk::DragPboard);
    // The source may be asked at several points along the way; the last question is the one for
    // the place of the drop.
    auto validate = source_->last("tableView:validateDrop:proposedRow:proposedDropOperation:");
    EXPECT_EQ(validate.at(2).intValue(), 4);
    EXPECT_EQ(validate.at(3).intValue(), tk::TableViewDropAbove);
    ASSERT_EQ(source_->count("tableView:acceptDrop:row:dropOperation:"), 1);
    EXPECT_EQ(source_->acceptedRows, (Rows{1, 3}));
    // Taking B and D out leaves A, C, E; putting them back in their old order before E gives A, C,
    // B, D, E.
    EXPECT_EQ(source_->names, (std::vector<std::string>{"A", "C", "B", "D", "E"}));
    EXPECT_EQ(table_->currentDrag(), nullptr);
}

TEST_F(TableViewTest, ADropOntoARowIsProposedInTheMiddleOfTheRowAndRefusedByThisSource) {
    table_->registerForDraggedTypes({"TableTestRowsType"});
    click(0, 0);
    settle();
    tk::Point from = cellPoint(0, 0);
    // With no offset the point is half a row height from either edge, so the proposal is a drop on
    // row 3 and not into a gap beside it.
    tk::Point onto = cellPoint(0, 3);  // the middle of D
    schedule(mouse(tk::LeftMouseDown, from.x, from.y));
    schedule(mouse(tk::LeftMouseDragged, onto.x, onto.y));
    schedule(mouse(tk::LeftMouseUp, onto.x, onto.y));
    settle();
    auto validate = source_->last("tableView:validateDrop:proposedRow:proposedDropOperation:");
    ASSERT_FALSE(validate.empty());
    EXPECT_EQ(validate.at(2).intValue(), 3);
    EXPECT_EQ(validate.at(3).intValue(), tk::TableViewDropOn);
    // A refused proposal must end the matter: releasing the button does not ask the source to
    // accept anything.
    EXPECT_EQ(source_->count("tableView:acceptDrop:row:dropOperation:"), 0);
    EXPECT_EQ(source_->names, (std::vector<std::string>{"A", "B", "C", "D", "E"}));
}

TEST_F(TableViewTest, DragsThatDidNotStartInThisTableAreRefusedBeforeTheDataSourceIsAsked) {
    table_->registerForDraggedTypes({"TableTestRowsType"});
    auto otherTable = tk::make<tk::TableView>(tk::makeRect(0, 0, 10, 10));
    auto otherSource = tktest::RowsSource::create({"X", "Y"});
    otherTable->setDataSource(otherSource);
    otherTable->registerForDraggedTypes({"TableTestRowsType"});

    struct Case {
        const char* name;
        // A function and not a ready-made info, because three of the cases use the one shared drag
        // pasteboard. Were all the drags begun up front, a later one would overwrite what an
        // earlier one wrote.
        std::function<tk::DraggingInfoPtr()> drag;
    } cases[] = {
        {"another table's drag on the shared drag pasteboard",
         [&] {
             // Rows 0 and 1 exist in this table too, so the numbers alone would pass; the drag
             // must be refused for where it began.
             return otherTable->beginDraggingRows({0, 1});
         }},
        {"a foreign pasteboard with row numbers past the end",
         [&] {
             auto pb = tk::Pasteboard::pasteboardWithUniqueName();
             pb->declareTypes({"TableTestRowsType"}, nullptr);
             pb->setPropertyList(tk::Value(tk::Array{7, 9}), "TableTestRowsType");
             return tk::make<tk::DraggingInfo>(pb, nullptr, tk::DragOperationEvery, tk::Point{});
         }},
        {"an info claiming this table as source but not its drag",
         [&] {
             auto pb = tk::Pasteboard::pasteboardWithName(tk::DragPboard);
             // The source named is right, but this object is not the one beginDraggingRows
             // returned, so naming the table is not enough.
             return tk::make<tk::DraggingInfo>(pb, table_, tk::DragOperationEvery, tk::Point{});
         }},
        {"this table's drag after someone else wrote to the pasteboard",
         [&] {
             auto own = table_->beginDraggingRows({0});
             // The second drag writes to the same pasteboard, so the first info, though really
             // this table's, no longer stands for what is on it.
             otherTable->beginDraggingRows({1});
             return own;
         }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        source_->calls.clear();
        auto info = k.drag();
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(table_->validateDrop(*info, 2, tk::TableViewDropAbove), 0u);
        // performDrop is called although validateDrop said no: it has to refuse by itself and not
        // count on the caller having asked first.
        EXPECT_FALSE(table_->performDrop(*info, 2, tk::TableViewDropAbove));
        EXPECT_EQ(source_->count("tableView:validateDrop:proposedRow:proposedDropOperation:"), 0);
        EXPECT_EQ(source_->count("tableView:acceptDrop:row:dropOperation:"), 0);
    }
    EXPECT_EQ(source_->names, (std::vector<std::string>{"A", "B", "C", "D", "E"}));

    // Its own drag, fresh, is taken; a row past the gaps is refused without asking.
    auto own = table_->beginDraggingRows({4});
    ASSERT_NE(own, nullptr);
    source_->calls.clear();
    // Five rows have six gaps, numbered 0 to 5, so 6 is the first that does not exist.
    EXPECT_EQ(table_->validateDrop(*own, 6, tk::TableViewDropAbove), 0u);
    EXPECT_EQ(source_->count("tableView:validateDrop:proposedRow:proposedDropOperation:"), 0);
    // Row 4 moves into the gap above row 0, so E comes first and the other four keep their order.
    EXPECT_TRUE(table_->performDrop(*own, 0, tk::TableViewDropAbove));
    EXPECT_EQ(source_->names, (std::vector<std::string>{"E", "A", "B", "C", "D"}));
}

TEST_F(TableViewTest, ATableNotRegisteredForRowDragsOrADeclinedWriteStartsNoDrag) {
    EXPECT_EQ(table_->beginDraggingRows({0}), nullptr);
    table_->registerForDraggedTypes({"TableTestRowsType"});
    source_->writeAnswer = false;
    EXPECT_EQ(table_->beginDraggingRows({0}), nullptr);
    // Switched back on so that the refusal below can come only from the missing row. Row 0 does
    // exist, but one bad number turns down the whole drag.
    source_->writeAnswer = true;
    EXPECT_EQ(table_->beginDraggingRows({0, 9}), nullptr);  // a row that does not exist
}

// A table keeps the drag it started until the drag ends; the drag must not keep the table,
// or a table whose window closed mid-drag would live on with everything it holds.
TEST(TableViewDragLifetimeTest, ATableReleasedWithItsDragInProgressGoesAway) {
    auto source = tktest::RowsSource::create({"A", "B"});
    // The table is in no window, so no view hierarchy holds it and reset() below can release the
    // last owner.
    auto table = tk::make<tk::TableView>(tk::makeRect(0, 0, 10, 10));
    table->setDataSource(source);
    table->registerForDraggedTypes({"TableTestRowsType"});
    tk::DraggingInfoPtr drag = table->beginDraggingRows({1});
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(drag->draggingSource(), table);

    // A weak pointer watches the table without keeping it alive, while the local drag and source
    // stay in place past its end.
    std::weak_ptr<tk::TableView> released = table;
    source->args.clear();  // the recorder keeps every table it was sent
    table.reset();
    EXPECT_TRUE(released.expired());
    EXPECT_EQ(drag->draggingSource(), nullptr) << "the drag outlives its source, sourceless";
}

// ------------------------------------------------------------------ drawing

TEST_F(TableViewTest, SelectedRowsAndGridLinesShowInTheWindowsBitmap) {
    table_->selectRow(1, tk::SelectionExtension::Replace);
    window_->display();
    auto* surface = tk::HeadlessWindowSurface::of(*window_);
    ASSERT_NE(surface, nullptr);
    // Window y counts up from the bottom and bitmap rows count down from the top, so the row is
    // 300 - y - 1: y of 0 reads row 299 and y of 299 reads row 0.
    auto pixelAtTable = [&](double x, double y) {
        tk::Point w = table_->convertPointToWindow(tk::Point{x, y});
        return surface->pixelAt(static_cast<int>(w.x), static_cast<int>(300 - w.y - 1));
    };
    tk::Rect selected = table_->rectOfRow(1);
    tk::Rect plain = table_->rectOfRow(3);
    // Away from any text: the right end of the row, past the columns.
    // The selection's blue (0.22, 0.46, 0.84) may round either way.
    std::uint32_t blue = pixelAtTable(290, selected.midY());
    // The pixel holds red, green and blue in its lower three bytes, from high to low. 0.22, 0.46
    // and 0.84 times 255 are about 56.1, 117.3 and 214.2, hence the expected values and the
    // tolerance of 1.
    EXPECT_NEAR(static_cast<int>((blue >> 16) & 0xff), 56, 1);
    EXPECT_NEAR(static_cast<int>((blue >> 8) & 0xff), 117, 1);
    EXPECT_NEAR(static_cast<int>(blue & 0xff), 214, 1);
    EXPECT_EQ(pixelAtTable(290, plain.midY()), 0xffffffffu);
    // The same pixel is read again once the grid is on. Being white here shows that the later
    // change comes from the grid line.
    EXPECT_EQ(pixelAtTable(290, plain.minY()), 0xffffffffu);

    // Grid lines are drawn when asked; this table's row borders then show grey.
    table_->setDrawsGrid(true);
    // The bitmap keeps the old picture until the window draws again, so the new setting shows only
    // after this call.
    window_->display();
    EXPECT_NE(pixelAtTable(290, plain.minY()), 0xffffffffu);
}

}  // namespace
