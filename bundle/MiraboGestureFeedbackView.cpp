#include "bundle/MiraboGestureFeedbackView.h"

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

void MiraboGestureFeedbackView::drawRect(const tk::Rect&) {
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

    tk::Color::colorWithCalibratedRed(gColorTuple[0] / 255.0, gColorTuple[1] / 255.0,
                                      gColorTuple[2] / 255.0, 1.0)
        .set();
    path_->setLineWidth(4.0);
    path_->stroke();
    tk::Color::whiteColor().set();
    path_->setLineWidth(2.0);
    path_->stroke();

    // The shadow follows the drawn shape, which has just changed.
    if (auto w = window()) {
        w->invalidateShadow();
    }
}
