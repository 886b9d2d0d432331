/*
 * Supplies the fixture for table tests: a two-column table in a window, fed by one source object
 * that is both its data source and its delegate. The table reaches the source through the methods
 * of a shared runtime class, which read and change two parallel lists, names and flags, and record
 * the calls they get, except for value lookups. A drag's rows travel from the write method to the
 * accept method by way of the pasteboard. Clicks are mouse events aimed at points worked out from
 * the table's current layout.
 */
#include "tests/platform/ui/TableTestSupport.h"

#include <algorithm>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ButtonCell.h"
#include "platform/ui/DraggingInfo.h"
#include "platform/ui/Pasteboard.h"

namespace tktest {

namespace {
const char* const kRowsType = "TableTestRowsType";

// Built on the first call and shared afterwards. The methods cast self to RowsSource without a
// check, so this class may only be set on such objects.
tk::Class* rowsSourceClass() {
    static tk::Class* cls = [] {
        auto* c = tk::Class::define("TableTestRowsSource", tk::Object::staticClass());
        // Logs the call and hands back the source already cast. Each call adds one entry to calls
        // and one to args, so the same index in both describes one message. It captures nothing,
        // and the methods hold copies of it that outlive this initializer.
        auto record = [](tk::Object& self, tk::Sel cmd, tk::Args a) -> RowsSource& {
            auto& s = static_cast<RowsSource&>(self);
            s.calls.push_back(cmd.name());
            s.args.emplace_back(a.begin(), a.end());
            return s;
        };
        c->addMethod("numberOfRowsInTableView:", [record](tk::Object& o, tk::Sel cmd, tk::Args a) {
            auto& s = record(o, cmd, a);
            return tk::Value(static_cast<int>(s.names.size()));
        });
        c->addMethod("tableView:objectValueForTableColumn:row:",
                     [](tk::Object& o, tk::Sel, tk::Args a) -> tk::Value {
                         // Asked for every drawing: not recorded.
                         auto& s = static_cast<RowsSource&>(o);
                         auto column = a[1].object<tk::TableColumn>();
                         // A negative row becomes a huge unsigned number, so the single comparison
                         // with the size turns away both ends.
                         auto row = static_cast<std::size_t>(a[2].intValue());
                         if (!column || row >= s.names.size()) {
                             return {};
                         }
                         if (column->identifier() == "flag") {
                             return tk::Value(s.flags[row]);
                         }
                         return tk::Value(s.names[row]);
                     });
        c->addMethod("tableView:setObjectValue:forTableColumn:row:",
                     [record](tk::Object& o, tk::Sel cmd, tk::Args a) -> tk::Value {
                         auto& s = record(o, cmd, a);
                         auto column = a[2].object<tk::TableColumn>();
                         auto row = static_cast<std::size_t>(a[3].intValue());
                         // A missing column or a row out of range changes nothing, though the call
                         // is already recorded. Any column but flag counts as the name column,
                         // where a value that is not a string is ignored.
                         if (column && row < s.names.size()) {
                             if (column->identifier() == "flag") {
                                 s.flags[row] = static_cast<int>(a[1].intValue());
                             } else if (a[1].isString()) {
                                 s.names[row] = a[1].stringValue();
                             }
                         }
                         return {};
                     });
        c->addMethod("tableViewSelectionDidChange:",
                     [record](tk::Object& o, tk::Sel cmd, tk::Args a) -> tk::Value {
                         record(o, cmd, a);
                         return {};
                     });
        c->addMethod("tableView:writeRows:toPasteboard:",
                     [record](tk::Object& o, tk::Sel cmd, tk::Args a) -> tk::Value {
                         auto& s = record(o, cmd, a);
                         auto pb = a[2].object<tk::Pasteboard>();
                         // The type must be declared before the pasteboard takes data for it. The
                         // rows are written whatever writeAnswer says.
                         pb->declareTypes({kRowsType}, nullptr);
                         pb->setPropertyList(a[1], kRowsType);
                         return tk::Value(s.writeAnswer);
                     });
        c->addMethod("tableView:validateDrop:proposedRow:proposedDropOperation:",
                     [record](tk::Object& o, tk::Sel cmd, tk::Args a) -> tk::Value {
                         auto& s = record(o, cmd, a);
                         // Drops between rows only, as a list that is reordered wants them.
                         return tk::Value(a[3].intValue() == tk::TableViewDropAbove
                                              ? static_cast<int>(s.validateAnswer)
                                              : 0);
                     });
        c->addMethod(
            "tableView:acceptDrop:row:dropOperation:",
            [record](tk::Object& o, tk::Sel cmd, tk::Args a) -> tk::Value {
                auto& s = record(o, cmd, a);
                auto info = a[1].object<tk::DraggingInfo>();
                s.acceptedRows.clear();
                // The rows come from the pasteboard, not from the recorded calls, so a drop moves
                // exactly what the write method put there.
                tk::Value list = info->draggingPasteboard()->propertyListForType(kRowsType);
                for (const auto& v : list.arrayValue()) {
                    s.acceptedRows.push_back(static_cast<int>(v.intValue()));
                }
                // Moves the rows above the drop row, keeping their order.
                int d = static_cast<int>(a[2].intValue());
                // Copied before anything is erased, while the row numbers still fit the lists.
                std::vector<std::string> moved;
                std::vector<int> movedFlags;
                for (int r : s.acceptedRows) {
                    moved.push_back(s.names[r]);
                    movedFlags.push_back(s.flags[r]);
                }
                // Erasing from the last row back keeps the remaining numbers valid, which needs
                // them in ascending order. Each erased row above the drop row lowers the target by
                // one. With A B C D E and rows 0 and 2 dropped at 4, d goes from 4 to 3 to 2, B D
                // E remain, and the result is B D A C E.
                for (auto it = s.acceptedRows.rbegin(); it != s.acceptedRows.rend(); ++it) {
                    if (d > *it) {
                        --d;
                    }
                    s.names.erase(s.names.begin() + *it);
                    s.flags.erase(s.flags.begin() + *it);
                }
                s.names.insert(s.names.begin() + d, moved.begin(), moved.end());
                s.flags.insert(s.flags.begin() + d, movedFlags.begin(), movedFlags.end());
                return tk::Value(true);
            });
        return c;
    }();
    return cls;
}
}  // namespace

std::shared_ptr<RowsSource> RowsSource::create(std::vector<std::string> rows) {
    auto s = tk::make<RowsSource>();
    s->setClass(rowsSourceClass());
    // Sized before rows is moved from, as its size cannot be relied on afterwards. Both lists are
    // indexed by the same row, so they must stay equally long.
    s->flags.assign(rows.size(), 0);
    s->names = std::move(rows);
    return s;
}

void TableTest::SetUp() {
    HeadlessTest::SetUp();
    window_ = tk::Window::create(tk::makeRect(100, 100, 400, 300));
    table_ = tk::make<tk::TableView>(tk::makeRect(20, 40, 300, 200));
    // The source tells the columns apart by these identifiers, so renaming flag here would make
    // that column show names.
    auto name = tk::TableColumn::create("name");
    name->setWidth(150);
    name->setHeaderTitle("Name");
    auto flag = tk::TableColumn::create("flag");
    flag->setWidth(40);
    auto check = tk::make<tk::ButtonCell>();
    check->setButtonType(tk::SwitchButton);
    flag->setDataCell(check);
    table_->addTableColumn(name);
    table_->addTableColumn(flag);
    source_ = RowsSource::create({"A", "B", "C", "D", "E"});
    // With one object in both roles, its record holds data requests and selection notices together
    // in the order they came.
    table_->setDataSource(source_);
    table_->setDelegate(source_);
    window_->contentView()->addSubview(table_);
    window_->makeKeyAndOrderFront();
}

void TableTest::TearDown() {
    table_.reset();
    window_.reset();
    source_.reset();
    HeadlessTest::TearDown();
}

// Converts from the table to the window and then to the screen. dy is added in the table's own
// coordinates, before converting, so a caller can aim off the middle of the cell, such as near a
// row's edge.
tk::Point TableTest::cellPoint(int column, int row, double dy) const {
    tk::Rect f = table_->frameOfCellAtColumn(column, row);
    tk::Point p = table_->convertPointToWindow(tk::Point{f.midX(), f.midY() + dy});
    return window_->convertBaseToScreen(p);
}

// Schedules the press and then its release at the same point with the same flags. clickCount only
// labels that pair: passing 2 still sends one press and one release.
void TableTest::click(int column, int row, std::uint32_t flags, int clickCount) {
    tk::Point p = cellPoint(column, row);
    auto down = mouse(tk::LeftMouseDown, p.x, p.y, flags);
    down.clickCount = clickCount;
    auto up = mouse(tk::LeftMouseUp, p.x, p.y, flags);
    up.clickCount = clickCount;
    schedule(down);
    schedule(up);
}

}  // namespace tktest
