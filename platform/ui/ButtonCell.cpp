/*
 * Draws a button cell and handles clicks on it. Drawing tries the image for the current state
 * first, then a plain box for check boxes and radio buttons, then the title. A click updates the
 * state before the action is sent, and its answer tells the caller whether the value changed.
 */
#include "platform/ui/ButtonCell.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/ui/Application.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"

namespace tk {

namespace {
// Side of the plain box in user units; cellSize() adds 4, so a cell without an image asks for 16
// by 16.
constexpr double kBoxSize = 12;

// Draws the image centred in the rectangle, scaled down (never up) to fit.
void drawImageCentred(const Image& image, const Rect& rect) {
    GraphicsContext* context = GraphicsContext::current();
    int w = image.pixelsWide();
    int h = image.pixelsHigh();
    if (!context || w <= 0 || h <= 0 || rect.isEmpty()) {
        return;
    }
    std::vector<std::uint32_t> argb = image.argbPixels();
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return;
    }
    // Cairo requires a flush before its pixels are written directly and cairo_surface_mark_dirty()
    // afterwards.
    cairo_surface_flush(s);
    auto* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < h; ++y) {
        // The stride is in bytes and may exceed w * 4, so each row is found from the byte pointer.
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            std::uint32_t p = argb[static_cast<std::size_t>(y) * w + x];
            std::uint32_t a = p >> 24;
            // Cairo's ARGB32 holds colours multiplied by alpha, and adding 127 rounds to the
            // nearest. Example: c 200 with a 128 gives 25727 / 255 = 100.
            auto pre = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            row[x] = (a << 24) | (pre((p >> 16) & 0xff) << 16) | (pre((p >> 8) & 0xff) << 8) |
                     pre(p & 0xff);
        }
    }
    cairo_surface_mark_dirty(s);
    // The smaller ratio keeps the proportions, and 1.0 stops enlargement. Example: a 32 by 16
    // image in a 16 by 16 rectangle gets scale 0.5 and is drawn 16 by 8.
    double scale = std::min({1.0, rect.size.width / w, rect.size.height / h});
    double dw = w * scale;
    double dh = h * scale;
    cairo_t* cr = context->cairoContext();
    cairo_save(cr);
    // Images run top row first; user space runs y upward.
    cairo_translate(cr, rect.midX() - dw / 2, rect.midY() + dh / 2);
    cairo_scale(cr, scale, -scale);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(s);
}
}  // namespace

TK_DEFINE_CLASS(ButtonCell, "ButtonCell", Cell)

void ButtonCell::setObjectValue(const Value& value) {
    if (value.isNumber()) {
        setState(value.intValue() != 0 ? OnState : OffState);
    }
}

std::shared_ptr<Image> ButtonCell::shownImage() const {
    if (state_ == OnState && (showsStateBy_ & ContentsCellMask)) {
        return alternate_;
    }
    return image_;
}

Size ButtonCell::cellSize() const {
    if (auto img = shownImage()) {
        return img->size();
    }
    return Size{kBoxSize + 4, kBoxSize + 4};
}

void ButtonCell::drawInteriorWithFrame(const Rect& frame, View&) {
    GraphicsContext* context = GraphicsContext::current();
    if (!context) {
        return;
    }
    if (auto img = shownImage()) {
        drawImageCentred(*img, frame);
        return;
    }
    // A cell shown by its images shows nothing for a state without one.
    if (imagePosition_ == ImageOnly || image_ || alternate_) {
        return;
    }
    if (type_ == SwitchButton || type_ == RadioButton) {
        Rect box = makeRect(std::floor(frame.midX() - kBoxSize / 2),
                            std::floor(frame.midY() - kBoxSize / 2), kBoxSize, kBoxSize);
        cairo_t* cr = context->cairoContext();
        const Color& c = context->color();
        cairo_save(cr);
        cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha);
        cairo_set_line_width(cr, 1);
        // The half-unit inset centres the 1-wide line within whole units, so at one pixel per unit
        // its edges stay sharp. The mark for "on" is a 6 by 6 square, inset by 3.
        cairo_rectangle(cr, box.origin.x + 0.5, box.origin.y + 0.5, box.size.width - 1,
                        box.size.height - 1);
        cairo_stroke(cr);
        if (state_ == OnState) {
            cairo_rectangle(cr, box.origin.x + 3, box.origin.y + 3, box.size.width - 6,
                            box.size.height - 6);
            cairo_fill(cr);
        }
        cairo_restore(cr);
    }
    if (!title_.empty()) {
        drawTextInRect(title_, frame, fontSize());
    }
}

// A radio button that is already on still sends its action but answers false, as its state stays
// the same.
bool ButtonCell::userClicked(const Event&, const Rect&, View&) {
    if (!isEnabled()) {
        return false;
    }
    int before = state_;
    switch (type_) {
        case SwitchButton:
        case PushOnPushOffButton:
        case ToggleButton:
            state_ = state_ == OnState ? OffState : OnState;
            break;
        case RadioButton:
            state_ = OnState;
            break;
        default:
            break;
    }
    if (action()) {
        // Serves as the sender and also keeps the cell alive, since state_ is read after the
        // action returns.
        Id keep = weak_from_this().lock();
        App().sendAction(action(), target(), keep);
    }
    // Compared after the action, so a state set by the action's receiver counts as well.
    return state_ != before;
}

}  // namespace tk
