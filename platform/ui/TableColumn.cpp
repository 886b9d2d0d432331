/*
 * Holds the settings of one column and reports changes of title, width or cell to the table it
 * belongs to, which tells its observer and redraws.
 */
#include "platform/ui/TableColumn.h"

#include <algorithm>

#include "platform/ui/TableView.h"
#include "platform/ui/TextFieldCell.h"

namespace tk {

TK_DEFINE_CLASS(TableColumn, "TableColumn", Object)

TableColumn::TableColumn(std::string identifier)
    : identifier_(std::move(identifier)), dataCell_(make<TextFieldCell>()) {}

void TableColumn::setHeaderTitle(std::string title) {
    headerTitle_ = std::move(title);
    changed();
}

void TableColumn::setWidth(double width) {
    width_ = std::max(width, minWidth_);
    changed();
}

void TableColumn::setMinWidth(double width) {
    minWidth_ = std::max(0.0, width);
    // A higher minimum pulls the width up with it: width 100 with a new minimum of 150 becomes
    // 150.
    if (width_ < minWidth_) {
        width_ = minWidth_;
    }
    changed();
}

void TableColumn::setDataCell(CellPtr cell) {
    dataCell_ = cell ? std::move(cell) : make<TextFieldCell>();
    changed();
}

void TableColumn::changed() {
    if (auto t = table_.lock()) {
        t->columnChanged(*this);
    }
}

}  // namespace tk
