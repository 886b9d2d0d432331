/*
 * Shows rows and columns of values that a data source supplies on request, and turns mouse and key
 * events into selection, in-place text editing and row drags. The row count is cached until
 * reloadData or a new data source; cell values are fetched each time they are needed. Selection
 * changes run through selectionChanged, and finished edits through userSetValue, which hands the
 * value to the data source and reloads. Data source and delegate may call back into the table
 * while they answer, so rows are checked again after such calls. Y grows upward, with row 0 just
 * below the header.
 */
#include "platform/ui/TableView.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Event.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/TextFieldCell.h"
#include "platform/ui/Window.h"

namespace tk {

namespace {
// Each of these is sent only after respondsToSelector confirms it, so a data source or delegate
// may implement just some of them.
const Sel kNumberOfRows = sel("numberOfRowsInTableView:");
const Sel kObjectValue = sel("tableView:objectValueForTableColumn:row:");
const Sel kSetObjectValue = sel("tableView:setObjectValue:forTableColumn:row:");
const Sel kSelectionDidChange = sel("tableViewSelectionDidChange:");
const Sel kWriteRows = sel("tableView:writeRows:toPasteboard:");
const Sel kValidateDrop = sel("tableView:validateDrop:proposedRow:proposedDropOperation:");
const Sel kAcceptDrop = sel("tableView:acceptDrop:row:dropOperation:");

// More rows than any table shows; a data source answering more is taken as broken.
constexpr std::int64_t kMaxRows = 10'000'000;
// How far the pointer moves with the button down before a press becomes a drag.
constexpr double kDragDistance = 4;

// The first character of a UTF-8 text, or 0.
char32_t firstCharacter(const std::string& s) {
    if (s.empty()) {
        return 0;
    }
    auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char c = b(0);
    if (c < 0x80) {
        return c;
    }
    // The lead byte tells the length, and each further byte adds six bits: C3 A9 gives (0x03 << 6)
    // | 0x29 = 0xE9.
    if ((c & 0xE0) == 0xC0 && s.size() >= 2) {
        return ((c & 0x1F) << 6) | (b(1) & 0x3F);
    }
    if ((c & 0xF0) == 0xE0 && s.size() >= 3) {
        return ((c & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    }
    if ((c & 0xF8) == 0xF0 && s.size() >= 4) {
        return ((c & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
    }
    // A stray continuation byte or a sequence cut short ends up here; keyDown adds no text for 0.
    return 0;
}

// Removes one code point, not one byte: continuation bytes go first, then the lead byte. The bytes
// 61 C3 A9 lose A9 and C3 and leave 61.
void dropLastCharacter(std::string& text) {
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) {
        text.pop_back();
    }
    if (!text.empty()) {
        text.pop_back();
    }
}

// Decides how a cell is edited: text cells open an edit through editColumn, other cells get the
// click itself in clickRow.
bool isTextCell(const Cell& cell) {
    return dynamic_cast<const TextFieldCell*>(&cell) != nullptr;
}
}  // namespace

// Makes these three methods reachable by selector, for example from Responder::tryToPerform. The
// casts rely on the methods being called only on a TableView or a subclass.
TK_DEFINE_CLASS(TableView, "TableView", Control, {
    cls->addMethod("reloadData", [](Object& self, Sel, Args) -> Value {
        static_cast<TableView&>(self).reloadData();
        return {};
    });
    cls->addMethod("selectAll:", [](Object& self, Sel, Args) -> Value {
        static_cast<TableView&>(self).selectAll();
        return {};
    });
    cls->addMethod("deselectAll:", [](Object& self, Sel, Args) -> Value {
        static_cast<TableView&>(self).deselectAll();
        return {};
    });
})

TableView::TableView(Rect frame) : Control(frame) {}

TableView::~TableView() = default;

// ---------------------------------------------------------------------------- data

void TableView::setDataSource(const Id& source) {
    dataSource_ = source;
    // -1 marks the count as unknown, so rowCountNow asks the new source the next time a count is
    // needed.
    rows_ = -1;
    notify(Change::Data);
    setNeedsDisplay(true);
}

int TableView::rowCountNow() const {
    if (rows_ < 0) {
        // Stored before asking, so a data source that calls numberOfRows while it answers gets 0
        // instead of recursing. Without a source that can answer, 0 stays cached.
        rows_ = 0;
        Id ds = dataSource();
        if (ds && ds->respondsToSelector(kNumberOfRows)) {
            Id self = std::const_pointer_cast<Object>(weak_from_this().lock());
            std::int64_t n = ds->send(kNumberOfRows, {Value(self)}).intValue();
            // Checked while still 64 bits wide, because narrowing to int first could turn a huge
            // answer into a plausible one.
            if (n < 0 || n > kMaxRows) {
                log("Table data source answered " + std::to_string(n) + " rows; showing none");
                n = 0;
            }
            rows_ = static_cast<int>(n);
        }
    }
    return rows_;
}

int TableView::numberOfRows() const {
    return rowCountNow();
}

void TableView::reloadData() {
    rows_ = -1;
    int count = rowCountNow();
    // An edit in a row that no longer exists is dropped; an edit in a remaining row stays open
    // across the reload.
    if (editedRow_ >= count) {
        cancelEditing();
    }
    std::vector<int> kept;
    for (int r : selected_) {
        if (r < count) {
            kept.push_back(r);
        }
    }
    // The anchor, selectedRow_, must survive too. With rows {1, 4, 7}, anchor 7 and a new count of
    // 5, {1, 4} remain and the anchor becomes 4.
    int anchor = selectedRow_ < count ? selectedRow_ : (kept.empty() ? -1 : kept.back());
    // Sent before the selection changes, so the observer hears of the new rows before it hears of
    // a selection within them.
    notify(Change::Data);
    selectionChanged(std::move(kept), anchor);
    setNeedsDisplay(true);
}

Value TableView::objectValueAt(int column, int row) const {
    // A place outside the table gives an empty value without troubling the data source.
    if (column < 0 || column >= numberOfColumns() || row < 0 || row >= rowCountNow()) {
        return {};
    }
    Id ds = dataSource();
    if (!ds || !ds->respondsToSelector(kObjectValue)) {
        return {};
    }
    Id self = std::const_pointer_cast<Object>(weak_from_this().lock());
    return ds->send(kObjectValue, {Value(self), Value(columns_[column]), Value(row)});
}

void TableView::userSetValue(const Value& value, int column, int row) {
    // Checked again here because rows may have gone between the start of an edit and its end; the
    // new value is then logged as ignored and dropped.
    if (column < 0 || column >= numberOfColumns() || row < 0 || row >= rowCountNow()) {
        log("Table edit of column " + std::to_string(column) + ", row " + std::to_string(row) +
            " is outside the table; ignored");
        return;
    }
    Id ds = dataSource();
    if (ds && ds->respondsToSelector(kSetObjectValue)) {
        // These two references keep the table and the column alive while the data source runs,
        // even if it lets go of either.
        Id keep = weak_from_this().lock();
        TableColumnPtr col = columns_[column];
        ds->send(kSetObjectValue, {Value(keep), value, Value(col), Value(row)});
    }
    // Runs even when the data source cannot store values, so the table shows what the source holds
    // and not what was entered. The row count may differ afterwards, so callers must check their
    // row again.
    reloadData();
}

// ---------------------------------------------------------------------------- columns

void TableView::addTableColumn(const TableColumnPtr& column) {
    if (!column || std::find(columns_.begin(), columns_.end(), column) != columns_.end()) {
        return;
    }
    // A column belongs to one table at a time. The old table has to let go first, since removal
    // clears table_ and would otherwise wipe the link set below.
    if (auto old = column->tableView()) {
        old->removeTableColumn(column);
    }
    // The link is empty unless a shared pointer already holds the table, and then later changes to
    // the column reach no one; add columns after creation, not in a constructor.
    column->table_ = std::static_pointer_cast<TableView>(weak_from_this().lock());
    columns_.push_back(column);
    notify(Change::Columns);
    setNeedsDisplay(true);
}

void TableView::removeTableColumn(const TableColumnPtr& column) {
    auto it = std::find(columns_.begin(), columns_.end(), column);
    if (it == columns_.end()) {
        return;
    }
    // editedColumn_ is an index, and erasing a column shifts those behind it. The open edit is
    // therefore cancelled first, and its text is discarded.
    if (editedColumn_ >= 0) {
        cancelEditing();
    }
    (*it)->table_.reset();
    columns_.erase(it);
    notify(Change::Columns);
    setNeedsDisplay(true);
}

TableColumnPtr TableView::tableColumnWithIdentifier(const std::string& identifier) const {
    int i = columnWithIdentifier(identifier);
    return i < 0 ? nullptr : columns_[i];
}

int TableView::columnWithIdentifier(const std::string& identifier) const {
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        // When identifiers repeat, the leftmost column wins.
        if (columns_[i]->identifier() == identifier) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Called by TableColumn::changed. The observer learns only that some column changed, not which
// one.
void TableView::columnChanged(const TableColumn&) {
    notify(Change::Columns);
    setNeedsDisplay(true);
}

// ---------------------------------------------------------------------------- geometry

void TableView::setRowHeight(double height) {
    // The height must stay above zero because rowAtPoint, draggingUpdated and drawRect divide by
    // it.
    if (height <= 0 || height == rowHeight_) {
        return;
    }
    rowHeight_ = height;
    notify(Change::Appearance);
    setNeedsDisplay(true);
}

void TableView::setHeaderHeight(double height) {
    // Negative heights become 0, as does a value that is not a number, since its comparison is
    // false. drawRect takes 0 as no header.
    height = height > 0 ? height : 0;
    if (height == headerHeight_) {
        return;
    }
    headerHeight_ = height;
    notify(Change::Columns);
    setNeedsDisplay(true);
}

Rect TableView::rectOfRow(int row) const {
    double width = frame().size.width;
    double top = frame().size.height - headerHeight_;
    // The lower edge of a row lies row + 1 heights below the header. With a frame 200 high, a
    // header of 20 and rows of 18, row 0 spans y 162 to 180 and row 1 spans 144 to 162. The row is
    // not checked against the count, which drawRect relies on for its drop mark.
    return makeRect(0, top - (row + 1) * rowHeight_, width, rowHeight_);
}

Rect TableView::rectOfColumn(int column) const {
    double x = 0;
    for (int i = 0; i < column && i < numberOfColumns(); ++i) {
        x += columns_[i]->width();
    }
    // A column outside the table gets zero width: at x 0 for a negative index, at the right end of
    // the last column for one too large.
    double w = column >= 0 && column < numberOfColumns() ? columns_[column]->width() : 0;
    return makeRect(x, 0, w, frame().size.height);
}

Rect TableView::frameOfCellAtColumn(int column, int row) const {
    Rect r = rectOfRow(row);
    Rect c = rectOfColumn(column);
    return makeRect(c.origin.x, r.origin.y, c.size.width, r.size.height);
}

int TableView::rowAtPoint(Point p) const {
    double top = frame().size.height - headerHeight_;
    if (p.y >= top || p.x < 0 || p.x >= frame().size.width) {
        return -1;
    }
    // A point on the line between two rows counts as the lower one: with top 180 and rows of 18, y
    // 170 gives floor(0.56) = 0 and y 162 gives floor(1) = 1. Points below the last row give -1.
    int row = static_cast<int>(std::floor((top - p.y) / rowHeight_));
    return row >= 0 && row < rowCountNow() ? row : -1;
}

int TableView::columnAtPoint(Point p) const {
    double x = 0;
    for (int i = 0; i < numberOfColumns(); ++i) {
        double w = columns_[i]->width();
        // The right edge is left out, so a shared border belongs to the right-hand column alone.
        if (p.x >= x && p.x < x + w) {
            return i;
        }
        x += w;
    }
    return -1;
}

void TableView::scrollRowToVisible(int row) {
    if (row < 0 || row >= rowCountNow()) {
        return;
    }
    // Nothing moves here; the row is recorded and the observer is told to act on it.
    scrolledRow_ = row;
    notify(Change::Scroll);
}

// ---------------------------------------------------------------------------- appearance

void TableView::setDrawsGrid(bool draws) {
    if (draws == drawsGrid_) {
        return;
    }
    drawsGrid_ = draws;
    notify(Change::Appearance);
    setNeedsDisplay(true);
}

// ---------------------------------------------------------------------------- selection

bool TableView::isRowSelected(int row) const {
    // Needs selected_ to be sorted, which selectionChanged sees to.
    return std::binary_search(selected_.begin(), selected_.end(), row);
}

void TableView::selectionChanged(std::vector<int> rows, int anchor) {
    // Callers may pass rows in any order and with repeats. Sorting and removing repeats makes both
    // the binary searches and the comparison with the old selection valid.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // The anchor is a selected row, or -1 when nothing is selected. Deselecting anchor 3 in {1, 3,
    // 5} arrives as {1, 5} with -1, and the anchor becomes 5.
    if (!std::binary_search(rows.begin(), rows.end(), anchor)) {
        anchor = rows.empty() ? -1 : rows.back();
    }
    // Selecting the same rows again tells no one, so a delegate that repeats the selection in its
    // reply does not cause an endless exchange.
    if (rows == selected_ && anchor == selectedRow_) {
        return;
    }
    // Stored before the observer and the delegate are told, so both read the new selection and may
    // change it again.
    selected_ = std::move(rows);
    selectedRow_ = anchor;
    setNeedsDisplay(true);
    notify(Change::Selection);
    Id d = delegate();
    if (d && d->respondsToSelector(kSelectionDidChange)) {
        Id keep = weak_from_this().lock();
        auto note = make<Notification>(TableViewSelectionDidChangeNotification, keep, Value());
        d->send(kSelectionDidChange, {Value(note)});
    }
}

void TableView::selectRow(int row, SelectionExtension extension) {
    if (row < 0 || row >= rowCountNow()) {
        return;
    }
    // Without multiple selection, a request to extend replaces the selection instead.
    if (extension == SelectionExtension::Extend && multiple_) {
        std::vector<int> rows = selected_;
        rows.push_back(row);
        selectionChanged(std::move(rows), row);
    } else {
        selectionChanged({row}, row);
    }
}

void TableView::selectRowIndexes(const std::vector<int>& rows, SelectionExtension extension) {
    std::vector<int> result =
        extension == SelectionExtension::Extend ? selected_ : std::vector<int>{};
    int count = rowCountNow();
    int anchor = selectedRow_;
    for (int r : rows) {
        // Rows outside the table are skipped, and the last valid one becomes the anchor.
        if (r >= 0 && r < count) {
            result.push_back(r);
            anchor = r;
        }
    }
    // With single selection only the anchor is kept, so passing {2, 5} selects row 5.
    if (!multiple_ && result.size() > 1) {
        result = {anchor};
    }
    selectionChanged(std::move(result), anchor);
}

void TableView::deselectRow(int row) {
    std::vector<int> rows = selected_;
    rows.erase(std::remove(rows.begin(), rows.end(), row), rows.end());
    selectionChanged(std::move(rows), selectedRow_ == row ? -1 : selectedRow_);
}

void TableView::deselectAll() {
    selectionChanged({}, -1);
}

void TableView::selectAll() {
    if (!multiple_) {
        return;
    }
    std::vector<int> rows;
    for (int r = 0; r < rowCountNow(); ++r) {
        rows.push_back(r);
    }
    // An existing anchor is kept; without one, selectionChanged picks the last row.
    selectionChanged(std::move(rows), selectedRow_);
}

// ---------------------------------------------------------------------------- editing

void TableView::editColumn(int column, int row, const Event*, bool) {
    if (column < 0 || column >= numberOfColumns() || row < 0 || row >= rowCountNow()) {
        return;
    }
    const TableColumnPtr& col = columns_[column];
    const CellPtr& cell = col->dataCell();
    if (!col->isEditable() || !cell || !cell->isEditable() || !isTextCell(*cell)) {
        return;
    }
    if (editedRow_ >= 0) {
        // Opening a second edit stores the first, which reloads the table, so the requested row
        // may be gone by now.
        endEditing();
        if (row >= rowCountNow()) {
            return;
        }
    }
    // A row that is already the anchor keeps the rows selected with it; otherwise the edited row
    // becomes the only selected one.
    if (!isRowSelected(row) || selectedRow_ != row) {
        selectRow(row, SelectionExtension::Replace);
    }
    // The cell converts the value to text, but the edit itself lives in editText_, because drawing
    // loads the same cell with the values of other rows.
    cell->setObjectValue(objectValueAt(column, row));
    editText_ = cell->stringValue();
    editedColumn_ = column;
    editedRow_ = row;
    if (auto w = window()) {
        w->makeFirstResponder(std::static_pointer_cast<Responder>(weak_from_this().lock()));
    }
    notify(Change::Editing);
    setNeedsDisplay(true);
}

void TableView::setEditedText(std::string text) {
    if (editedRow_ < 0) {
        return;
    }
    // The data source sees the text only once endEditing runs, and the observer gets no notice for
    // each keystroke.
    editText_ = std::move(text);
    setNeedsDisplay(true);
}

void TableView::endEditing() {
    if (editedRow_ < 0) {
        return;
    }
    // The edit is copied out and closed before anything is sent. The observer or the data source
    // may call back in, and an edit still open could then be stored twice.
    int column = editedColumn_;
    int row = editedRow_;
    std::string text = std::move(editText_);
    editedColumn_ = -1;
    editedRow_ = -1;
    // A string that was moved from has unspecified content, so it is emptied explicitly.
    editText_.clear();
    notify(Change::Editing);
    userSetValue(Value(std::move(text)), column, row);
}

void TableView::cancelEditing() {
    if (editedRow_ < 0) {
        return;
    }
    // Closes the edit as endEditing does, but the text is thrown away and the data source hears
    // nothing.
    editedColumn_ = -1;
    editedRow_ = -1;
    editText_.clear();
    notify(Change::Editing);
    setNeedsDisplay(true);
}

// ---------------------------------------------------------------------------- input

void TableView::mouseDown(const Event& event) {
    // Delegate, data source and action handlers run below and may release the table; this
    // reference keeps it alive until the method returns.
    Id keep = weak_from_this().lock();
    Point p = convertPointFromWindow(event.locationInWindow());
    int row = rowAtPoint(p);
    int column = columnAtPoint(p);
    // A press in another cell or outside the rows stores the open edit. That reloads the table, so
    // the row under the pointer is looked up again.
    if (editedRow_ >= 0 && (row != editedRow_ || column != editedColumn_)) {
        endEditing();
        row = rowAtPoint(p);
    }
    if (auto w = window()) {
        w->makeFirstResponder(std::static_pointer_cast<Responder>(keep));
    }
    clickedRow_ = row;
    // Both are -1 when the press hits no row. The column alone is -1 to the right of the last
    // column.
    clickedColumn_ = row >= 0 ? column : -1;
    // Forgets any earlier press; clickRow sets it again when this one may lead to a drag.
    pressRow_ = -1;
    if (row < 0) {
        if (allowsEmpty_) {
            deselectAll();
        }
        return;
    }
    // The first click of the pair was already handled by clickRow, so the second opens the editor
    // or sends the double action and leaves the plain action out.
    if (event.clickCount() >= 2) {
        const TableColumnPtr col = column >= 0 ? columns_[column] : nullptr;
        if (col && col->isEditable() && col->dataCell()->isEditable() &&
            isTextCell(*col->dataCell())) {
            editColumn(column, row, &event, true);
        } else if (doubleAction_) {
            sendAction(doubleAction_, target());
        }
        return;
    }
    clickRow(event, row, column);
}

void TableView::clickRow(const Event& event, int row, int column) {
    std::uint32_t flags = event.modifierFlags();
    // Command toggles the row and leaves pressRow_ at -1, so such a press neither starts a drag
    // nor narrows the selection on release.
    if ((flags & CommandKeyMask) && multiple_) {
        if (isRowSelected(row)) {
            deselectRow(row);
        } else {
            selectRow(row, SelectionExtension::Extend);
        }
    } else if ((flags & ShiftKeyMask) && multiple_ && selectedRow_ >= 0) {
        std::vector<int> rows = selected_;
        // Adds the span between anchor and row to what is selected: with anchor 3, a click on row
        // 6 adds 3, 4, 5 and 6 and makes 6 the anchor.
        for (int r = std::min(row, selectedRow_); r <= std::max(row, selectedRow_); ++r) {
            rows.push_back(r);
        }
        selectionChanged(std::move(rows), row);
    } else if (isRowSelected(row) && selected_.size() > 1) {
        // The press may start a drag of all the selected rows; a plain click selects this row
        // alone when the button comes up.
        pressRow_ = row;
    } else {
        selectRow(row, SelectionExtension::Replace);
        pressRow_ = row;
    }
    pressPoint_ = convertPointFromWindow(event.locationInWindow());
    // The selection change above may have made the delegate reload the table, so the row is
    // checked once more.
    if (column >= 0 && row < rowCountNow()) {
        const TableColumnPtr col = columns_[column];
        CellPtr cell = col->dataCell();
        if (col->isEditable() && cell && cell->isEditable() && !isTextCell(*cell)) {
            // The cell may still hold the value of another row, so it gets this row's value before
            // it handles the click.
            cell->setObjectValue(objectValueAt(column, row));
            if (cell->userClicked(event, frameOfCellAtColumn(column, row), *this)) {
                // The cell used the click: no drag may follow, the release must not select, and
                // the return skips the action of the table.
                pressRow_ = -1;
                userSetValue(cell->objectValue(), column, row);
                return;
            }
        }
    }
    if (action()) {
        sendAction(action(), target());
    }
}

void TableView::mouseDragged(const Event& event) {
    Point p = convertPointFromWindow(event.locationInWindow());
    // Small movements still count as a click. From (10, 10), a move to (13, 12) covers about 3.6
    // points and does nothing; (13, 13) covers about 4.2 and starts the drag.
    if (!drag_ && pressRow_ >= 0 && !draggedTypes_.empty() &&
        std::hypot(p.x - pressPoint_.x, p.y - pressPoint_.y) >= kDragDistance) {
        std::vector<int> rows = selected_;
        // If the pressed row has left the selection since the press, it is dragged alone.
        if (!isRowSelected(pressRow_)) {
            rows = {pressRow_};
        }
        // Cleared whether or not the drag starts, so a refusal is not followed by a new attempt on
        // every further move.
        pressRow_ = -1;
        beginDraggingRows(rows);
    }
    // Also runs for the move that started the drag, so a drop target is proposed at once.
    if (drag_) {
        drag_->setDraggingLocation(event.locationInWindow());
        draggingUpdated(*drag_, p);
    }
}

void TableView::mouseUp(const Event& event) {
    Id keep = weak_from_this().lock();
    if (drag_) {
        // Holds the drag while performDrop runs the data source, which may cause drag_ to be
        // reset.
        DraggingInfoPtr drag = drag_;
        // A zero mask means the last position was refused, so releasing there just ends the drag.
        if (dropMask_ != 0) {
            performDrop(*drag, dropRow_, dropOperation_);
        }
        endDrag();
        return;
    }
    // Completes the narrowing that clickRow put off. If the row is already the only one selected,
    // selectionChanged finds nothing to do.
    if (pressRow_ >= 0 && !(event.modifierFlags() & (CommandKeyMask | ShiftKeyMask))) {
        selectRow(pressRow_, SelectionExtension::Replace);
    }
    pressRow_ = -1;
}

// Deliberately empty: the press stops here, whereas Responder would pass it to the next responder.
void TableView::otherMouseDown(const Event&) {}

void TableView::keyDown(const Event& event) {
    Id keep = weak_from_this().lock();
    char32_t c = firstCharacter(event.charactersIgnoringModifiers());
    if (editedRow_ >= 0) {
        if (c == '\r' || c == '\n' || c == 3 || c == '\t') {
            endEditing();
        } else if (c == 0x1b) {
            cancelEditing();
        } else if (c == 0x7f || c == '\b') {
            std::string text = editText_;
            dropLastCharacter(text);
            setEditedText(std::move(text));
        } else if (!(event.modifierFlags() & (CommandKeyMask | ControlKeyMask)) && c >= 0x20 &&
                   !(c >= 0xF700 && c <= 0xF8FF)) {
            // Typed text goes at the end, as the edit has no insertion point. Command and Control
            // combinations, control characters and the function-key range U+F700 to U+F8FF are
            // kept out.
            setEditedText(editText_ + event.characters());
        }
        // During an edit each key ends here, handled or not, so arrows do not move the selection.
        return;
    }
    if (nativeInput_) {
        // Outside an edit, nativeInput_ leaves the key unhandled here, and this flag records that.
        keyPassedToNative_ = true;
        return;
    }
    bool extend = (event.modifierFlags() & ShiftKeyMask) != 0;
    if (c == UpArrowFunctionKey || c == DownArrowFunctionKey) {
        int count = rowCountNow();
        if (count == 0) {
            return;
        }
        // Without an anchor, Up starts at the last row and Down at the first. Otherwise the step
        // is held at the ends: with 5 rows, Down from row 4 gives 5, clamped to 4. The check for
        // zero rows above keeps the clamp range valid.
        int row = selectedRow_ < 0 ? (c == UpArrowFunctionKey ? count - 1 : 0)
                                   : selectedRow_ + (c == UpArrowFunctionKey ? -1 : 1);
        row = std::clamp(row, 0, count - 1);
        selectRow(row, extend ? SelectionExtension::Extend : SelectionExtension::Replace);
        scrollRowToVisible(row);
        return;
    }
    if ((c == '\r' || c == '\n' || c == 3) && selectedRow_ >= 0) {
        // Opens the first column from the left that can be edited as text, in the anchor row. If
        // there is none, the key is dropped.
        for (int i = 0; i < numberOfColumns(); ++i) {
            const auto& col = columns_[i];
            if (col->isEditable() && col->dataCell()->isEditable() &&
                isTextCell(*col->dataCell())) {
                editColumn(i, selectedRow_, &event, true);
                return;
            }
        }
        return;
    }
    Control::keyDown(event);
}

bool TableView::performKeyEquivalent(const Event& event) {
    return Control::performKeyEquivalent(event);
}

// ---------------------------------------------------------------------------- dragging

void TableView::registerForDraggedTypes(const std::vector<std::string>& types) {
    for (const auto& t : types) {
        // Types add up over several calls without repeats. A list that is not empty is also what
        // allows rows to be dragged at all.
        if (std::find(draggedTypes_.begin(), draggedTypes_.end(), t) == draggedTypes_.end()) {
            draggedTypes_.push_back(t);
        }
    }
    notify(Change::Appearance);
}

DraggingInfoPtr TableView::beginDraggingRows(const std::vector<int>& rows) {
    Id ds = dataSource();
    if (draggedTypes_.empty() || rows.empty() || !ds || !ds->respondsToSelector(kWriteRows)) {
        return nullptr;
    }
    std::vector<int> sorted = rows;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    Array list;
    for (int r : sorted) {
        // One row outside the table refuses the whole drag, so the data source gets only valid
        // rows, ascending and without repeats.
        if (r < 0 || r >= rowCountNow()) {
            return nullptr;
        }
        list.push_back(Value(r));
    }
    Id keep = weak_from_this().lock();
    auto pb = Pasteboard::pasteboardWithName(DragPboard);
    if (!ds->send(kWriteRows, {Value(keep), Value(list), Value(pb)}).boolValue()) {
        return nullptr;
    }
    drag_ = make<DraggingInfo>(pb, keep, DragOperationEvery, Point{});
    // Read after the data source has written, so its own writes do not count as foreign; isOwnDrag
    // rejects the drag if the count moves later.
    dragChangeCount_ = pb->changeCount();
    dropRow_ = -1;
    dropMask_ = 0;
    return drag_;
}

// Guards validateDrop and performDrop. The address is compared, so info must be the very object
// that beginDraggingRows created, not an equal one.
bool TableView::isOwnDrag(const DraggingInfo& info) const {
    // Only a drag this table started, whose pasteboard nobody has written to since, holds
    // row numbers of this table.
    return drag_ && &info == drag_.get() && info.draggingSource().get() == this &&
           info.draggingPasteboard() &&
           info.draggingPasteboard()->changeCount() == dragChangeCount_;
}

unsigned TableView::draggingUpdated(const DraggingInfo& info, Point p) {
    int count = rowCountNow();
    double top = frame().size.height - headerHeight_;
    double fromTop = top - p.y;
    // Below the last row the proposal is the gap after it, so a drop there appends.
    int row = count;
    TableViewDropOperation op = TableViewDropAbove;
    if (fromTop < 0) {
        row = 0;
    } else if (fromTop < count * rowHeight_) {
        row = static_cast<int>(std::floor(fromTop / rowHeight_));
        // The upper quarter of a row means above it, the middle half on it, the lower quarter
        // above the next. With rows of 20, 47 below the header is 7 into row 2, so on row 2; 57 is
        // 17 into it, so above row 3.
        double within = fromTop - row * rowHeight_;
        if (within >= rowHeight_ * 0.75) {
            row += 1;
        } else if (within > rowHeight_ * 0.25) {
            op = TableViewDropOn;
        }
    }
    return validateDrop(info, row, op);
}

unsigned TableView::validateDrop(const DraggingInfo& info, int row,
                                 TableViewDropOperation operation) {
    // Cleared first, so each way out with a refusal leaves no drop target behind.
    dropRow_ = -1;
    dropMask_ = 0;
    Id ds = dataSource();
    int count = rowCountNow();
    // Above may equal the count, meaning the gap after the last row; on needs an existing row.
    bool inRange =
        operation == TableViewDropAbove ? row >= 0 && row <= count : row >= 0 && row < count;
    if (!isOwnDrag(info) || !inRange || !ds || !ds->respondsToSelector(kValidateDrop)) {
        setNeedsDisplay(true);
        return 0;
    }
    // Set before asking, so the data source can move the target with setDropRow while it answers;
    // a later assignment would overwrite its choice.
    dropRow_ = row;
    dropOperation_ = operation;
    Id keep = weak_from_this().lock();
    Id infoId = std::const_pointer_cast<Object>(info.weak_from_this().lock());
    unsigned mask = static_cast<unsigned>(
        ds->send(kValidateDrop, {Value(keep), Value(infoId), Value(row), Value(int(operation))})
            .intValue());
    // Operations the drag source does not offer are removed, and if nothing remains the drop
    // counts as refused.
    mask &= info.draggingSourceOperationMask();
    dropMask_ = mask;
    if (mask == 0) {
        dropRow_ = -1;
    }
    setNeedsDisplay(true);
    return mask;
}

void TableView::endDrag() {
    drag_.reset();
    dropRow_ = -1;
    dropMask_ = 0;
    setNeedsDisplay(true);
}

void TableView::setDropRow(int row, TableViewDropOperation operation) {
    dropRow_ = row;
    dropOperation_ = operation;
}

bool TableView::performDrop(const DraggingInfo& info, int row, TableViewDropOperation operation) {
    if (!isOwnDrag(info)) {
        return false;
    }
    // A validation for the same target is reused, as when mouseUp passes the stored one; a
    // different target is validated now.
    if (dropMask_ == 0 || row != dropRow_ || operation != dropOperation_) {
        if (validateDrop(info, row, operation) == 0) {
            return false;
        }
    }
    Id ds = dataSource();
    if (!ds || !ds->respondsToSelector(kAcceptDrop)) {
        return false;
    }
    Id keep = weak_from_this().lock();
    Id infoId = std::const_pointer_cast<Object>(info.weak_from_this().lock());
    // Taken from the fields and not from the parameters, because validateDrop may have let the
    // data source move the target.
    int dropRow = dropRow_;
    int dropOp = dropOperation_;
    // Cleared before the data source accepts, so a redraw it triggers shows no drop mark.
    dropRow_ = -1;
    dropMask_ = 0;
    bool accepted =
        ds->send(kAcceptDrop, {Value(keep), Value(infoId), Value(dropRow), Value(dropOp)})
            .boolValue();
    setNeedsDisplay(true);
    return accepted;
}

// ---------------------------------------------------------------------------- drawing

void TableView::drawRect(const Rect&) {
    const Rect b = bounds();
    Color::whiteColor().set();
    RectFill(b);
    int count = rowCountNow();
    double top = b.size.height - headerHeight_;
    // Header.
    if (headerHeight_ > 0) {
        Color{0.88, 0.88, 0.88, 1}.set();
        RectFill(makeRect(0, top, b.size.width, headerHeight_));
        Color::blackColor().set();
        for (int c = 0; c < numberOfColumns(); ++c) {
            Rect col = rectOfColumn(c);
            drawTextInRect(columns_[c]->headerTitle(),
                           makeRect(col.origin.x, top, col.size.width, headerHeight_));
        }
    }
    // Limits drawing to rows that can be seen: with top 180 and rows of 18 at most ceil(10) + 1 =
    // 11 are drawn, so a huge table is not asked for all its values.
    int last = std::min(count, static_cast<int>(std::ceil(top / rowHeight_)) + 1);
    for (int r = 0; r < last; ++r) {
        Rect rowRect = rectOfRow(r);
        if (isRowSelected(r)) {
            Color{0.22, 0.46, 0.84, 1}.set();
            RectFill(rowRect);
        } else if (alternating_ && r % 2 == 1) {
            Color{0.95, 0.96, 0.98, 1}.set();
            RectFill(rowRect);
        }
        for (int c = 0; c < numberOfColumns(); ++c) {
            drawCell(c, r, frameOfCellAtColumn(c, r));
        }
    }
    // Drawn after the cells, and the drop mark after the grid, so that each lies on top of what
    // came before.
    if (drawsGrid_) {
        Color{0.75, 0.75, 0.75, 1}.set();
        for (int r = 0; r < last; ++r) {
            RectFill(makeRect(0, rectOfRow(r).origin.y, b.size.width, 1));
        }
        for (int c = 0; c < numberOfColumns(); ++c) {
            Rect col = rectOfColumn(c);
            RectFill(makeRect(col.maxX() - 1, 0, 1, top));
        }
    }
    if (drag_ && dropRow_ >= 0) {
        Color{0.1, 0.3, 0.9, 1}.set();
        if (dropOperation_ == TableViewDropAbove) {
            // The gap is the upper edge of the target row or, past the end, the lower edge of the
            // last. With no rows, rectOfRow(-1).minY() is top, which puts the line right under the
            // header.
            double y = dropRow_ < count ? rectOfRow(dropRow_).maxY() : rectOfRow(count - 1).minY();
            RectFill(makeRect(0, y - 1, b.size.width, 2));
        } else {
            Rect r = rectOfRow(dropRow_);
            RectFill(makeRect(0, r.minY(), b.size.width, 2));
            RectFill(makeRect(0, r.maxY() - 2, b.size.width, 2));
        }
    }
}

void TableView::drawCell(int column, int row, const Rect& frame) {
    const CellPtr& cell = columns_[column]->dataCell();
    if (!cell) {
        return;
    }
    bool selected = isRowSelected(row);
    // The data source still has the old value during an edit, so the pending text is drawn in its
    // place.
    if (row == editedRow_ && column == editedColumn_) {
        Color::whiteColor().set();
        RectFill(frame);
        Color::blackColor().set();
        drawTextInRect(editText_, frame, cell->fontSize());
        return;
    }
    // One cell object draws the whole column, so it is loaded anew for each row just before
    // drawing.
    cell->setObjectValue(objectValueAt(column, row));
    (selected ? Color::whiteColor() : Color::blackColor()).set();
    cell->drawWithFrame(frame, *this);
}

// ---------------------------------------------------------------------------- backends

void TableView::notify(Change change) {
    // Nothing is sent while applyingNative_ is set, so a change being applied from the native side
    // is not echoed back to it.
    if (observer_ && !applyingNative_) {
        observer_->tableChanged(change);
    }
}

}  // namespace tk
