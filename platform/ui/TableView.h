#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Control.h"
#include "platform/ui/DraggingInfo.h"
#include "platform/ui/TableColumn.h"

namespace tk {

class Event;
class Pasteboard;

// Where a drop lands: onto a row, or into the gap above it (above row count is below the
// last row). Published numbers.
enum TableViewDropOperation : int { TableViewDropOn = 0, TableViewDropAbove = 1 };
// Whether selecting a row keeps the rows selected already.
enum class SelectionExtension { Replace, Extend };

inline const std::string TableViewSelectionDidChangeNotification =
    "NSTableViewSelectionDidChangeNotification";

// A table of rows and columns whose values come from a data source. The table keeps no
// values: it asks its data source (an object, not owned, spoken to through the runtime)
//   "numberOfRowsInTableView:" (table) -> integer
//   "tableView:objectValueForTableColumn:row:" (table, column, row) -> value
//   "tableView:setObjectValue:forTableColumn:row:" (table, value, column, row)
// whenever it draws or the user changes a value. reloadData() is how its owner says the
// values changed; the table then drops selected rows that no longer exist and redraws.
// Rows are numbered from 0 at the top; columns by their index in tableColumns().
//
// Selection: any set of rows (one, when multiple selection is off). selectedRow() is the
// last row selected (the anchor), or -1; selectedRowIndexes() all of them in ascending
// order. A change by the user or by the calls below tells the delegate (not owned)
// "tableViewSelectionDidChange:" with a notification whose object is the table, once per
// change; a call that leaves the selection as it was says nothing.
//
// Input, in both backends, reaches these virtual hooks, which a subclass may override
// (calling the base for what it does not take):
//   mouseDown()          selects (Shift extends, Command toggles), a click on a check box or
//                        pull-down cell of an editable column uses the cell, a double click
//                        edits an editable text cell (editColumn) or sends doubleAction,
//                        and a press on a selected row followed by a drag starts a row drag;
//   otherMouseDown()     a middle or extra button; the base does nothing;
//   keyDown()            arrows move the selection (Shift extends), Return edits the
//                        selected row's first editable text column, typing while editing
//                        edits, Return ends the edit and Escape cancels it;
//   performKeyEquivalent()  offered every key press while the table is in the key window,
//                        before the host's menus; the base takes none (answers false);
//   editColumn()         the one way editing starts, by the user or a program.
//
// Row dragging, within this table only: after registerForDraggedTypes(), a drag of selected
// rows asks the data source "tableView:writeRows:toPasteboard:" (table, array of row
// numbers ascending, the drag pasteboard) -> true to drag. While the pointer moves, the table
// proposes a row and an operation (into the gap above a row when the pointer is near a row's
// edge, onto the row near its middle) and asks
//   "tableView:validateDrop:proposedRow:proposedDropOperation:" (table, DraggingInfo, row,
//   operation) -> a drag-operation mask, 0 refusing,
// and on release of an accepted proposal
//   "tableView:acceptDrop:row:dropOperation:" (table, DraggingInfo, row, operation) -> bool.
// A drag that did not start in this table (another table, another window, another program)
// is refused before the data source is asked, whatever its pasteboard holds.
class TableView : public Control {
    TK_OBJECT(TableView)
public:
    explicit TableView(Rect frame = {});
    ~TableView() override;

    // --- data ---
    Id dataSource() const { return dataSource_.lock(); }
    void setDataSource(const Id& source);
    Id delegate() const { return delegate_.lock(); }
    void setDelegate(const Id& delegate) { delegate_ = delegate; }
    // Asks the data source again for the number of rows and every value shown.
    virtual void reloadData();
    // The number of rows the data source gave at the last reload (asked at once if never).
    int numberOfRows() const;
    // The data source's value, asked now; nil out of range or without a data source.
    Value objectValueAt(int column, int row) const;

    // --- columns ---
    const std::vector<TableColumnPtr>& tableColumns() const { return columns_; }
    void addTableColumn(const TableColumnPtr& column);
    void removeTableColumn(const TableColumnPtr& column);
    int numberOfColumns() const { return static_cast<int>(columns_.size()); }
    // The column with the identifier, or none.
    TableColumnPtr tableColumnWithIdentifier(const std::string& identifier) const;
    int columnWithIdentifier(const std::string& identifier) const;  // -1 if absent
    // A column's width, title, editability or cell changed (columns call it).
    void columnChanged(const TableColumn& column);

