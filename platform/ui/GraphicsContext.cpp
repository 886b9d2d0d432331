/*
 * Draws windows and views through cairo. drawWindow() and drawWindowRect() paint the background,
 * turn y upward and hand the content view to drawTree(), which walks the views parent first;
 * drawViewAlone() draws a single view. Around each drawRect() a GraphicsContext is made current
 * through a Scope, and free functions such as RectFill() find it in gCurrent. The colour lives in
 * the context object and is set as cairo's source just before a fill or stroke. Cairo saves and
 * restores must stay paired, because nested views rely on the transform and clip they inherit.
 */
#include "platform/ui/GraphicsContext.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/ui/BezierPath.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace tk {

namespace {

// One pointer for the whole process, not one per thread, so drawing must stay on one thread at a
// time.
GraphicsContext* gCurrent = nullptr;

void setSource(cairo_t* cr, const Color& c) {
    cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha);
}

// The part of a rectangle inside another; an empty rectangle when they do not meet.
Rect intersection(const Rect& a, const Rect& b) {
    const double x0 = std::max(a.origin.x, b.origin.x);
    const double y0 = std::max(a.origin.y, b.origin.y);
    const double x1 = std::min(a.origin.x + a.size.width, b.origin.x + b.size.width);
    const double y1 = std::min(a.origin.y + a.size.height, b.origin.y + b.size.height);
    if (x1 <= x0 || y1 <= y0) {
        return Rect{};
    }
    return makeRect(x0, y0, x1 - x0, y1 - y0);
}

// Draws a view and its subviews. The context's user space is the superview's (y upward);
// each view gets its own origin and a clip to its bounds. With a dirty rectangle (in the
// superview's coordinates) only the views meeting it draw, each told its own part of it.
void drawTree(View& view, cairo_t* cr, const Rect* dirtyInSuperview) {
    if (view.isHidden()) {
        return;
    }
    const Rect& frame = view.frame();
    Rect dirty = view.bounds();
    if (dirtyInSuperview) {
        // Moves the dirty part into the view's own coordinates and cuts it to the bounds. With a
        // frame at (10, 20) and bounds (0, 0, 100, 50), a dirty (0, 0, 30, 40) becomes (-10, -20,
        // 30, 40) and then (0, 0, 20, 20).
        Rect local = *dirtyInSuperview;
        local.origin.x -= frame.origin.x;
        local.origin.y -= frame.origin.y;
        dirty = intersection(local, view.bounds());
        if (dirty.size.width <= 0 || dirty.size.height <= 0) {
            return;
        }
    }
    cairo_save(cr);
    cairo_translate(cr, frame.origin.x, frame.origin.y);
    cairo_rectangle(cr, 0, 0, frame.size.width, frame.size.height);
    cairo_clip(cr);
    {
        GraphicsContext context(cr);
        GraphicsContext::Scope scope(&context);
        // A partial drawing leaves a pending whole one pending.
        if (!dirtyInSuperview) {
            // Cleared before drawRect(), so a request the view makes while drawing is not wiped
            // out afterwards.
            view.setNeedsDisplay(false);
        }
        // This inner pair undoes what drawRect() does to the transform or clip, so the subviews
        // start from the view's own space.
        cairo_save(cr);
        view.drawRect(dirty);
        cairo_restore(cr);
    }
    // The list is copied: a view that draws may change its subviews.
    auto subviews = view.subviews();
    for (const auto& sub : subviews) {
        if (sub) {
            drawTree(*sub, cr, dirtyInSuperview ? &dirty : nullptr);
        }
    }
    cairo_restore(cr);
}

}  // namespace

GraphicsContext::GraphicsContext(_cairo* cr) : cr_(cr) {}

GraphicsContext* GraphicsContext::current() {
    return gCurrent;
}

// Scopes nest like a stack: each remembers the context it displaced, so they must end in reverse
// order of creation.
GraphicsContext::Scope::Scope(GraphicsContext* context) : previous_(gCurrent) {
    gCurrent = context;
}

GraphicsContext::Scope::~Scope() {
    gCurrent = previous_;
}

