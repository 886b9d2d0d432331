#include "bundle/MiraboGestureFeedbackView.h"

#include <algorithm>
#include <cmath>

#include "bundle/MiraboImageFactory.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Window.h"

TK_DEFINE_CLASS(MiraboGestureFeedbackView, "MiraboGestureFeedbackView", tk::View)

namespace {

std::uint8_t gColorTuple[3] = {MiraboGestureFeedbackView::BaseRed,
                               MiraboGestureFeedbackView::BaseGreen,
                               MiraboGestureFeedbackView::BaseBlue};

double asFloat(double v) {
    return static_cast<float>(v);
}

}  // namespace

MiraboGestureFeedbackView::MiraboGestureFeedbackView() = default;

void MiraboGestureFeedbackView::setHue(double hue) {
    // Every hue starts from the base colour, so the result does not depend on the one before.
    gColorTuple[0] = BaseRed;
    gColorTuple[1] = BaseGreen;
    gColorTuple[2] = BaseBlue;
    MiraboImageFactory::changeHueTo(hue, gColorTuple);
}

const std::uint8_t* MiraboGestureFeedbackView::colorTuple() {
    return gColorTuple;
}

void MiraboGestureFeedbackView::reset() {
    if (path_) {
        path_->removeAllPoints();
    }
}

void MiraboGestureFeedbackView::startAtPoint(tk::Point p) {
    if (!path_) {
        path_ = tk::BezierPath::bezierPath();
        path_->setLineCapStyle(tk::LineCapStyle::Round);
        path_->setLineJoinStyle(tk::LineJoinStyle::Round);
        const double dash[2] = {3.0, 3.0};
        path_->setLineDash(dash, 2, 0.0);
    } else {
        path_->removeAllPoints();
    }
    path_->moveToPoint(p);
}

void MiraboGestureFeedbackView::addPoint(tk::Point p) {
    if (path_) {
        path_->lineToPoint(p);
    }
}

tk::Rect MiraboGestureFeedbackView::drawBounds() {
    if (!path_) {
        return tk::makeRect(-10.0, -10.0, 1.0, 1.0);
    }
    tk::Rect b = path_->bounds();
    tk::Rect grown = tk::makeRect(b.origin.x - Margin, b.origin.y - Margin,
                                  b.size.width + 2 * Margin, b.size.height + 2 * Margin);
    orig_ = tk::Point{asFloat(grown.origin.x), asFloat(grown.origin.y)};
    return grown;
}

tk::Rect MiraboGestureFeedbackView::newestSegmentRect() const {
    if (!path_) {
        return bounds();
    }
    const auto& elements = path_->elements();
    const int n = path_->elementCount();
    if (n < 2 || elements[n - 1].type != tk::BezierPath::ElementType::LineTo) {
        return bounds();
    }
    const tk::Point a = elements[n - 2].point;
    const tk::Point b = elements[n - 1].point;
    const double reach = OuterWidth / 2 + 1.0;
    const double x0 = std::min(a.x, b.x) - reach - orig_.x;
    const double y0 = std::min(a.y, b.y) - reach - orig_.y;
    return tk::makeRect(x0, y0, std::fabs(a.x - b.x) + 2 * reach, std::fabs(a.y - b.y) + 2 * reach);
}

tk::Rect MiraboGestureFeedbackView::tailExtents(const tk::Rect& onScreen) const {
    const int outer = path_->firstElementReaching(onScreen, OuterWidth / 2 + 1.0);
    const int inner = path_->firstElementReaching(onScreen, InnerWidth / 2 + 1.0);
    const int first = outer < 0 || inner < 0 ? 0 : std::min(outer, inner);
    const auto& elements = path_->elements();
    double x0 = elements[first].point.x, x1 = x0, y0 = elements[first].point.y, y1 = y0;
    for (std::size_t i = first; i < elements.size(); ++i) {
        x0 = std::min(x0, elements[i].point.x);
        x1 = std::max(x1, elements[i].point.x);
        y0 = std::min(y0, elements[i].point.y);
        y1 = std::max(y1, elements[i].point.y);
    }
    const double reach = OuterWidth / 2 + 1.0;
    return tk::makeRect(x0 - reach, y0 - reach, x1 - x0 + 2 * reach, y1 - y0 + 2 * reach);
}

void MiraboGestureFeedbackView::drawRect(const tk::Rect& dirty) {
    // Everything not drawn stays transparent.
    tk::Color::clearColor().set();
    tk::RectFill(frame());
    if (!path_) {
        return;
    }
    // The path is in screen coordinates; the window's corner is at orig.
    tk::AffineTransform shift = tk::AffineTransform::transform();
    shift.translateXBy(-orig_.x, -orig_.y);
    shift.concat();

    // A part of the view strokes only the segments that show there (in screen coordinates),
    // on a scratch bitmap large enough for them, so its pixels are those of a whole drawing.
    const bool whole = dirty == bounds() || path_->isEmpty();
    const tk::Rect onScreen{tk::Point{dirty.origin.x + orig_.x, dirty.origin.y + orig_.y},
                            dirty.size};
    auto paint = [&] {
        tk::Color::colorWithCalibratedRed(gColorTuple[0] / 255.0, gColorTuple[1] / 255.0,
                                          gColorTuple[2] / 255.0, 1.0)
            .set();
        path_->setLineWidth(OuterWidth);
        whole ? path_->stroke() : path_->strokeInRect(onScreen);
        tk::Color::whiteColor().set();
        path_->setLineWidth(InnerWidth);
        whole ? path_->stroke() : path_->strokeInRect(onScreen);
    };
    if (whole) {
        paint();
    } else {
        tk::DrawUnclipped(tailExtents(onScreen), paint);
    }

    // The shadow follows the drawn shape, which has just changed.
    if (auto w = window()) {
        w->invalidateShadow();
    }
}
