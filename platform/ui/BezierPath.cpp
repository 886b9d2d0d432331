/*
 * Keeps a path as two vectors in step, the points and the length walked up to each, and hands it
 * to the current graphics context to draw. New points go through moveToPoint() and lineToPoint(),
 * which extend both vectors. strokeInRect() uses those lengths to begin the dash part way along
 * and stroke just a tail of the path.
 */
#include "platform/ui/BezierPath.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/GraphicsContext.h"

namespace tk {

namespace {

// Cairo keeps path points in fixed point of 1/256 unit; lengths measured between such points
// are the ones its dasher walks.
double onCairoGrid(double v) {
    return std::nearbyint(v * 256.0) / 256.0;
}

// Compares bounding boxes, so a diagonal that only passes a corner may count as near; that costs
// an extra segment but misses none.
bool near(Point a, Point b, const Rect& rect, double reach) {
    return std::max(a.x, b.x) + reach >= rect.origin.x &&
           std::min(a.x, b.x) - reach <= rect.origin.x + rect.size.width &&
           std::max(a.y, b.y) + reach >= rect.origin.y &&
           std::min(a.y, b.y) - reach <= rect.origin.y + rect.size.height;
}

}  // namespace

void BezierPath::moveToPoint(Point p) {
    elements_.push_back({ElementType::MoveTo, p});
    lengths_.push_back(0.0);
}

void BezierPath::lineToPoint(Point p) {
    if (elements_.empty()) {
        moveToPoint(p);
        return;
    }
    const Point q = elements_.back().point;
    const double step =
        std::hypot(onCairoGrid(p.x) - onCairoGrid(q.x), onCairoGrid(p.y) - onCairoGrid(q.y));
    // Running total within the subpath: (0,0), (3,4), (3,10) store 0, 5 and 11.
    lengths_.push_back(lengths_.back() + step);
    elements_.push_back({ElementType::LineTo, p});
}

void BezierPath::transformUsingAffineTransform(const AffineTransform& transform) {
    std::vector<Element> old;
    // Both vectors start empty so that the replay measures the lengths afresh; a transform may
    // scale them.
    old.swap(elements_);
    lengths_.clear();
    for (const Element& e : old) {
        const Point p = transform.transformPoint(e.point);
        if (e.type == ElementType::MoveTo) {
            moveToPoint(p);
        } else {
            lineToPoint(p);
        }
    }
}

double BezierPath::lengthBefore(int index) const {
    return index >= 0 && index < static_cast<int>(lengths_.size()) ? lengths_[index] : 0.0;
}

// Traced for segments of 10 along x from 0 to 100, a rectangle from x 90 to 100 and reach 1:
// segments 10 and 9 are near (9 touches at 90), the walk stops at 8 and steps back to 7.
int BezierPath::firstElementReaching(const Rect& rect, double reach) const {
    const int n = static_cast<int>(elements_.size());
    auto segmentNear = [&](int end) {
        return elements_[end].type == ElementType::LineTo &&
               near(elements_[end - 1].point, elements_[end].point, rect, reach);
    };
    // Back over the segments near the rectangle, then one far one for a far end cap.
    int first = n - 1;
    while (first > 0 && segmentNear(first)) {
        --first;
    }
    if (first > 0 && elements_[first].type == ElementType::LineTo) {
        --first;
    }
    // The tail leaves out the segments ending at 1 to `first`, so none of them may come near.
    for (int end = 1; end <= first; ++end) {
        if (segmentNear(end)) {
            return -1;
        }
    }
    // An empty path leaves `first` at -1, which would read as a crossing, so it becomes 0.
    return std::max(first, 0);
}

Rect BezierPath::bounds() const {
    if (elements_.empty()) {
        return Rect{};
    }
    double minX = elements_.front().point.x, maxX = minX;
    double minY = elements_.front().point.y, maxY = minY;
    for (const Element& e : elements_) {
        minX = std::min(minX, e.point.x);
        maxX = std::max(maxX, e.point.x);
        minY = std::min(minY, e.point.y);
        maxY = std::max(maxY, e.point.y);
    }
    return makeRect(minX, minY, maxX - minX, maxY - minY);
}

void BezierPath::setLineDash(const double* pattern, int count, double phase) {
    dash_.clear();
    if (pattern && count > 0) {
        dash_.assign(pattern, pattern + count);
    }
    dashPhase_ = phase;
}

void BezierPath::stroke() const {
    if (GraphicsContext* context = GraphicsContext::current()) {
        context->strokePath(*this);
    }
}

void BezierPath::strokeInRect(const Rect& rect) const {
    GraphicsContext* context = GraphicsContext::current();
    if (!context) {
        return;
    }
    const int first = firstElementReaching(rect, lineWidth_ / 2 + 1.0);
    // At 0 the tail would be the whole path, and at -1 an earlier part shows too. The lengths are
    // measured on the grid, so they serve only a context that keeps its points there.
    if (first <= 0 || !context->keepsPointsOnGrid()) {
        context->strokePath(*this);
        return;
    }
    BezierPath tail;
    tail.lineWidth_ = lineWidth_;
    tail.lineCap_ = lineCap_;
    tail.lineJoin_ = lineJoin_;
    tail.dash_ = dash_;
    double period = 0;
    for (double d : dash_) {
        period += d;
    }
    tail.dashPhase_ = period > 0 ? std::fmod(dashPhase_ + lengths_[first], period) : dashPhase_;
    // Copied without lineToPoint(), so the tail has no lengths_ and must only be stroked, not
    // extended.
    tail.elements_.assign(elements_.begin() + first, elements_.end());
    tail.elements_.front().type = ElementType::MoveTo;
    context->strokePath(tail);
}

void BezierPath::fill() const {
    if (GraphicsContext* context = GraphicsContext::current()) {
        context->fillPath(*this);
    }
}

}  // namespace tk
