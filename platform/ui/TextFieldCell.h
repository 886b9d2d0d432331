#pragma once

#include "platform/ui/Cell.h"

namespace tk {

// A text cell: shows stringValue() (through the formatter, if any) and is edited in place
// as a line of text. What the user typed comes back as a string value; a formatter here
// only formats, it parses nothing back, so a column with a formatter is usually not
// editable.
class TextFieldCell : public Cell {
    TK_OBJECT(TextFieldCell)
public:
    TextFieldCell() = default;
    explicit TextFieldCell(std::string text) { setStringValue(std::move(text)); }

    void drawInteriorWithFrame(const Rect& frame, View& view) override;
};

}  // namespace tk
