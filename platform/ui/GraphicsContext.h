#pragma once

#include <functional>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

// The cairo context that drawing goes into; only the toolkit's drawing code and the
// backends look inside it.
struct _cairo;

namespace tk {

class BezierPath;
class View;
class Window;

// Where drawing goes while a view draws itself: a cairo context whose user space is the
// view's own (origin at its lower left, y upward, one unit per pixel). The backend makes one
// around each view it draws and makes it current for the view's drawRect(); colours, paths
// and RectFill() draw into the current one and do nothing without one.
class GraphicsContext {
public:
    explicit GraphicsContext(_cairo* cr);
    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;

    static GraphicsContext* current();
    _cairo* cairoContext() const { return cr_; }

    void saveGraphicsState();
    void restoreGraphicsState();
    void translate(double dx, double dy);
    // Puts the transform (see AffineTransform) on top of the context's own.
    void concatMatrix(double m11, double m12, double m21, double m22, double tx, double ty);
    void setColor(const Color& color) { color_ = color; }
    const Color& color() const { return color_; }
    // Replaces the pixels of the rectangle by the colour, alpha included, so that filling
    // with the clear colour really clears.
    void fillRect(const Rect& rect);
    void strokePath(const BezierPath& path);
    // Runs the drawing on a clear scratch bitmap covering the extents (user coordinates),
    // with no clip, then puts the scratch pixels in place of the context's inside its clip,
    // so a part drawn again is rasterized whole rather than cut at the clip. Everything the
    // drawing puts inside the clip must fall inside the extents. Example: the tail of a
    // trail stroked for the neighbourhood of its newest segment.
    void drawUnclipped(const Rect& extents, const std::function<void()>& draw);
    // Whether user space maps to pixels by a unit scale and a shift of whole 1/256 units,
    // so a point on the 1/256 grid of user space lands on cairo's grid of device space.
    bool keepsPointsOnGrid() const;
    void fillPath(const BezierPath& path);

    // Makes a context current for the life of the scope, then restores the previous one.
    class Scope {
    public:
        explicit Scope(GraphicsContext* context);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        GraphicsContext* previous_;
    };

private:
    void addPath(const BezierPath& path);

    _cairo* cr_;
    Color color_ = Color::blackColor();
    std::vector<Color> saved_;
};

// GraphicsContext::drawUnclipped() on the current context; the drawing runs directly
// without one.
void DrawUnclipped(const Rect& extents, const std::function<void()>& draw);

// Fills the rectangle of the current context with its colour (a copy, alpha included).
void RectFill(const Rect& rect);

// An affine transform: a point (x, y) maps to (m11 x + m21 y + tx, m12 x + m22 y + ty).
// The operations that change it act before what it already does, so a transform built by
// translateXBy(10, 0) and then scaleBy(2) doubles a point first and then shifts it by 10.
// Applied to the current context (concat) or to the points of a path
// (BezierPath::transformUsingAffineTransform).
struct AffineTransform {
    double tx = 0;
    double ty = 0;
    double m11 = 1;
    double m12 = 0;
    double m21 = 0;
    double m22 = 1;

    static AffineTransform transform() { return AffineTransform{}; }
    void translateXBy(double dx, double dy) {
        tx += m11 * dx + m21 * dy;
        ty += m12 * dx + m22 * dy;
    }
    void scaleBy(double factor) { scaleXBy(factor, factor); }
    // Example: scaleXBy(1, -1) mirrors top and bottom.
    void scaleXBy(double sx, double sy) {
        m11 *= sx;
        m12 *= sx;
        m21 *= sy;
        m22 *= sy;
    }
    Point transformPoint(Point p) const {
        return Point{m11 * p.x + m21 * p.y + tx, m12 * p.x + m22 * p.y + ty};
    }
    // Applies the transform to the current context, on top of the view's own.
    void concat() const;
};

// Draws a window as it looks on screen into a context laid out like its pixels (origin at
// the top left, y downward, one unit per pixel): the background colour, then every visible
// view, each with its own context. What views draw is copied, not blended, where they fill
// with RectFill(), so transparent windows stay transparent where nothing is drawn.
void drawWindow(Window& window, _cairo* cr);
// Draws only the rectangle of a window (window coordinates, y upward, whole pixels) into a
// context laid out like drawWindow()'s, leaving every pixel outside it as it was: the
// background there, then the views that meet it, each told its part as dirty rectangle.
void drawWindowRect(Window& window, _cairo* cr, const Rect& rect);
// Draws one view alone (not its subviews) into a context the size of the view, laid out
// like its pixels; a backend that gives each view its own native widget uses this.
void drawViewAlone(View& view, _cairo* cr);

}  // namespace tk
