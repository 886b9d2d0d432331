#pragma once

#include <memory>

#include "platform/ui/View.h"

namespace tk {

// The view through which a scroll view shows part of its document. Document coordinates
// run from the document's top left, x rightward and y downward, the way a document is read
// and the way toolkits count scroll positions; the clip view's bounds origin is the point
// of the document at its own top left.
class ClipView : public View {
    TK_OBJECT(ClipView)
public:
    using View::View;

    const ViewPtr& documentView() const { return document_; }
    // Shows the view as the document (replacing the previous one) from its top left.
    void setDocumentView(const ViewPtr& document);

    Point boundsOrigin() const { return origin_; }
    // The part of the document in view, in document coordinates.
    Rect documentVisibleRect() const;
    // The point nearest to the given one at which the visible part stays inside the
    // document; a document smaller than the clip view stays at its start.
    Point constrainScrollPoint(Point proposed) const;
    // Shows the document from this point on (no constraint applied).
    void scrollToPoint(Point origin);

    // Whether scrolling moves the drawn pixels instead of drawing the view anew.
    bool copiesOnScroll() const { return copiesOnScroll_; }
    void setCopiesOnScroll(bool copies) { copiesOnScroll_ = copies; }

private:
    ViewPtr document_;
    Point origin_;
    bool copiesOnScroll_ = true;
};

using ClipViewPtr = std::shared_ptr<ClipView>;

}  // namespace tk
