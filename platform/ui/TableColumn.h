#pragma once

#include <memory>
#include <string>

#include "platform/runtime/Object.h"
#include "platform/ui/Cell.h"

namespace tk {

class TableView;

// A column of a table view: an identifier (which the data source uses to tell columns apart;
// any string, often the key of the value it shows), a header title, a width in points,
// whether its cells may be edited, and the data cell that draws (and edits) each of its
// rows. A new column has a TextFieldCell as its data cell, is editable and 100 points wide.
// The table owns its columns; a column refers to its table without owning it, and owns its
// data cell.
class TableColumn : public Object {
    TK_OBJECT(TableColumn)
public:
    explicit TableColumn(std::string identifier = "");
    static std::shared_ptr<TableColumn> create(std::string identifier = "") {
        return make<TableColumn>(std::move(identifier));
    }

    const std::string& identifier() const { return identifier_; }
    void setIdentifier(std::string identifier) { identifier_ = std::move(identifier); }
    const std::string& headerTitle() const { return headerTitle_; }
    void setHeaderTitle(std::string title);
    double width() const { return width_; }
    // Widths below minWidth (10 points by default) are raised to it.
    void setWidth(double width);
    double minWidth() const { return minWidth_; }
    void setMinWidth(double width);
    bool isEditable() const { return editable_; }
    void setEditable(bool editable) { editable_ = editable; }
    // The cell that shows every row; setting none puts a plain text cell back.
    const CellPtr& dataCell() const { return dataCell_; }
    void setDataCell(CellPtr cell);
    // The table the column belongs to, if any.
    std::shared_ptr<TableView> tableView() const { return table_.lock(); }

private:
    friend class TableView;
    void changed();

    std::string identifier_;
    std::string headerTitle_;
    double width_ = 100;
    double minWidth_ = 10;
    bool editable_ = true;
    CellPtr dataCell_;
    std::weak_ptr<TableView> table_;
};

using TableColumnPtr = std::shared_ptr<TableColumn>;

}  // namespace tk
