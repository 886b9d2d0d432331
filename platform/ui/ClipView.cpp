/*
 * Shows one document view as a subview and tracks which document point lies at the top left.
 * Replacing the document resets that point to zero. Scrolling here only records the new point and
 * asks for a redraw; the document's frame stays as it is.
 */
#include "platform/ui/ClipView.h"

#include <algorithm>

namespace tk {

TK_DEFINE_CLASS(ClipView, "ClipView", View)

void ClipView::setDocumentView(const ViewPtr& document) {
    if (document_ == document) {
        return;
    }
    if (document_) {
        document_->removeFromSuperview();
    }
    document_ = document;
    origin_ = Point{};
    if (document_) {
        addSubview(document_);
    }
    setNeedsDisplay(true);
}

Rect ClipView::documentVisibleRect() const {
    Size document = document_ ? document_->frame().size : Size{};
    Size clip = frame().size;
    // With a document 300 wide and a clip 100 wide, x 250 leaves 50 visible; x 320 gives 0, not
    // -20.
    return Rect{origin_, Size{std::max(0.0, std::min(clip.width, document.width - origin_.x)),
                              std::max(0.0, std::min(clip.height, document.height - origin_.y))}};
}

Point ClipView::constrainScrollPoint(Point proposed) const {
    Size document = document_ ? document_->frame().size : Size{};
    Size clip = frame().size;
    double maxX = std::max(0.0, document.width - clip.width);
    double maxY = std::max(0.0, document.height - clip.height);
    return Point{std::clamp(proposed.x, 0.0, maxX), std::clamp(proposed.y, 0.0, maxY)};
}

void ClipView::scrollToPoint(Point origin) {
    if (origin == origin_) {
        return;
    }
    origin_ = origin;
    setNeedsDisplay(true);
}

}  // namespace tk
