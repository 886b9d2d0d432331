/*
 * Checks how a tree of layout nodes is measured and then placed, using plain node data without a
 * window or views. Each test builds its nodes in a local store, links them by pointer, places the
 * root and compares the frames written into the nodes. A child's frame counts from its parent's
 * lower left corner, so what lies nearer the top has the larger y.
 */
#include "platform/ui/InterfaceLayout.h"

#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>

namespace {

using tk::makeRect;
using tk::Rect;
using tk::Size;
using tk::uifile::Arrangement;
using tk::uifile::LayoutNode;

// A little forest of nodes that stay where they are while the test links them.
struct Nodes {
    // Appending to a deque keeps references to its elements valid. Containers hold plain pointers
    // to these nodes, so a store that moves its elements as it grows, such as a vector, would
    // leave them dangling.
    std::deque<LayoutNode> all;

    LayoutNode& leaf(double w, double h) {
        LayoutNode& n = all.emplace_back();
        n.content = Size{w, h};
        return n;
    }
    // The list order is the order in which a box lays its children out. Leaves written inside the
    // braces are made before this body runs, so they already stand in the store when the container
    // is appended.
    LayoutNode& container(Arrangement a, std::initializer_list<LayoutNode*> children,
                          int border = 0, int spacing = 0) {
        LayoutNode& n = all.emplace_back();
        n.arrangement = a;
        n.children = children;
        n.border = border;
        n.spacing = spacing;
        return n;
    }
};

// The tree is given as a function because its nodes have to live in the store that the loop makes
// afresh for each row.
struct Case {
    const char* name;
    std::function<LayoutNode&(Nodes&)> make;  // answers the root
    Rect placedAt;
    Size natural;
    std::vector<Rect> childFrames;  // of the root's children, in order
};

TEST(InterfaceLayoutTest, ContainersSizeAndPlaceTheirChildren) {
    const std::vector<Case> cases = {
        {"a vertical box stacks from the top at full width and natural height",
         [](Nodes& n) -> LayoutNode& {
             // The natural size is 80 + 2 × 10 wide and 28 + 6 + 17 + 2 × 10 high. In a height of
             // 100 the first child starts at 100 - 10 - 28 = 62 and the second at 62 - 6 - 17 =
             // 39, which leaves the spare room at the bottom.
             return n.container(Arrangement::Vertical, {&n.leaf(80, 28), &n.leaf(50, 17)}, 10, 6);
         },
         makeRect(0, 0, 120, 100),
         Size{100, 71},
         {makeRect(10, 62, 100, 28), makeRect(10, 39, 100, 17)}},
        {"a horizontal box lines up from the left at full height and natural width",
         [](Nodes& n) -> LayoutNode& {
             // The root lies at (5, 5), yet its first child starts at 0, because child frames do
             // not include the parent's own origin. The second starts at 80 + 4 = 84.
             return n.container(Arrangement::Horizontal, {&n.leaf(80, 28), &n.leaf(50, 17)}, 0, 4);
         },
         makeRect(5, 5, 200, 30),
         Size{134, 28},
         {makeRect(0, 0, 80, 30), makeRect(84, 0, 50, 30)}},
        {"one child fills its parent inside the border",
         [](Nodes& n) -> LayoutNode& {
             return n.container(Arrangement::Fill, {&n.leaf(10, 10)}, 3);
         },
         makeRect(0, 0, 50, 40),
         Size{16, 16},
         {makeRect(3, 3, 44, 34)}},
        {"fixed positions count y from the top",
         [](Nodes& n) -> LayoutNode& {
             // The natural size reaches to the farthest edges: 50 + 40 = 90 across and 60 + 10 =
             // 70 down. Placing turns y round: 100 - 5 - 20 = 75 for the first child and 100 - 60
             // - 10 = 30 for the second.
             LayoutNode& a = n.leaf(30, 20);
             a.packing.x = 10;
             a.packing.y = 5;
             LayoutNode& b = n.leaf(40, 10);
             b.packing.x = 50;
             b.packing.y = 60;
             return n.container(Arrangement::Fixed, {&a, &b});
         },
         makeRect(0, 0, 200, 100),
         Size{90, 70},
         {makeRect(10, 75, 30, 20), makeRect(50, 30, 40, 10)}},
        {"an empty container asks only for its border",
         [](Nodes& n) -> LayoutNode& { return n.container(Arrangement::Vertical, {}, 7); },
         makeRect(0, 0, 10, 10),
         Size{14, 14},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Nodes nodes;
        LayoutNode& root = c.make(nodes);
        EXPECT_EQ(tk::uifile::naturalSize(root), c.natural);
        tk::uifile::place(root, c.placedAt);
        EXPECT_EQ(root.frame, c.placedAt);
        // A differing count has to stop the test here, since the loop below indexes both lists.
        ASSERT_EQ(root.children.size(), c.childFrames.size());
        for (std::size_t i = 0; i < c.childFrames.size(); ++i) {
            EXPECT_EQ(root.children[i]->frame, c.childFrames[i]) << "child " << i;
        }
    }
}

TEST(InterfaceLayoutTest, AGridSharesItsWidthAmongColumnsAndSpansCells) {
    Nodes n;
    LayoutNode& label = n.leaf(60, 17);
    LayoutNode& entry = n.leaf(172, 24);
    entry.packing.left = 1;
    LayoutNode& wide = n.leaf(80, 28);
    wide.packing.top = 1;
    wide.packing.width = 2;
    LayoutNode& grid = n.container(Arrangement::Grid, {&label, &entry, &wide}, 2);
    grid.rowSpacing = 4;
    grid.columnSpacing = 10;

    // Columns: 80 (the wider of 60 and the spanning 80) and 172; rows 24 and 28.
    EXPECT_EQ(tk::uifile::naturalSize(grid), (Size{80 + 10 + 172 + 4, 24 + 4 + 28 + 4}));
    tk::uifile::place(grid, makeRect(0, 0, 214, 100));
    // Inside the border 210 remain, and 200 after the column gap, so both columns get 100 whatever
    // their natural widths. The top row starts at 100 - 2 - 24 = 74 and the next at 74 - 4 - 28 =
    // 42. The spanning cell also covers the gap: 100 + 10 + 100 = 210.
    EXPECT_EQ(label.frame, makeRect(2, 74, 100, 24));
    EXPECT_EQ(entry.frame, makeRect(112, 74, 100, 24));
    EXPECT_EQ(wide.frame, makeRect(2, 42, 210, 28));
}

TEST(InterfaceLayoutTest, RequestsReplaceTheNaturalSizeAndNestedBoxesAddUp) {
    Nodes n;
    LayoutNode& icon = n.leaf(100, 24);
    icon.heightRequest = 64;
    LayoutNode& ok = n.leaf(80, 28);
    ok.widthRequest = 90;
    LayoutNode& cancel = n.leaf(80, 28);
    LayoutNode& buttons = n.container(Arrangement::Horizontal, {&cancel, &ok}, 0, 6);
    LayoutNode& column = n.container(Arrangement::Vertical, {&icon, &buttons}, 12, 8);

    // The requests count before the sums are made: the buttons need 80 + 6 + 90 = 176, which is
    // more than the icon's 100 and so sets the width of the column.
    EXPECT_EQ(tk::uifile::naturalSize(column), (Size{12 + 176 + 12, 12 + 64 + 8 + 28 + 12}));
    tk::uifile::place(column, makeRect(0, 0, 200, 124));
    EXPECT_EQ(icon.frame, makeRect(12, 48, 176, 64));
    EXPECT_EQ(buttons.frame, makeRect(12, 12, 176, 28));
    EXPECT_EQ(cancel.frame, makeRect(0, 0, 80, 28));
    EXPECT_EQ(ok.frame, makeRect(86, 0, 90, 28));
}

TEST(InterfaceLayoutTest, AnAreaTooSmallNeverGivesNegativeSizes) {
    Nodes n;
    LayoutNode& child = n.leaf(10, 10);
    LayoutNode& box = n.container(Arrangement::Fill, {&child}, 20);
    // The borders take 40 of the 30 available, which would leave -10 without a lower limit of
    // zero.
    tk::uifile::place(box, makeRect(0, 0, 30, 30));
    EXPECT_EQ(child.frame.size, (Size{0, 0}));
}

}  // namespace

namespace {

TEST(InterfaceLayoutTest, ExtraRoomGoesToExpandingChildrenAndPaddingSurroundsAChild) {
    struct Case {
        const char* name;
        Arrangement arrangement;
        bool firstExpands;
        bool lastExpands;
        int padding;  // of the first child
        Rect first;
        Rect last;
    };
    // Two leaves of 40×20 in a box of 200×100.
    const Case cases[] = {
        {"no child expands: natural sizes from the top", Arrangement::Vertical, false, false, 0,
         makeRect(0, 80, 200, 20), makeRect(0, 60, 200, 20)},
        {"one expanding child takes all the extra room", Arrangement::Vertical, false, true, 0,
         makeRect(0, 80, 200, 20), makeRect(0, 0, 200, 80)},
        {"two expanding children share it", Arrangement::Vertical, true, true, 0,
         makeRect(0, 50, 200, 50), makeRect(0, 0, 200, 50)},
        {"padding keeps room on both sides along the box", Arrangement::Vertical, false, false, 5,
         makeRect(0, 75, 200, 20), makeRect(0, 50, 200, 20)},
        {"a horizontal box expands along its width", Arrangement::Horizontal, true, false, 3,
         makeRect(3, 0, 154, 100), makeRect(160, 0, 40, 100)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Nodes n;
        LayoutNode& first = n.leaf(40, 20);
        // The first child uses the general flag and the last one the flag for the box's own
        // direction; either must earn a share of the extra room.
        first.packing.expand = c.firstExpands;
        first.packing.padding = c.padding;
        LayoutNode& last = n.leaf(40, 20);
        (c.arrangement == Arrangement::Vertical ? last.packing.vexpand : last.packing.hexpand) =
            c.lastExpands;
        LayoutNode& box = n.container(c.arrangement, {&first, &last});
        tk::uifile::place(box, makeRect(0, 0, 200, 100));
        // In the vertical rows the children need 40 of 100, so 60 are left over: one expanding
        // child grows to 80, two grow to 50 each. In the horizontal row 40 + 40 + 2 × 3 leave 114,
        // so the first is 154 wide and the last starts at 3 + 154 + 3 = 160.
        EXPECT_EQ(first.frame, c.first);
        EXPECT_EQ(last.frame, c.last);
    }
}

}  // namespace