void GraphicsContext::saveGraphicsState() {
    cairo_save(cr_);
    // Cairo does not know color_, so it is stacked beside cairo's own state; saved_ also counts
    // the saves a restore may undo.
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

void GraphicsContext::concatMatrix(double m11, double m12, double m21, double m22, double tx,
                                   double ty) {
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, m11, m12, m21, m22, tx, ty);
    // A degenerate matrix (a zero scale) would put cairo into an error state for good.
    if (cairo_matrix_invert(&matrix) == CAIRO_STATUS_SUCCESS) {
        // The test above overwrote the matrix with its inverse, so it is filled again before use.
        cairo_matrix_init(&matrix, m11, m12, m21, m22, tx, ty);
        cairo_transform(cr_, &matrix);
    }
}

void GraphicsContext::fillRect(const Rect& rect) {
    // The save and restore confine the source operator to this fill; later drawing would otherwise
    // stop blending.
    cairo_save(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    setSource(cr_, color_);
    cairo_rectangle(cr_, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    cairo_fill(cr_);
    cairo_restore(cr_);
}

void GraphicsContext::addPath(const BezierPath& path) {
    // The path is not part of what cairo_save() keeps, so leftovers from earlier drawing are
    // dropped here first.
    cairo_new_path(cr_);
    for (const auto& e : path.elements()) {
        if (e.type == BezierPath::ElementType::MoveTo) {
            cairo_move_to(cr_, e.point.x, e.point.y);
        } else {
            cairo_line_to(cr_, e.point.x, e.point.y);
        }
    }
}

namespace {

void setStrokeStyle(cairo_t* cr, const BezierPath& path) {
    cairo_set_line_width(cr, path.lineWidth());
    switch (path.lineCapStyle()) {
        case LineCapStyle::Round:
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            break;
        case LineCapStyle::Square:
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
            break;
        case LineCapStyle::Butt:
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
            break;
    }
    switch (path.lineJoinStyle()) {
        case LineJoinStyle::Round:
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            break;
        case LineJoinStyle::Bevel:
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_BEVEL);
            break;
        case LineJoinStyle::Miter:
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
            break;
    }
    const auto& dash = path.lineDash();
    // An empty pattern passes a count of 0, which turns dashing off and gives a solid line.
    cairo_set_dash(cr, dash.empty() ? nullptr : dash.data(), static_cast<int>(dash.size()),
                   path.lineDashPhase());
}

}  // namespace

void GraphicsContext::strokePath(const BezierPath& path) {
    if (path.isEmpty()) {
        return;
    }
    cairo_save(cr_);
    addPath(path);
    setSource(cr_, color_);
    setStrokeStyle(cr_, path);
    cairo_stroke(cr_);
    cairo_restore(cr_);
}

void GraphicsContext::drawUnclipped(const Rect& extents, const std::function<void()>& draw) {
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    // The scratch pixels are copied back one for one, which needs a unit scale, possibly mirrored,
    // and a whole-pixel shift; under any other transform the drawing runs directly, inside the
    // clip.
    const bool wholeShift = std::floor(m.x0) == m.x0 && std::floor(m.y0) == m.y0;
    if (!wholeShift || std::fabs(m.xx) != 1.0 || std::fabs(m.yy) != 1.0 || m.xy != 0.0 ||
        m.yx != 0.0) {
        draw();
        return;
    }
    // The extents in pixels, rounded out.
    double left = 1e300, top = 1e300, right = -1e300, bottom = -1e300;
    for (double x : {extents.origin.x, extents.origin.x + extents.size.width}) {
        for (double y : {extents.origin.y, extents.origin.y + extents.size.height}) {
            double dx = x, dy = y;
            cairo_user_to_device(cr_, &dx, &dy);
            left = std::min(left, dx);
            right = std::max(right, dx);
            top = std::min(top, dy);
            bottom = std::max(bottom, dy);
        }
    }
    if (!(right > left && bottom > top) || right - left > 32767 || bottom - top > 32767) {
        return;
    }
    // With user space mirrored at y0 = 300, extents (10.5, 20, 30, 40) cover x 10.5 to 40.5 and y
    // 240 to 280, so the scratch is 31 by 40 pixels at (10, 240).
    const int px = static_cast<int>(std::floor(left));
    const int py = static_cast<int>(std::floor(top));
    const int pw = static_cast<int>(std::ceil(right)) - px;
    const int ph = static_cast<int>(std::ceil(bottom)) - py;
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
    if (cairo_surface_status(scratch) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(scratch);
        draw();
        return;
    }
    cairo_t* sc = cairo_create(scratch);
    // Shifting the same transform by the scratch's corner lets the drawing use unchanged user
    // coordinates.
    m.x0 -= px;
    m.y0 -= py;
    cairo_set_matrix(sc, &m);
    {
        GraphicsContext context(sc);
        // The drawing starts with this context's colour; colours it sets here end with the scratch
        // context.
        context.color_ = color_;
        Scope scope(&context);
        draw();
    }
    cairo_destroy(sc);
    cairo_surface_flush(scratch);
    cairo_save(cr_);
    // The clip stays in device space when the matrix is reset, so the copy in whole pixels still
    // lands only inside it.
    cairo_identity_matrix(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr_, scratch, px, py);
    cairo_rectangle(cr_, px, py, pw, ph);
    cairo_fill(cr_);
    cairo_restore(cr_);
    cairo_surface_destroy(scratch);
}

bool GraphicsContext::keepsPointsOnGrid() const {
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    // A shift of 10.5 passes, as 2688 / 256; 10.001 gives 2560.256 and does not.
    auto onGrid = [](double v) { return std::nearbyint(v * 256.0) == v * 256.0; };
    return std::fabs(m.xx) == 1.0 && std::fabs(m.yy) == 1.0 && m.xy == 0.0 && m.yx == 0.0 &&
           onGrid(m.x0) && onGrid(m.y0);
}

void GraphicsContext::fillPath(const BezierPath& path) {
    if (path.isEmpty()) {
        return;
    }
    // Open subpaths are closed by cairo for the fill. Unlike in fillRect(), the operator is left
    // alone, so a translucent colour blends under cairo's default.
    cairo_save(cr_);
    addPath(path);
    setSource(cr_, color_);
    cairo_fill(cr_);
    cairo_restore(cr_);
}

void DrawUnclipped(const Rect& extents, const std::function<void()>& draw) {
    if (GraphicsContext* context = GraphicsContext::current()) {
        context->drawUnclipped(extents, draw);
    } else {
        draw();
    }
}

void RectFill(const Rect& rect) {
    if (GraphicsContext* context = GraphicsContext::current()) {
        context->fillRect(rect);
    }
}

void AffineTransform::concat() const {
    if (GraphicsContext* context = GraphicsContext::current()) {
        context->concatMatrix(m11, m12, m21, m22, tx, ty);
    }
}

void drawWindow(Window& window, _cairo* cr) {
    if (!cr) {
        return;
    }
    const Rect& frame = window.frame();
    cairo_save(cr);
    // Source replaces whatever the context held, so a translucent background does not build up
    // over repeated draws.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    setSource(cr, window.backgroundColor());
    cairo_paint(cr);
    cairo_restore(cr);
    if (const auto& content = window.contentView()) {
        cairo_save(cr);
        // Views draw with y upward from the window's lower-left corner.
        cairo_translate(cr, 0, frame.size.height);
        cairo_scale(cr, 1, -1);
        drawTree(*content, cr, nullptr);
        cairo_restore(cr);
    }
}

void drawWindowRect(Window& window, _cairo* cr, const Rect& rect) {
    if (!cr) {
        return;
    }
    // The rectangle's top edge must be given in y-downward pixels: in a window 300 high, a
    // rectangle at y 20 and 50 high starts at 300 - 20 - 50 = 230.
    const double height = window.frame().size.height;
    cairo_save(cr);
    // Pixels outside the rectangle keep what they show.
    cairo_rectangle(cr, rect.origin.x, height - rect.origin.y - rect.size.height, rect.size.width,
                    rect.size.height);
    cairo_clip(cr);
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    setSource(cr, window.backgroundColor());
    cairo_paint(cr);
    cairo_restore(cr);
    if (const auto& content = window.contentView()) {
        cairo_translate(cr, 0, height);
        cairo_scale(cr, 1, -1);
        drawTree(*content, cr, &rect);
    }
    cairo_restore(cr);
}

void drawViewAlone(View& view, _cairo* cr) {
    if (!cr || view.isHidden()) {
        return;
    }
    cairo_save(cr);
    // The frame's origin is left out because the context covers just this view, whose lower-left
    // corner goes to the bottom of the context.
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