    // --- geometry (the table's own coordinates, y upward, row 0 at the top) ---
    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double height);
    // The height of the row of column titles at the top; 0 shows no titles.
    double headerHeight() const { return headerHeight_; }
    void setHeaderHeight(double height);
    // The row and column at a point of the table, or -1.
    int rowAtPoint(Point p) const;
    int columnAtPoint(Point p) const;
    Rect rectOfRow(int row) const;
    Rect rectOfColumn(int column) const;
    Rect frameOfCellAtColumn(int column, int row) const;
    // Scrolls (when the table lies in a scroll view) so that the row shows; the row is
    // remembered as the one to show, which a backend without a scroll view uses.
    void scrollRowToVisible(int row);
    int rowScrolledToVisible() const { return scrolledRow_; }

    // --- appearance ---
    bool drawsGrid() const { return drawsGrid_; }
    virtual void setDrawsGrid(bool draws);
    bool usesAlternatingRowBackgroundColors() const { return alternating_; }
    void setUsesAlternatingRowBackgroundColors(bool on) { alternating_ = on; }

    // --- selection ---
    bool allowsMultipleSelection() const { return multiple_; }
    void setAllowsMultipleSelection(bool allows) { multiple_ = allows; }
    bool allowsEmptySelection() const { return allowsEmpty_; }
    void setAllowsEmptySelection(bool allows) { allowsEmpty_ = allows; }
    int selectedRow() const { return selectedRow_; }
    const std::vector<int>& selectedRowIndexes() const { return selected_; }
    int numberOfSelectedRows() const { return static_cast<int>(selected_.size()); }
    bool isRowSelected(int row) const;
    // Selects a row (0 .. rows-1; others are ignored), alone or in addition to the
    // selection (Extend is treated as Replace without multiple selection).
    void selectRow(int row, SelectionExtension extension);
    // Replaces the selection by the rows (ascending or not; those out of range ignored).
    void selectRowIndexes(const std::vector<int>& rows, SelectionExtension extension);
    void deselectRow(int row);
    void deselectAll();
    void selectAll();

    // --- clicks and actions ---
    // The action (Control::action) is sent on a single click, the double action on a
    // double click that does not edit; both to the target or up the responder chain.
    Sel doubleAction() const { return doubleAction_; }
    void setDoubleAction(Sel action) { doubleAction_ = action; }
    // The row and column of the last click (-1 when outside rows or columns); valid while
    // the action or double action is sent and until the next click.
    int clickedRow() const { return clickedRow_; }
    int clickedColumn() const { return clickedColumn_; }

    // --- editing ---
    // Starts editing the cell of a column and row in place (selecting the row first): a text
    // cell gets a field editor holding its text (all of it selected when `select`). Does
    // nothing for a column or row out of range, or a column or cell that is not editable.
    // The event is the one that asked for it, or none.
    virtual void editColumn(int column, int row, const Event* event, bool select);
    int editedColumn() const { return editedColumn_; }
    int editedRow() const { return editedRow_; }
    // The field editor's text while editing.
    const std::string& editedText() const { return editText_; }
    // What the user does while editing (the backends call these; tests may too): replace
    // the text, end the edit (the text goes to the data source as the row's new value), or
    // cancel it (nothing changes). Ending without an edit in progress does nothing.
    void setEditedText(std::string text);
    void endEditing();
    void cancelEditing();
    // Hands a value the user gave a cell to the data source (a check box clicked, an item
    // chosen in a pull-down, text typed into a GTK cell); the table then reloads the row.
    void userSetValue(const Value& value, int column, int row);

    // --- input hooks ---
    void mouseDown(const Event& event) override;
    void mouseDragged(const Event& event) override;
    void mouseUp(const Event& event) override;
    void otherMouseDown(const Event& event) override;
    void keyDown(const Event& event) override;
    bool performKeyEquivalent(const Event& event) override;
    bool acceptsFirstResponder() const override { return true; }

