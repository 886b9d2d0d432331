#pragma once

#include <vector>

#include "platform/ui/Geometry.h"

namespace tk::uifile {

// The layout of an interface file's views on plain rectangles: each node is a container
// (arranging its children as a vertical or horizontal box, a grid, fixed positions, or one
// child filling it) or a leaf with a natural size. Natural sizes add up from the leaves;
// placing a node gives it a frame and arranges its children inside it. Frames are in the
// parent's coordinates with y upward, so the first child of a vertical box is the topmost.
// The numbers mirror GtkBuilder's properties ("border-width", "spacing", "row-spacing",
// "column-spacing", "width-request", "height-request"; packing "x", "y", "left-attach",
// "top-attach", "width").
//
// A box larger than its children's natural size gives the extra room to its expanding
// children; without any, the children keep their natural size from the start.
//
// Example: a vertical box with border 10 and spacing 6 holding leaves of natural size
// 80×28 and 50×17 has the natural size 100×71; placed at 0,0 120×100, its children get
// 10,62 100×28 and 10,39 100×17 (full width, natural height, from the top).
// Stack: every child fills the whole area (the pages of a notebook, one shown at a time).
enum class Arrangement { Vertical, Horizontal, Fixed, Grid, Fill, Stack };

// Where a node goes in its parent: its position in a fixed arrangement, its cell in a grid.
struct Packing {
    int x = 0;
    int y = 0;
    int left = 0;
    int top = 0;
    int width = 1;  // columns spanned
    // Boxes: extra room along the box goes to the expanding children in equal parts
    // (expand, or hexpand/vexpand along a horizontal/vertical box); padding is added on
    // both sides of the child along the box.
    bool expand = false;
    bool hexpand = false;
    bool vexpand = false;
    int padding = 0;
};

struct LayoutNode {
    Arrangement arrangement = Arrangement::Fill;
    Size content;  // the natural size of a node without children
    int border = 0;
    int spacing = 0;
    int rowSpacing = 0;
    int columnSpacing = 0;
    int widthRequest = -1;  // replaces the natural width when positive
    int heightRequest = -1;
    Packing packing;
    std::vector<LayoutNode*> children;
    Rect frame;  // the result of placing the node
};

// The size a node asks for: its children's arrangement (or its content when it has none),
// plus its border twice, unless a request replaces a side.
Size naturalSize(const LayoutNode& node);

// The size the children of a container need in its arrangement, without its border.
Size arrangedSize(const LayoutNode& container);

// Arranges the container's children inside an area of that size (the container's own
// frame size, or a window's content size), inside its border.
void arrangeChildren(const LayoutNode& container, Size area);

// Gives the node its frame and arranges its children inside it.
void place(LayoutNode& node, const Rect& frame);

}  // namespace tk::uifile
