#pragma once

#include <memory>

#include "platform/ui/ClipView.h"
#include "platform/ui/View.h"

namespace tk {

// A view that shows part of a larger document through its clip view and scrolls it by
// lines. The clip view fills the scroll view; the document lives inside the clip view.
class ScrollView : public View {
    TK_OBJECT(ScrollView)
public:
    explicit ScrollView(Rect frame = {});
    // A scroll view with its clip view in place.
    static std::shared_ptr<ScrollView> create(Rect frame);

    const ClipViewPtr& contentView() const { return clip_; }
    ViewPtr documentView() const { return clip_ ? clip_->documentView() : nullptr; }
    void setDocumentView(const ViewPtr& document);
    Rect documentVisibleRect() const { return clip_ ? clip_->documentVisibleRect() : Rect{}; }

    // The distance of one line, in document units.
    double horizontalLineScroll() const { return horizontalLine_; }
    void setHorizontalLineScroll(double distance) { horizontalLine_ = distance; }
    double verticalLineScroll() const { return verticalLine_; }
    void setVerticalLineScroll(double distance) { verticalLine_ = distance; }
    void setLineScroll(double distance) { horizontalLine_ = verticalLine_ = distance; }

    // Brings the scroll bars in line with the clip view after it scrolled.
    void reflectScrolledClipView(const ClipViewPtr& clip);
    // How often the scroll bars followed the clip view (what a backend would redraw).
    int reflections() const { return reflections_; }

private:
    ClipViewPtr clip_;
    double horizontalLine_ = 10;
    double verticalLine_ = 10;
    int reflections_ = 0;
};

using ScrollViewPtr = std::shared_ptr<ScrollView>;

}  // namespace tk
