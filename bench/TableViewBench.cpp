// The table view with many rows: a reload followed by drawing the window (only the rows that
// show are asked for their values), and selecting every row one after another as arrow keys
// would, with the delegate told of each change.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

namespace {

// Serves as both the table's data source and its delegate. `asked` counts value requests from the
// fixture's creation on and is never reset.
struct Rows : tk::Object {
    std::vector<std::string> names;
    long asked = 0;
};

// Built on the first call and shared by every later fixture. The handlers cast their receiver to
// Rows unchecked, so this class may be set only on a Rows object.
tk::Class* rowsClass() {
    static tk::Class* cls = [] {
        auto* c = tk::Class::define("TableViewBenchRows", tk::Object::staticClass());
        c->addMethod("numberOfRowsInTableView:", [](tk::Object& o, tk::Sel, tk::Args) {
            return tk::Value(static_cast<int>(static_cast<Rows&>(o).names.size()));
        });
        c->addMethod("tableView:objectValueForTableColumn:row:",
                     [](tk::Object& o, tk::Sel, tk::Args a) -> tk::Value {
                         auto& r = static_cast<Rows&>(o);
                         ++r.asked;
                         // The arguments are table, column and row, so a[2] is the row. The column
                         // is ignored: both columns show the same name. The index is not
                         // range-checked and must stay below names.size().
                         return tk::Value(r.names[static_cast<std::size_t>(a[2].intValue())]);
                     });
        // Does nothing, so the selection benchmark times the notification and not a delegate's own
        // work.
        c->addMethod("tableViewSelectionDidChange:",
                     [](tk::Object&, tk::Sel, tk::Args) -> tk::Value { return {}; });
        return c;
    }();
    return cls;
}

struct Fixture {
    explicit Fixture(int count) {
        tk::setLogSink([](const std::string&) {});
        tk::setBackend(std::make_unique<tk::HeadlessBackend>());
        window = tk::Window::create(tk::makeRect(100, 100, 500, 420));
        table = tk::make<tk::TableView>(tk::makeRect(0, 0, 500, 400));
        for (const char* id : {"Path", "Trigger"}) {
            auto column = tk::TableColumn::create(id);
            column->setWidth(240);
            table->addTableColumn(column);
        }
        rows = tk::make<Rows>();
        rows->setClass(rowsClass());
        for (int i = 0; i < count; ++i) {
            rows->names.push_back("Edit/Item " + std::to_string(i));
        }
        table->setDataSource(rows);
        table->setDelegate(rows);
        window->contentView()->addSubview(table);
        window->orderFront();
    }
    // The window and table are let go while the application and backend still exist; `rows`, a
    // member, goes after this body.
    ~Fixture() {
        window.reset();
        table.reset();
        tk::Application::reset();
        tk::setBackend(nullptr);
        tk::setLogSink(nullptr);
    }
    tk::WindowPtr window;
    tk::TableViewPtr table;
    std::shared_ptr<Rows> rows;
};

void BM_TableReloadAndDraw(benchmark::State& state) {
    Fixture f(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        f.table->reloadData();
        f.window->display();
    }
    // The divisor has one pass more than the loop, since `asked` also holds requests made during
    // set-up. With 40 values a pass, 99 iterations and one set-up drawing, 4000 / 100 gives 40.
    state.counters["values asked per pass"] = benchmark::Counter(
        static_cast<double>(f.rows->asked) / static_cast<double>(state.iterations() + 1));
}
BENCHMARK(BM_TableReloadAndDraw)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_TableSelectEveryRow(benchmark::State& state) {
    Fixture f(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Each pass ends on the last row and the next starts at row 0, so with 1000 rows every
        // call changes the selection. The reported time covers a whole pass.
        for (int r = 0; r < f.table->numberOfRows(); ++r) {
            f.table->selectRow(r, tk::SelectionExtension::Replace);
        }
    }
}
BENCHMARK(BM_TableSelectEveryRow)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
