/*
 * Runs a container's window layout when the content size changes, and stores how its subviews are
 * packed. Packings are keyed by weak references, so an entry does not keep its view alive.
 */
#include "platform/ui/ContainerView.h"

#include <algorithm>

namespace tk {

TK_DEFINE_CLASS(ContainerView, "ContainerView", View)

ContainerView::ContainerView(Rect frame) : View(frame) {}

bool ContainerView::layOutForWindowContent(Size contentSize) {
    if (!windowLayout_) {
        return false;
    }
    // The size is recorded before the callback runs, so a nested call with the same size does not
    // lay out again.
    if (!(contentSize == laidOutFor_)) {
        laidOutFor_ = contentSize;
        windowLayout_(contentSize);
    }
    return true;
}

ContainerView::Packing ContainerView::packingOf(const View& subview) const {
    for (const auto& [view, packing] : packings_) {
        if (view.lock().get() == static_cast<const Object*>(&subview)) {
            return packing;
        }
    }
    return Packing{};
}

void ContainerView::setPacking(const View& subview, const Packing& packing) {
    // Entries of views that are gone make room for new ones.
    packings_.erase(std::remove_if(packings_.begin(), packings_.end(),
                                   [&](const auto& entry) {
                                       // The view's own old entry goes too, so each living view
                                       // has at most one.
                                       auto view = entry.first.lock();
                                       return !view ||
                                              view.get() == static_cast<const Object*>(&subview);
                                   }),
                    packings_.end());
    packings_.emplace_back(subview.weak_from_this(), packing);
}

}  // namespace tk
