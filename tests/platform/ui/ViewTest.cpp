/*
 * Checks the view tree: hit testing, tag search, coordinate conversion, adding and removing views,
 * the responder chain and drawing. The tests build small trees and read the result back through
 * the public methods, with two View subclasses that count draws and removals. Parents hold their
 * subviews strongly while the links upward do not keep a view alive, so several tests drop their
 * own pointers on purpose to see what survives.
 */
#include "platform/ui/View.h"

#include <gtest/gtest.h>

#include "platform/ui/Window.h"
#include "tests/support/HeadlessTest.h"

namespace {

using tk::makeRect;
using tk::Point;
using tk::View;
using tk::ViewPtr;

class ViewTest : public tktest::HeadlessTest {};

// Counts how often it draws.
struct CountingView : View {
    using View::View;
    int draws = 0;
    void drawRect(const tk::Rect&) override { ++draws; }
};

TEST_F(ViewTest, HitTestFindsTheDeepestVisibleViewFrontmostFirst) {
    auto root = tk::make<View>(makeRect(0, 0, 200, 100));
    auto a = tk::make<View>(makeRect(10, 10, 80, 80));
    auto b = tk::make<View>(makeRect(10, 10, 20, 20));  // (20,20)-(40,40) in root
    // Covers x from 50 to 130 and so overlaps a, which ends at 90. Later subviews lie in front, so
    // a point such as (60, 50) belongs to c.
    auto c = tk::make<View>(makeRect(50, 10, 80, 80));  // added later: in front of a
    auto hidden = tk::make<View>(makeRect(150, 0, 50, 100));
    auto underHidden = tk::make<View>(makeRect(0, 0, 50, 100));
    root->addSubview(a);
    a->addSubview(b);
    root->addSubview(c);
    root->addSubview(hidden);
    hidden->addSubview(underHidden);
    // Hiding the parent takes underHidden out of hit testing too, although it is not hidden
    // itself. The point (160, 50) therefore falls through to root.
    hidden->setHidden(true);

    struct Case {
        const char* name;
        // Given in root's coordinates. For (25, 25), a sees (15, 15), which is inside b's 10 to
        // 30; for (15, 15), a sees (5, 5), which is outside b, so a itself is hit. Near edges
        // count as inside and far edges as outside, so x = 200 misses a root that is 200 wide.
        Point p;
        ViewPtr expected;
    } cases[] = {
        {"nested", {25, 25}, b},
        {"parent outside child", {15, 15}, a},
        {"overlap goes to front", {60, 50}, c},
        {"front only", {100, 50}, c},
        {"hidden subtree skipped", {160, 50}, root},
        {"far edge is outside", {200, 50}, nullptr},
        {"left of everything", {-1, 5}, nullptr},
        {"near edge is inside", {10, 10}, a},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(root->hitTest(k.p), k.expected);
    }
}

TEST_F(ViewTest, ViewWithTagSearchesTheWholeSubtree) {
    auto root = tk::make<View>(makeRect(0, 0, 100, 100));
    auto box = tk::make<View>();
    auto deep = tk::make<View>();
    auto sibling = tk::make<View>();
    root->setTag(1);
    box->setTag(2);
    deep->setTag(7);
    // The same tag as deep, to fix which one wins. The search goes through box and its subviews
    // before it reaches this later sibling.
    sibling->setTag(7);
    root->addSubview(box);
    box->addSubview(deep);
    root->addSubview(sibling);
    EXPECT_EQ(root->viewWithTag(1), root);
    EXPECT_EQ(root->viewWithTag(7), deep);  // depth first, in order
    EXPECT_EQ(box->viewWithTag(7), deep);
    EXPECT_EQ(root->viewWithTag(9), nullptr);
    EXPECT_EQ(deep->viewWithTag(2), nullptr);  // never looks upward
}

TEST_F(ViewTest, PointsConvertThroughEveryAncestorToTheWindow) {
    auto window = tk::Window::create(makeRect(300, 200, 400, 300));
    auto outer = tk::make<View>(makeRect(20, 30, 200, 200));
    auto inner = tk::make<View>(makeRect(5, 7, 50, 50));
    window->contentView()->addSubview(outer);
    outer->addSubview(inner);

    // Adds the origin of each ancestor on the way: x is 1 + 5 + 20 = 26 and y is 2 + 7 + 30 = 39.
    // The way back subtracts them.
    EXPECT_EQ(inner->convertPointToWindow(Point{1, 2}), (Point{26, 39}));
    EXPECT_EQ(inner->convertPointFromWindow(Point{26, 39}), (Point{1, 2}));
    // The inner origin is (25, 37) in the window, and the window's own origin (300, 200) brings it
    // to (325, 237) on the screen.
    EXPECT_EQ(window->convertBaseToScreen(inner->convertPointToWindow(Point{0, 0})),
              (Point{325, 237}));
    // A hit at that screen point lands on the inner view.
    EXPECT_EQ(window->contentView()->hitTest(window->convertScreenToBase(Point{325, 237})), inner);
}

TEST_F(ViewTest, RemoveFromSuperviewDetachesAndReleasesTheView) {
    auto window = tk::Window::create(makeRect(0, 0, 200, 200));
    auto parent = tk::make<CountingView>(makeRect(0, 0, 100, 100));
    auto child = tk::make<View>(makeRect(0, 0, 10, 10));
    auto grandchild = tk::make<tk::View>(makeRect(0, 0, 5, 5));
    window->contentView()->addSubview(parent);
    parent->addSubview(child);
    child->addSubview(grandchild);
    EXPECT_EQ(grandchild->window(), window);
    ASSERT_TRUE(window->makeFirstResponder(grandchild));
    // Drawing now clears the parent's mark, so the needsDisplay check below can only be met by the
    // removal.
    window->contentView()->displayIfNeeded();

    std::weak_ptr<View> weakChild = child;
    child->removeFromSuperview();
    EXPECT_TRUE(parent->subviews().empty());
    EXPECT_EQ(child->superview(), nullptr);
    // The grandchild was not removed itself; it loses the window because its superview left the
    // tree.
    EXPECT_EQ(grandchild->window(), nullptr);
    EXPECT_TRUE(parent->needsDisplay());
    // The keyboard does not stay with a view that left the window.
    EXPECT_EQ(window->firstResponder(), window);
    // This was the last strong pointer to the child, since the parent gave up its own on removal.
    // The grandchild lives on through the test's pointer and must not keep a link to the freed
    // superview.
    child.reset();
    EXPECT_TRUE(weakChild.expired());
    EXPECT_EQ(grandchild->superview(), nullptr);
}

// Records each removal, as a view that stops work when it is removed would stop it.
struct RemovalRecordingView : View {
    using View::View;
    int removals = 0;
    void removeFromSuperviewWithoutNeedingDisplay() override {
        ++removals;
        // The base method does the actual detaching; without this call the view would be counted
        // but stay in its superview.
        View::removeFromSuperviewWithoutNeedingDisplay();
    }
};

TEST_F(ViewTest, AWindowThatGoesAwayTakesEveryViewOutThroughRemoval) {
    auto window = tk::Window::create(makeRect(0, 0, 200, 200));
    auto container = tk::make<View>(makeRect(0, 0, 100, 100));
    auto direct = tk::make<RemovalRecordingView>(makeRect(0, 0, 10, 10));
    auto deep = tk::make<RemovalRecordingView>(makeRect(0, 0, 5, 5));
    window->contentView()->addSubview(direct);
    window->contentView()->addSubview(container);
    container->addSubview(deep);
    // Leaves the window's view tree as the only owner of the container. It goes away together with
    // the window, and deep must still get its removal call.
    container.reset();
    ASSERT_EQ(deep->window(), window);

    // The window goes: every view below its content view, however deep, leaves through the
    // removal it overrides, once.
    std::weak_ptr<tk::Window> weakWindow = window;
    window.reset();
    // Nothing else may hold the window strongly, or its views would not be taken out at this
    // point.
    ASSERT_TRUE(weakWindow.expired());
    EXPECT_EQ(direct->removals, 1);
    EXPECT_EQ(deep->removals, 1);

    // A view kept by someone else lives on and can join another window.
    auto other = tk::Window::create(makeRect(0, 0, 50, 50));
    other->contentView()->addSubview(deep);
    EXPECT_EQ(deep->window(), other);
    // Still 1: deep had no superview when it joined the new window, so there was nothing to remove
    // it from.
    EXPECT_EQ(deep->removals, 1);
}

TEST_F(ViewTest, AddSubviewMovesAViewAndRefusesLoops) {
    auto a = tk::make<View>();
    auto b = tk::make<View>();
    auto c = tk::make<View>();
    a->addSubview(c);
    // A view has one superview at most, so adding c to b takes it out of a first.
    b->addSubview(c);
    EXPECT_TRUE(a->subviews().empty());
    EXPECT_EQ(c->superview(), b);

    // Both calls must leave the tree as it was. Accepting either would make a loop in which walks
    // up or down the tree never end.
    c->addSubview(b);  // b holds c: c cannot hold b
    c->addSubview(c);
    EXPECT_TRUE(c->subviews().empty());
    EXPECT_EQ(b->superview(), nullptr);
}

TEST_F(ViewTest, TheResponderChainRunsUpThroughTheContentViewToTheWindow) {
    auto window = tk::Window::create(makeRect(0, 0, 100, 100));
    auto box = tk::make<View>();
    auto leaf = tk::make<View>();
    window->contentView()->addSubview(box);
    box->addSubview(leaf);
    EXPECT_EQ(leaf->nextResponder(), box);
    EXPECT_EQ(box->nextResponder(), window->contentView());
    EXPECT_EQ(window->contentView()->nextResponder(), window);
    auto other = tk::make<View>();
    leaf->setNextResponder(other);  // an explicit link wins
    EXPECT_EQ(leaf->nextResponder(), other);
}

TEST_F(ViewTest, DisplayDrawsWhatNeedsItAndRedrawsTheSubviewsOfARedrawnView) {
    auto parent = tk::make<CountingView>(makeRect(0, 0, 100, 100));
    auto child = tk::make<CountingView>(makeRect(0, 0, 10, 10));
    auto hidden = tk::make<CountingView>(makeRect(0, 0, 10, 10));
    parent->addSubview(child);
    parent->addSubview(hidden);
    hidden->setHidden(true);
    // New views start out needing display, so this first pass draws the parent and the child
    // without any request.
    parent->displayIfNeeded();
    EXPECT_EQ(parent->draws, 1);
    EXPECT_EQ(child->draws, 1);
    EXPECT_EQ(hidden->draws, 0);

    child->setNeedsDisplay();
    parent->displayIfNeeded();
    // A dirty child does not make its parent redraw, so the parent's count stays at 1.
    EXPECT_EQ(parent->draws, 1);
    EXPECT_EQ(child->draws, 2);

    parent->setNeedsDisplay();
    parent->displayIfNeeded();
    EXPECT_EQ(parent->draws, 2);
    // The child was not marked this time. It is drawn again because the parent's new drawing
    // covers the area the child sits on.
    EXPECT_EQ(child->draws, 3);
    EXPECT_FALSE(child->needsDisplay());
}

}  // namespace