    // --- row dragging ---
    void registerForDraggedTypes(const std::vector<std::string>& types);
    const std::vector<std::string>& registeredDraggedTypes() const { return draggedTypes_; }
    // Starts a drag of the rows (ascending) the way a pointer drag does: asks the data
    // source to write them to the drag pasteboard. Answers the drag, or none when the data
    // source declined (or rows are not registered for dragging).
    DraggingInfoPtr beginDraggingRows(const std::vector<int>& rows);
    // A drag moves over the table at a point of the table: the proposed row and operation,
    // as validated by the data source. Answers the accepted operation mask (0: refused).
    unsigned draggingUpdated(const DraggingInfo& info, Point pointInTable);
    // The same with the row and operation given (the GTK tree view computes them itself).
    unsigned validateDrop(const DraggingInfo& info, int row, TableViewDropOperation operation);
    // The drop: answers whether the data source took it. Refused (false) when the last
    // validation refused, or the drag did not start in this table.
    bool performDrop(const DraggingInfo& info, int row, TableViewDropOperation operation);
    // The drag in progress from this table, if any, and its end (dropped or not).
    const DraggingInfoPtr& currentDrag() const { return drag_; }
    void endDrag();
    // Where a drop would land now (-1 when none proposed).
    int dropRow() const { return dropRow_; }
    TableViewDropOperation dropOperation() const { return dropOperation_; }
    // Lets the data source retarget the proposal while validating.
    void setDropRow(int row, TableViewDropOperation operation);

    void drawRect(const Rect& dirty) override;
    bool drawsItself() const override { return true; }

    // --- for backends ---
    // A backend that shows the table as a native widget installs an observer here to hear
    // of reloads, selection, column and editing changes (one call per change: what changed).
    enum class Change { Data, Selection, Columns, Appearance, Editing, Scroll };
    class Observer {
    public:
        virtual ~Observer() = default;
        virtual void tableChanged(Change change) = 0;
    };
    void setObserver(Observer* observer) { observer_ = observer; }
    // Set while a backend mirrors a change the native widget made, so the table does not
    // tell the widget again.
    void setApplyingNativeChange(bool applying) { applyingNative_ = applying; }
    // A native widget does what the base keyDown() does (moving the selection, starting an
    // edit) itself: while input is native, the base keyDown() only notes that the key is the
    // widget's to handle, and the backend asks takeKeyForNativeWidget() after offering it.
    void setNativeInput(bool native) { nativeInput_ = native; }
    bool takeKeyForNativeWidget() {
        bool passed = keyPassedToNative_;
        keyPassedToNative_ = false;
        return passed;
    }
    // The native widget was clicked at a row and column (-1: none), before the table hears
    // of what the click does.
    void setClickedCell(int row, int column) {
        clickedRow_ = row;
        clickedColumn_ = column;
    }

private:
    void notify(Change change);
    bool isOwnDrag(const DraggingInfo& info) const;
    void selectionChanged(std::vector<int> rows, int anchor);
    int rowCountNow() const;
    void clickRow(const Event& event, int row, int column);
    void drawCell(int column, int row, const Rect& frame);

    std::vector<TableColumnPtr> columns_;
    std::weak_ptr<Object> dataSource_;
    std::weak_ptr<Object> delegate_;
    mutable int rows_ = -1;  // unknown until asked
    std::vector<int> selected_;
    int selectedRow_ = -1;
    double rowHeight_ = 17;
    double headerHeight_ = 17;
    bool drawsGrid_ = false;
    bool alternating_ = false;
    bool multiple_ = true;
    bool allowsEmpty_ = true;
    Sel doubleAction_;
    int clickedRow_ = -1;
    int clickedColumn_ = -1;
    int scrolledRow_ = -1;
    int editedColumn_ = -1;
    int editedRow_ = -1;
    std::string editText_;
    std::vector<std::string> draggedTypes_;
    // A press on a selected row that may become a drag.
    int pressRow_ = -1;
    Point pressPoint_;
    DraggingInfoPtr drag_;
    int dragChangeCount_ = 0;
    int dropRow_ = -1;
    TableViewDropOperation dropOperation_ = TableViewDropAbove;
    unsigned dropMask_ = 0;
    Observer* observer_ = nullptr;
    bool applyingNative_ = false;
    bool nativeInput_ = false;
    bool keyPassedToNative_ = false;
};

using TableViewPtr = std::shared_ptr<TableView>;

}  // namespace tk
