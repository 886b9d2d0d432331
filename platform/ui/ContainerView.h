#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/ui/View.h"

namespace tk {

// A view that only arranges its subviews: a box, grid, scrolled window, paned view, fixed
// area or frame of an interface file. It remembers what kind of container it is and how
// each subview is packed (what GTK calls packing, plus the subview's own alignment, expand
// flags and margins), so that a backend with a layout of its own (GTK) can make a real
// container and lay the window out itself; the views' frames then follow the backend's
// allocations. The headless backend uses the interface file's own layout, again whenever
// the window's size changes (setWindowLayout); frames the program sets itself hold until
// then, and in GTK until the next allocation.
//
// Example: the about panel's vertical box with spacing 6 and border 18 holding an icon
// (halign center) and three labels, the last packed with expand.
class ContainerView : public View {
    TK_OBJECT(ContainerView)
public:
    enum class Kind { Box, Grid, Scrolled, Paned, Fixed, Frame };
    enum class Orientation { Horizontal, Vertical };
    enum class Align { Fill, Start, End, Center };

    // How one subview sits in its container.
    struct Packing {
        // Boxes: extra room goes to expanding children; fill lets a child take its share
        // rather than being centred in it; padding is added on both sides along the box.
        bool expand = false;
        bool fill = true;
        int padding = 0;
        bool packEnd = false;
        // Grids: the cell and the cells spanned.
        int left = 0;
        int top = 0;
        int width = 1;
        int height = 1;
        // Fixed areas: the position from the top left.
        int x = 0;
        int y = 0;
        // Paned views: whether the side grows with the view and may shrink below its size.
        bool resize = true;
        bool shrink = true;
        // The subview's own wishes, whatever its container.
        Align halign = Align::Fill;
        Align valign = Align::Fill;
        bool hexpand = false;
        bool vexpand = false;
        int marginStart = 0;
        int marginEnd = 0;
        int marginTop = 0;
        int marginBottom = 0;
    };

    explicit ContainerView(Rect frame = {});

    Kind kind() const { return kind_; }
    void setKind(Kind kind) { kind_ = kind; }
    Orientation orientation() const { return orientation_; }
    void setOrientation(Orientation o) { orientation_ = o; }
    int spacing() const { return spacing_; }
    void setSpacing(int spacing) { spacing_ = spacing; }
    bool isHomogeneous() const { return homogeneous_; }
    void setHomogeneous(bool homogeneous) { homogeneous_ = homogeneous; }
    int borderWidth() const { return border_; }
    void setBorderWidth(int border) { border_ = border; }
    int rowSpacing() const { return rowSpacing_; }
    void setRowSpacing(int spacing) { rowSpacing_ = spacing; }
    int columnSpacing() const { return columnSpacing_; }
    void setColumnSpacing(int spacing) { columnSpacing_ = spacing; }
    // Scrolled windows: whether each scroll bar may show.
    bool hasHorizontalScroller() const { return horizontalScroller_; }
    bool hasVerticalScroller() const { return verticalScroller_; }
    void setHasScrollers(bool horizontal, bool vertical) {
        horizontalScroller_ = horizontal;
        verticalScroller_ = vertical;
    }
    // The room around the container when it fills a window (the window's border width).
    int windowBorder() const { return windowBorder_; }
    void setWindowBorder(int border) { windowBorder_ = border; }

    // The headless layout of the window this container fills, set by the interface file
    // that made it with the content size it laid the window out for: lays the container and
    // everything in it out again for a window content of another size, so that a window
    // without a layout of its backend's own still resizes. The same size again changes
    // nothing (frames the program set itself stay).
    void setWindowLayout(std::function<void(Size contentSize)> layout, Size laidOutFor) {
        windowLayout_ = std::move(layout);
        laidOutFor_ = laidOutFor;
    }
    // Answers false when the container has no such layout.
    bool layOutForWindowContent(Size contentSize);

    // The packing of a subview; the default packing for one never set.
    Packing packingOf(const View& subview) const;
    void setPacking(const View& subview, const Packing& packing);

private:
    Kind kind_ = Kind::Box;
    Orientation orientation_ = Orientation::Horizontal;
    int spacing_ = 0;
    bool homogeneous_ = false;
    int border_ = 0;
    int rowSpacing_ = 0;
    int columnSpacing_ = 0;
    bool horizontalScroller_ = true;
    bool verticalScroller_ = true;
    int windowBorder_ = 0;
    std::vector<std::pair<std::weak_ptr<const Object>, Packing>> packings_;
    std::function<void(Size)> windowLayout_;
    Size laidOutFor_;
};

}  // namespace tk
