#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ContainerView.h"

namespace tk {

// A view that shows one of several pages at a time, each with a label (a notebook). The pages
// are views of their own; the selected one is shown and the others are hidden, so the
// controls of a page that is not shown can neither be seen nor used. Selecting a page is what
// a program does to lead the user through steps. It is a frame container: as only the
// selected page is shown, a backend with a layout of its own holds that page in a frame and
// lays it out like any other container's content (no tabs are shown).
//
// Example: tab->addTabViewItem("Welcome", welcome); tab->selectTabViewItemAtIndex(0);
class TabView : public ContainerView {
    TK_OBJECT(TabView)
public:
    explicit TabView(Rect frame = {}) : ContainerView(frame) { setKind(Kind::Frame); }

    void addTabViewItem(std::string label, std::shared_ptr<View> page);
    int numberOfTabViewItems() const { return static_cast<int>(pages_.size()); }
    const std::string& labelAtIndex(int index) const;
    void setLabelAtIndex(int index, std::string label);
    std::shared_ptr<View> viewAtIndex(int index) const;
    // Shows the page; an index outside the pages changes nothing.
    void selectTabViewItemAtIndex(int index);
    // -1 before any page is selected.
    int indexOfSelectedTabViewItem() const { return selected_; }

private:
    struct Page {
        std::string label;
        std::shared_ptr<View> view;
    };
    std::vector<Page> pages_;
    int selected_ = -1;
};

}  // namespace tk
