/*
 * Natural sizes are worked out from the leaves up, then frames are handed out from the root down.
 * naturalSize and arrangedSize call each other to measure a subtree and never read a frame; place
 * and arrangeChildren call each other to fill the frames in, measuring again at each level.
 * Nothing is cached, so a changed node counts in the next pass. Both recursions end at nodes
 * without children, so the tree must have no cycle.
 */
#include "platform/ui/InterfaceLayout.h"

#include <algorithm>
#include <map>

namespace tk::uifile {

namespace {

bool expands(const LayoutNode& child, Arrangement along) {
    const Packing& p = child.packing;
    return p.expand || (along == Arrangement::Vertical ? p.vexpand : p.hexpand);
}

// The share of extra room along a box for each expanding child.
double extraPerExpandingChild(const LayoutNode& box, double room, double natural) {
    std::size_t expanding = 0;
    for (const auto* c : box.children) {
        expanding += expands(*c, box.arrangement) ? 1 : 0;
    }
    // The first test also avoids a division by zero. Room below the natural size gives 0, not a
    // negative share, so children overflow a tight box rather than shrink. Room 80, natural 51 and
    // one expanding child give 29.
    if (expanding == 0 || room <= natural) {
        return 0;
    }
    return (room - natural) / static_cast<double>(expanding);
}

}  // namespace

Size arrangedSize(const LayoutNode& container) {
    const auto& children = container.children;
    const double spacing = container.spacing;
    Size s;
    switch (container.arrangement) {
        case Arrangement::Stack:
            for (const auto* c : children) {
                Size p = naturalSize(*c);
                s.width = std::max(s.width, p.width);
                s.height = std::max(s.height, p.height);
            }
            break;
        case Arrangement::Vertical:
        case Arrangement::Fill:
            for (const auto* c : children) {
                Size p = naturalSize(*c);
                s.width = std::max(s.width, p.width);
                s.height += p.height + 2.0 * c->packing.padding;
            }
            // The count is unsigned, so this test also keeps an empty container from wrapping
            // round to a huge number of gaps.
            if (children.size() > 1) {
                s.height += spacing * static_cast<double>(children.size() - 1);
            }
            break;
        case Arrangement::Horizontal:
            for (const auto* c : children) {
                Size p = naturalSize(*c);
                s.width += p.width + 2.0 * c->packing.padding;
                s.height = std::max(s.height, p.height);
            }
            if (children.size() > 1) {
                s.width += spacing * static_cast<double>(children.size() - 1);
            }
            break;
        case Arrangement::Fixed:
            for (const auto* c : children) {
                Size p = naturalSize(*c);
                s.width = std::max(s.width, c->packing.x + p.width);
                s.height = std::max(s.height, c->packing.y + p.height);
            }
            break;
        case Arrangement::Grid: {
            std::map<int, double> rows;
            std::map<int, double> columns;
            for (const auto* c : children) {
                Size p = naturalSize(*c);
                // A new map entry starts at 0, so the maximum works for the first child of a row
                // or column. Row numbers without a child get no entry: rows 0 and 5 count as two
                // rows with one gap.
                rows[c->packing.top] = std::max(rows[c->packing.top], p.height);
                columns[c->packing.left] = std::max(columns[c->packing.left], p.width);
            }
            for (const auto& [_, h] : rows) {
                s.height += h;
            }
            for (const auto& [_, w] : columns) {
                s.width += w;
            }
            if (rows.size() > 1) {
                s.height += container.rowSpacing * static_cast<double>(rows.size() - 1);
            }
            if (columns.size() > 1) {
                s.width += container.columnSpacing * static_cast<double>(columns.size() - 1);
            }
            break;
        }
    }
    return s;
}

Size naturalSize(const LayoutNode& node) {
    Size s = node.children.empty() ? node.content : arrangedSize(node);
    double border = 2.0 * node.border;
    s.width += border;
    s.height += border;
    // A request replaces the whole side, border included: content 80 with border 10 gives 100, but
    // a request of 60 gives 60. Zero and the default -1 keep the computed size.
    if (node.widthRequest > 0) {
        s.width = node.widthRequest;
    }
    if (node.heightRequest > 0) {
        s.height = node.heightRequest;
    }
    return s;
}

void arrangeChildren(const LayoutNode& container, Size area) {
    const auto& children = container.children;
    const double border = container.border;
    const double spacing = container.spacing;
    double innerW = std::max(0.0, area.width - 2.0 * border);
    double innerH = std::max(0.0, area.height - 2.0 * border);
    switch (container.arrangement) {
        case Arrangement::Fill:
            if (!children.empty()) {
                place(*children.front(), makeRect(border, border, innerW, innerH));
            }
            break;
        case Arrangement::Stack:
            for (auto* c : children) {
                place(*c, makeRect(border, border, innerW, innerH));
            }
            break;
        case Arrangement::Vertical: {
            // arrangedSize leaves the border out, as innerH does, so the two can be compared;
            // naturalSize would add the border and apply the requests.
            double extra =
                extraPerExpandingChild(container, innerH, arrangedSize(container).height);
            double top = area.height - border;
            for (auto* c : children) {
                double pad = c->packing.padding;
                double h =
                    naturalSize(*c).height + (expands(*c, Arrangement::Vertical) ? extra : 0);
                // A frame starts at its lower edge, so the child's height is taken off top. With
                // area height 100, border 10, spacing 6 and leaves 28 (expanding) and 17 high,
                // extra is 29: the first gets y 33 and height 57, the second y 10, just on the
                // border.
                place(*c, makeRect(border, top - pad - h, innerW, h));
                top -= h + 2 * pad + spacing;
            }
            break;
        }
        case Arrangement::Horizontal: {
            double extra = extraPerExpandingChild(container, innerW, arrangedSize(container).width);
            double x = border;
            for (auto* c : children) {
                double pad = c->packing.padding;
                double w =
                    naturalSize(*c).width + (expands(*c, Arrangement::Horizontal) ? extra : 0);
                place(*c, makeRect(x + pad, border, w, innerH));
                x += w + 2 * pad + spacing;
            }
            break;
        }
        case Arrangement::Fixed:
            for (auto* c : children) {
                Size p = naturalSize(*c);
                double x = c->packing.x;
                double y = c->packing.y;
                // The packing's y counts down from the container's top edge, so it is turned over
                // here: in an area 100 high, y 10 and height 28 give 62.
                place(*c, makeRect(x, area.height - y - p.height, p.width, p.height));
            }
            break;
        case Arrangement::Grid: {
            const double rowSpacing = container.rowSpacing;
            const double columnSpacing = container.columnSpacing;
            // Row heights and the column count need a full pass before any child is placed, since
            // a later child may be taller or reach further right.
            std::map<int, double> rowHeight;
            int columns = 1;
            for (auto* c : children) {
                int width = std::max(1, c->packing.width);
                rowHeight[c->packing.top] =
                    std::max(rowHeight[c->packing.top], naturalSize(*c).height);
                columns = std::max(columns, c->packing.left + width);
            }
            // The columns share the width equally, whatever their children ask for: 206 wide with
            // a gap of 6 and two columns gives 100 each, and a child spanning both gets 206.
            // Starting the count at 1 keeps the divisor above zero for an empty grid.
            double columnWidth =
                std::max(0.0, (innerW - columnSpacing * (columns - 1.0)) / columns);
            std::map<int, double> rowTop;
            double y = area.height - border;
            // The map runs in ascending row order, so lower row numbers end up higher. Rows keep
            // their natural height, and spare room stays below the last one.
            for (const auto& [row, h] : rowHeight) {
                rowTop[row] = y;
                y -= h + rowSpacing;
            }
            for (auto* c : children) {
                int width = std::max(1, c->packing.width);
                double h = rowHeight[c->packing.top];
                double x = border + c->packing.left * (columnWidth + columnSpacing);
                double w = width * columnWidth + (width - 1) * columnSpacing;
                place(*c, makeRect(x, rowTop[c->packing.top] - h, w, h));
            }
            break;
        }
    }
}

// Just the size goes down to the children, because their frames are relative to this node and do
// not depend on where it sits.
void place(LayoutNode& node, const Rect& frame) {
    node.frame = frame;
    arrangeChildren(node, frame.size);
}

}  // namespace tk::uifile
