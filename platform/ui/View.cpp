/*
 * Maintains a tree of rectangles and carries drawing, hit testing, key presses and coordinates
 * through it. Changes set needsDisplay_ and tell the window's peer; displayIfNeeded() later walks
 * down from a view, clearing the flags and painting. Attaching or detaching a subtree goes through
 * setWindow(), which hands the new window down to each descendant. Upward links are weak and are
 * locked at each use, so a missing superview or window is an ordinary case.
 */
#include "platform/ui/View.h"

#include <algorithm>

#include "platform/ui/Menu.h"
#include "platform/ui/Window.h"

namespace tk {

TK_DEFINE_CLASS(View, "View", Responder)

View::View(Rect frame) : frame_(frame) {}

void View::setFrame(const Rect& frame) {
    if (frame == frame_) {
        return;
    }
    frame_ = frame;
    setNeedsDisplay(true);
}

std::shared_ptr<Window> View::window() const {
    return window_.lock();
}

void View::addSubview(const std::shared_ptr<View>& view) {
    if (!view || view.get() == this) {
        return;
    }
    // A view cannot hold one of its own ancestors: the tree would become a loop.
    for (auto up = superview(); up; up = up->superview()) {
        if (up == view) {
            return;
        }
    }
    std::shared_ptr<View> keep = view;
    if (view->superview()) {
        // Detaching comes before the append because removal erases every entry equal to the view.
        // Adding a view again to its own superview thus moves it to the front: [A, B, C] given A
        // becomes [B, C, A].
        view->removeFromSuperviewWithoutNeedingDisplay();
    }
    subviews_.push_back(view);
    view->superview_ = std::static_pointer_cast<View>(weak_from_this().lock());
    view->setWindow(window());
    // Must follow setWindow(): the peer is found through the view's window.
    view->setNeedsDisplay(true);
}

void View::removeFromSuperview() {
    // Taken before the removal, which clears the link.
    auto sup = superview();
    removeFromSuperviewWithoutNeedingDisplay();
    if (sup) {
        sup->setNeedsDisplay(true);
    }
}

void View::removeFromSuperviewWithoutNeedingDisplay() {
    auto sup = superview();
    if (!sup) {
        return;
    }
    // The superview's list may hold the last strong reference to this view.
    std::shared_ptr<View> keep = std::static_pointer_cast<View>(weak_from_this().lock());
    auto& siblings = sup->subviews_;
    siblings.erase(
        std::remove_if(siblings.begin(), siblings.end(),
                       [this](const std::shared_ptr<View>& v) { return v.get() == this; }),
        siblings.end());
    superview_.reset();
    setWindow(nullptr);
}

void View::setHidden(bool hidden) {
    if (hidden == hidden_) {
        return;
    }
    hidden_ = hidden;
    if (auto sup = superview()) {
        // A hidden view no longer draws, so the superview has to paint over the place it occupied.
        sup->setNeedsDisplay(true);
    } else {
        setNeedsDisplay(true);
    }
}

// A point outside the frame rules out the whole subtree, so a subview's overhang beyond its
// superview is never hit. With a frame origin of (10, 20), the point (15, 25) reaches the subviews
// as (5, 5).
std::shared_ptr<View> View::hitTest(Point pointInSuperview) {
    if (hidden_ || !frame_.contains(pointInSuperview)) {
        return nullptr;
    }
    Point local{pointInSuperview.x - frame_.origin.x, pointInSuperview.y - frame_.origin.y};
    // Later subviews are drawn over earlier ones, so they are asked first.
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        if (auto hit = (*it)->hitTest(local)) {
            return hit;
        }
    }
    return std::static_pointer_cast<View>(weak_from_this().lock());
}

// Tags start at 0, so a search for 0 finds the first view that was never given another tag.
std::shared_ptr<View> View::viewWithTag(int tag) {
    if (tag_ == tag) {
        return std::static_pointer_cast<View>(weak_from_this().lock());
    }
    for (const auto& sub : subviews_) {
        if (auto found = sub->viewWithTag(tag)) {
            return found;
        }
    }
    return nullptr;
}

