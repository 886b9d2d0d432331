#include "platform/ui/GraphicsContext.h"

#include <cairo.h>

#include "platform/ui/BezierPath.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace tk {

namespace {

GraphicsContext* gCurrent = nullptr;

void setSource(cairo_t* cr, const Color& c) {
    cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha);
}

// Draws a view and its subviews. The context's user space is the superview's (y upward);
// each view gets its own origin and a clip to its bounds.
void drawTree(View& view, cairo_t* cr) {
    if (view.isHidden()) {
        return;
    }
    cairo_save(cr);
    const Rect& frame = view.frame();
    cairo_translate(cr, frame.origin.x, frame.origin.y);
    cairo_rectangle(cr, 0, 0, frame.size.width, frame.size.height);
    cairo_clip(cr);
    {
        GraphicsContext context(cr);
        GraphicsContext::Scope scope(&context);
        view.setNeedsDisplay(false);
        cairo_save(cr);
        view.drawRect(view.bounds());
        cairo_restore(cr);
    }
    // The list is copied: a view that draws may change its subviews.
    auto subviews = view.subviews();
    for (const auto& sub : subviews) {
        if (sub) {
            drawTree(*sub, cr);
        }
    }
    cairo_restore(cr);
}

}  // namespace

GraphicsContext::GraphicsContext(_cairo* cr) : cr_(cr) {}

GraphicsContext* GraphicsContext::current() {
    return gCurrent;
}

GraphicsContext::Scope::Scope(GraphicsContext* context) : previous_(gCurrent) {
    gCurrent = context;
}

GraphicsContext::Scope::~Scope() {
    gCurrent = previous_;
}

void GraphicsContext::saveGraphicsState() {
    cairo_save(cr_);
    saved_.push_back(color_);
}

void GraphicsContext::restoreGraphicsState() {
    if (saved_.empty()) {
        return;  // unbalanced: cairo would report an error state for good
    }
    cairo_restore(cr_);
    color_ = saved_.back();
    saved_.pop_back();
}

void GraphicsContext::translate(double dx, double dy) {
    cairo_translate(cr_, dx, dy);
}

void GraphicsContext::fillRect(const Rect& rect) {
    cairo_save(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    setSource(cr_, color_);
    cairo_rectangle(cr_, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    cairo_fill(cr_);
    cairo_restore(cr_);
}

void GraphicsContext::addPath(const BezierPath& path) {
    cairo_new_path(cr_);
    for (const auto& e : path.elements()) {
        if (e.type == BezierPath::ElementType::MoveTo) {
            cairo_move_to(cr_, e.point.x, e.point.y);
        } else {
            cairo_line_to(cr_, e.point.x, e.point.y);
        }
    }
}

void GraphicsContext::strokePath(const BezierPath& path) {
    if (path.isEmpty()) {
        return;
    }
    cairo_save(cr_);
    addPath(path);
    setSource(cr_, color_);
    cairo_set_line_width(cr_, path.lineWidth());
    switch (path.lineCapStyle()) {
        case LineCapStyle::Round:
            cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
            break;
        case LineCapStyle::Square:
            cairo_set_line_cap(cr_, CAIRO_LINE_CAP_SQUARE);
            break;
        case LineCapStyle::Butt:
            cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
            break;
    }
    switch (path.lineJoinStyle()) {
        case LineJoinStyle::Round:
            cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
            break;
        case LineJoinStyle::Bevel:
            cairo_set_line_join(cr_, CAIRO_LINE_JOIN_BEVEL);
            break;
        case LineJoinStyle::Miter:
            cairo_set_line_join(cr_, CAIRO_LINE_JOIN_MITER);
            break;
    }
    const auto& dash = path.lineDash();
    cairo_set_dash(cr_, dash.empty() ? nullptr : dash.data(), static_cast<int>(dash.size()),
                   path.lineDashPhase());
    cairo_stroke(cr_);
    cairo_restore(cr_);
}

void GraphicsContext::fillPath(const BezierPath& path) {
    if (path.isEmpty()) {
        return;
    }
    cairo_save(cr_);
    addPath(path);
    setSource(cr_, color_);
    cairo_fill(cr_);
    cairo_restore(cr_);
}

void RectFill(const Rect& rect) {
    if (GraphicsContext* context = GraphicsContext::current()) {
        context->fillRect(rect);
    }
}

void AffineTransform::concat() const {
    if (GraphicsContext* context = GraphicsContext::current()) {
        context->translate(tx, ty);
    }
}

void drawWindow(Window& window, _cairo* cr) {
    if (!cr) {
        return;
    }
    const Rect& frame = window.frame();
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    setSource(cr, window.backgroundColor());
    cairo_paint(cr);
    cairo_restore(cr);
    if (const auto& content = window.contentView()) {
        cairo_save(cr);
        // Views draw with y upward from the window's lower-left corner.
        cairo_translate(cr, 0, frame.size.height);
        cairo_scale(cr, 1, -1);
        drawTree(*content, cr);
        cairo_restore(cr);
    }
}

void drawViewAlone(View& view, _cairo* cr) {
    if (!cr || view.isHidden()) {
        return;
    }
    cairo_save(cr);
    cairo_translate(cr, 0, view.frame().size.height);
    cairo_scale(cr, 1, -1);
    {
        GraphicsContext context(cr);
        GraphicsContext::Scope scope(&context);
        view.setNeedsDisplay(false);
        view.drawRect(view.bounds());
    }
    cairo_restore(cr);
}

}  // namespace tk
