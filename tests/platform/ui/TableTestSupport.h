#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Object.h"
#include "platform/ui/Event.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "tests/support/HeadlessTest.h"

namespace tktest {

// A data source and delegate over a list of rows, each a name and a flag, which records
// every message of the table protocols it receives. Columns "name" and "flag".
struct RowsSource : tk::Object {
    std::vector<std::string> names;
    std::vector<int> flags;
    std::vector<std::string> calls;  // selector names, in order
    std::vector<std::vector<tk::Value>> args;
    unsigned validateAnswer = 15;  // copy, link, generic and private
    bool writeAnswer = true;
    std::vector<int> acceptedRows;  // rows read from the pasteboard at the last drop

    static std::shared_ptr<RowsSource> create(std::vector<std::string> rows);
    int count(const std::string& selector) const {
        int n = 0;
        for (const auto& c : calls) {
            n += c == selector;
        }
        return n;
    }
    // The arguments of the last call of the selector.
    std::vector<tk::Value> last(const std::string& selector) const {
        // Tests clear only `calls`: the newest arguments are at the end of both lists.
        std::size_t offset = args.size() - calls.size();
        for (std::size_t i = calls.size(); i-- > 0;) {
            if (calls[i] == selector) {
                return args[i + offset];
            }
        }
        return {};
    }
};

// A window at (100, 100), 400 x 300, with a 300 x 200 table at (20, 40) of its content view,
// columns "name" (text, 150 wide) and "flag" (check box, 40 wide), rows from the source.
class TableTest : public HeadlessTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The screen point at the middle of a cell (offset from the middle by dy upward).
    tk::Point cellPoint(int column, int row, double dy = 0) const;
    void click(int column, int row, std::uint32_t flags = 0, int clickCount = 1);
    void schedule(tk::EventData e) { hb().schedule(now(), std::move(e)); }
    void type(const std::string& chars, std::uint32_t flags = 0) { schedule(key(chars, flags)); }
    void settle() { runFor(0.01); }

    tk::WindowPtr window_;
    tk::TableViewPtr table_;
    std::shared_ptr<RowsSource> source_;
};

}  // namespace tktest