// Without a window or peer the flag simply stays set until a later drawing pass. Passing false
// clears this view's flag only, not those of its subviews.
void View::setNeedsDisplay(bool needs) {
    needsDisplay_ = needs;
    if (!needs) {
        return;
    }
    if (auto w = window(); w && w->peer()) {
        w->peer()->contentChanged();
    }
}

void View::drawRect(const Rect&) {}

void View::displayIfNeeded() {
    if (hidden_) {
        return;
    }
    bool drew = needsDisplay_;
    if (drew) {
        // Cleared before drawing, so a request made inside drawRect() survives for the next pass.
        needsDisplay_ = false;
        drawRect(bounds());
    }
    for (const auto& sub : subviews_) {
        // A view that redrew has painted over its subviews, so they draw again too.
        if (drew) {
            sub->needsDisplay_ = true;
        }
        // Reached even when this view did not draw, since a subview may be flagged on its own.
        sub->displayIfNeeded();
    }
}

void View::display() {
    needsDisplay_ = true;
    if (auto w = window()) {
        w->display();
    }
}

void View::displayRect(const Rect& rect) {
    auto w = window();
    if (!w) {
        return;
    }
    // Frames only shift coordinates and never scale them, so the size passes through unchanged.
    const Point origin = convertPointToWindow(Point{rect.origin.x, rect.origin.y});
    w->displayRect(Rect{origin, rect.size});
}

void View::setMenu(std::shared_ptr<Menu> menu) {
    if (menu) {
        menu->setRole(MenuRole::ViewContext);
    }
    menu_ = std::move(menu);
}

std::shared_ptr<Menu> View::menuForEvent(const Event&) {
    return menu_;
}

// Adds each frame origin up to the root. In a view at (10, 20) whose superview is at (100, 50)
// under a root at the origin, (1, 2) becomes (111, 72).
Point View::convertPointToWindow(Point p) const {
    for (const View* v = this; v; v = v->superview_.lock().get()) {
        p.x += v->frame_.origin.x;
        p.y += v->frame_.origin.y;
    }
    return p;
}

Point View::convertPointFromWindow(Point p) const {
    for (const View* v = this; v; v = v->superview_.lock().get()) {
        p.x -= v->frame_.origin.x;
        p.y -= v->frame_.origin.y;
    }
    return p;
}

// A next responder set explicitly wins over the superview, and the superview over the window.
std::shared_ptr<Responder> View::nextResponder() const {
    if (auto next = Responder::nextResponder()) {
        return next;
    }
    if (auto sup = superview()) {
        return sup;
    }
    // The content view hands on to its window.
    if (auto w = window(); w && w->contentView().get() == this) {
        return w;
    }
    return nullptr;
}

void View::setWindow(const std::shared_ptr<Window>& window) {
    auto old = window_.lock();
    if (old == window) {
        return;
    }
    // A first responder that leaves its window must not keep the keyboard there.
    if (old) {
        auto first = old->firstResponder();
        // Climbs from the first responder, so a responder deep inside the departing subtree is
        // found too. This runs while window_ still names the old window.
        for (auto v = std::dynamic_pointer_cast<View>(first); v; v = v->superview()) {
            if (v.get() == this) {
                old->makeFirstResponder(nullptr);
                break;
            }
        }
    }
    window_ = window;
    for (const auto& sub : subviews_) {
        sub->setWindow(window);
    }
    // Subviews have been told by now, so this hook runs for descendants before their ancestors.
    viewDidMoveToWindow();
}

bool View::performKeyEquivalent(const Event& event) {
    // A copy: a view answering may change the tree.
    auto subviews = subviews_;
    for (const auto& sub : subviews) {
        if (sub && !sub->isHidden() && sub->performKeyEquivalent(event)) {
            return true;
        }
    }
    return false;
}

}  // namespace tk
