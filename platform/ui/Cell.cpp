/*
 * Gives cells their text, their default size and a shared way to draw a line of text.
 * stringValue() turns the value into text, and cellSize() estimates the room that text needs
 * without measuring glyphs.
 */
#include "platform/ui/Cell.h"

#include <cairo.h>

#include <cmath>
#include <cstdio>

#include "platform/ui/GraphicsContext.h"

namespace tk {

namespace {
const Sel kStringForObjectValue = sel("stringForObjectValue:");
constexpr double kDefaultFontSize = 12;

std::string numberText(const Value& v) {
    // "%g" keeps six significant digits and drops trailing zeros: 2.50 becomes "2.5" and 1234567.0
    // becomes "1.23457e+06".
    if (v.type() == Value::Type::Real) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%g", v.doubleValue());
        return buffer;
    }
    return std::to_string(v.intValue());
}
}  // namespace

TK_DEFINE_CLASS(Cell, "Cell", Object)

std::string Cell::stringValue() const {
    Value v = objectValue();
    // A formatter that does not answer the selector is passed over, and the plain conversions
    // below apply.
    if (formatter_ && formatter_->respondsToSelector(kStringForObjectValue)) {
        return formatter_->send(kStringForObjectValue, {v}).stringValue();
    }
    if (v.isString()) {
        return v.stringValue();
    }
    if (v.isNumber() && !v.isBool()) {
        return numberText(v);
    }
    if (v.isBool()) {
        return v.boolValue() ? "1" : "0";
    }
    return "";
}

// Counts 0.6 of the font size per byte, so non-ASCII UTF-8 text comes out wider. Example: "abc" at
// size 12 gives 21.6, rounded up to 22, plus 4 = 26 wide, and 16.8 rounded up to 17 high.
Size Cell::cellSize() const {
    double size = fontSize_ > 0 ? fontSize_ : kDefaultFontSize;
    return Size{std::ceil(size * 0.6 * static_cast<double>(stringValue().size())) + 4,
                std::ceil(size * 1.4)};
}

void Cell::drawInteriorWithFrame(const Rect&, View&) {}

bool Cell::userClicked(const Event&, const Rect&, View&) {
    return false;
}

void drawTextInRect(const std::string& text, const Rect& rect, double fontSize) {
    GraphicsContext* context = GraphicsContext::current();
    if (!context || text.empty() || rect.isEmpty()) {
        return;
    }
    cairo_t* cr = context->cairoContext();
    double size = fontSize > 0 ? fontSize : kDefaultFontSize;
    const Color& c = context->color();
    cairo_save(cr);
    cairo_rectangle(cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    cairo_clip(cr);
    // User space runs y upward; glyphs are drawn upright by flipping around the baseline.
    double baseline = rect.origin.y + std::max(2.0, (rect.size.height - size) / 2 + 2);
    // In a rectangle 20 high, size 12 puts the baseline 6 above the bottom; in one 10 high the sum
    // gives 1, so the minimum of 2 applies.
    cairo_translate(cr, rect.origin.x + 2, baseline);
    cairo_scale(cr, 1, -1);
    cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_move_to(cr, 0, 0);
    cairo_show_text(cr, text.c_str());
    cairo_restore(cr);
}

}  // namespace tk
