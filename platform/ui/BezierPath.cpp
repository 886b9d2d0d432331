#include "platform/ui/BezierPath.h"

#include <algorithm>

#include "platform/ui/GraphicsContext.h"

namespace tk {

void BezierPath::lineToPoint(Point p) {
    elements_.push_back({elements_.empty() ? ElementType::MoveTo : ElementType::LineTo, p});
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

void BezierPath::fill() const {
    if (GraphicsContext* context = GraphicsContext::current()) {
        context->fillPath(*this);
    }
}

}  // namespace tk
