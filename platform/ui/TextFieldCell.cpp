/*
 * Draws the cell's string value into the frame it is given, at the cell's font size.
 */
#include "platform/ui/TextFieldCell.h"

#include "platform/ui/GraphicsContext.h"

namespace tk {

TK_DEFINE_CLASS(TextFieldCell, "TextFieldCell", Cell)

void TextFieldCell::drawInteriorWithFrame(const Rect& frame, View&) {
    drawTextInRect(stringValue(), frame, fontSize());
}

}  // namespace tk
