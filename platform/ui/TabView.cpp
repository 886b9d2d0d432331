/*
 * Holds labelled pages as subviews and shows the selected one by walking the whole list and hiding
 * the rest; the first page added is selected at once.
 */
#include "platform/ui/TabView.h"

namespace tk {

TK_DEFINE_CLASS(TabView, "TabView", ContainerView)

void TabView::addTabViewItem(std::string label, std::shared_ptr<View> page) {
    if (!page) {
        return;
    }
    // Hidden before it joins, so a page added later does not show up together with the selected
    // one.
    page->setHidden(true);
    addSubview(page);
    pages_.push_back({std::move(label), std::move(page)});
    if (selected_ < 0) {
        selectTabViewItemAtIndex(0);
    }
}

const std::string& TabView::labelAtIndex(int index) const {
    // Static, so the returned reference stays valid when the index is outside the pages.
    static const std::string none;
    return index >= 0 && index < numberOfTabViewItems() ? pages_[size_t(index)].label : none;
}

void TabView::setLabelAtIndex(int index, std::string label) {
    if (index >= 0 && index < numberOfTabViewItems()) {
        pages_[size_t(index)].label = std::move(label);
    }
}

std::shared_ptr<View> TabView::viewAtIndex(int index) const {
    return index >= 0 && index < numberOfTabViewItems() ? pages_[size_t(index)].view : nullptr;
}

void TabView::selectTabViewItemAtIndex(int index) {
    if (index < 0 || index >= numberOfTabViewItems()) {
        return;
    }
    selected_ = index;
    for (int i = 0; i < numberOfTabViewItems(); ++i) {
        pages_[size_t(i)].view->setHidden(i != index);
    }
    setNeedsDisplay(true);
}

}  // namespace tk
