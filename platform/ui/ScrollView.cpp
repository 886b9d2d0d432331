#include "platform/ui/ScrollView.h"

namespace tk {

TK_DEFINE_CLASS(ScrollView, "ScrollView", View)

ScrollView::ScrollView(Rect frame) : View(frame) {}

std::shared_ptr<ScrollView> ScrollView::create(Rect frame) {
    auto scrollView = make<ScrollView>(frame);
    // The clip view can only join once the scroll view is held by a shared pointer.
    scrollView->clip_ = make<ClipView>(Rect{Point{}, frame.size});
    scrollView->addSubview(scrollView->clip_);
    return scrollView;
}

void ScrollView::setDocumentView(const ViewPtr& document) {
    if (clip_) {
        clip_->setDocumentView(document);
        reflectScrolledClipView(clip_);
    }
}

void ScrollView::reflectScrolledClipView(const ClipViewPtr& clip) {
    if (clip && clip == clip_) {
        ++reflections_;
        setNeedsDisplay(true);
    }
}

}  // namespace tk
