#pragma once

#include <memory>
#include <vector>

#include "platform/ui/Geometry.h"

namespace tk {

enum class LineCapStyle { Butt = 0, Round = 1, Square = 2 };
enum class LineJoinStyle { Miter = 0, Round = 1, Bevel = 2 };

// A path of straight segments with the attributes it is stroked with. Coordinates are those
// of whoever draws it (y upward in views); stroke() and fill() draw into the current
// graphics context and do nothing when there is none.
struct AffineTransform;

class BezierPath {
public:
    enum class ElementType { MoveTo, LineTo };
    struct Element {
        ElementType type;
        Point point;
        friend bool operator==(const Element&, const Element&) = default;
    };

    static std::unique_ptr<BezierPath> bezierPath() { return std::make_unique<BezierPath>(); }

    void moveToPoint(Point p);
    // A segment from the current point; a path without one starts at the point instead.
    void lineToPoint(Point p);
    void removeAllPoints() {
        elements_.clear();
        lengths_.clear();
    }
    bool isEmpty() const { return elements_.empty(); }
    const std::vector<Element>& elements() const { return elements_; }
    int elementCount() const { return static_cast<int>(elements_.size()); }

    // Moves every point of the path by the transform (the line attributes stay).
    void transformUsingAffineTransform(const AffineTransform& transform);

    // The smallest rectangle holding every point of the path: the geometry, not the area
    // that a stroke covers. Empty paths answer the zero rectangle.
    Rect bounds() const;

    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double width) { lineWidth_ = width; }
    LineCapStyle lineCapStyle() const { return lineCap_; }
    void setLineCapStyle(LineCapStyle style) { lineCap_ = style; }
    LineJoinStyle lineJoinStyle() const { return lineJoin_; }
    void setLineJoinStyle(LineJoinStyle style) { lineJoin_ = style; }
    // Lengths of the dashes and gaps in turn; no lengths draws a solid line.
    void setLineDash(const double* pattern, int count, double phase);
    const std::vector<double>& lineDash() const { return dash_; }
    double lineDashPhase() const { return dashPhase_; }

    void stroke() const;
    void fill() const;
    // Strokes only what can show inside the rectangle (user coordinates of the current
    // context): the segments near it with their true joins, the dash continuing from the
    // length of the path before them, so the pixels inside it come out as stroke() makes
    // them (cairo's antialiasing may differ by a level or two at a few edge pixels). Segments
    // far from it cost nothing to draw, so a 1,000-point gesture redrawn around its newest
    // segment strokes two or three segments. The caller clips to the rectangle: what lands
    // outside it differs from a whole stroke.
    void strokeInRect(const Rect& rect) const;

    // The index of the first element of the shortest tail of the path whose stroke gives
    // every pixel within `reach` of the rectangle: the segments near it and one far segment
    // before them (so no end cap lands near it). -1 when an earlier segment comes near too
    // (the path crosses itself there) and only a whole stroke will do. Example: a straight
    // path of ten 10-unit segments and a rectangle around the last one answer 7.
    int firstElementReaching(const Rect& rect, double reach) const;
    // The length from the start of the element's subpath to the element, with points taken
    // at the 1/256 unit cairo keeps them at (so a dash phase made from it matches cairo's).
    double lengthBefore(int index) const;

private:
    std::vector<Element> elements_;
    std::vector<double> lengths_;  // lengthBefore() of each element
    double lineWidth_ = 1.0;
    LineCapStyle lineCap_ = LineCapStyle::Butt;
    LineJoinStyle lineJoin_ = LineJoinStyle::Miter;
    std::vector<double> dash_;
    double dashPhase_ = 0.0;
};

}  // namespace tk
