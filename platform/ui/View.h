#pragma once

#include <memory>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/Responder.h"

namespace tk {

class Window;
class Menu;
class Event;

// A rectangle in a window. Frames are in the superview's coordinates, y upward. A view
// owns its subviews and refers to its superview and window without owning them.
class View : public Responder {
    TK_OBJECT(View)
public:
    explicit View(Rect frame = {});

    const Rect& frame() const { return frame_; }
    void setFrame(const Rect& frame);
    Rect bounds() const { return Rect{Point{}, frame_.size}; }
    std::shared_ptr<View> superview() const { return superview_.lock(); }
    std::shared_ptr<Window> window() const;
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    void addSubview(const std::shared_ptr<View>& view);
    void removeFromSuperview();
    virtual void removeFromSuperviewWithoutNeedingDisplay();
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    // The deepest visible view containing the point (in the superview's coordinates).
    std::shared_ptr<View> hitTest(Point pointInSuperview);
    // The view with the tag, here or below, depth first; none if absent. A view whose
    // subviews stand for something else (the cells of a matrix) answers only for itself.
    virtual std::shared_ptr<View> viewWithTag(int tag);

    void setNeedsDisplay(bool needs = true);
    bool needsDisplay() const { return needsDisplay_; }
    // Draws the view (the backend calls it when the view is shown); the default draws
    // nothing.
    virtual void drawRect(const Rect& dirty);
    // Draws this view and its subviews if they need it; the backends call this.
    void displayIfNeeded();
    // Draws the view now, before answering (through its window's backend).
    void display();
    // Draws now only the rectangle of the view (its own coordinates) over what the window
    // already shows, when the window retains its backing; the whole window otherwise.
    // drawRect() then gets the rectangle, rounded out to whole pixels, as its dirty
    // rectangle and must paint every pixel inside it; what it draws outside is clipped.
    void displayRect(const Rect& rect);
    // Whether drawRect() paints; such views get a drawing surface of their own from a backend
    // that shows controls as native widgets.
    virtual bool drawsItself() const { return false; }

    // A context menu for a mouse event in the view: the view's menu by default. A menu
    // answered here is the view's context menu and should carry the ViewContext role.
    virtual std::shared_ptr<Menu> menuForEvent(const Event& event);
    const std::shared_ptr<Menu>& menu() const { return menu_; }
    // The view's context menu; it takes the ViewContext role.
    void setMenu(std::shared_ptr<Menu> menu);

    // Converts between this view's coordinates and its window's (y upward both).
    Point convertPointToWindow(Point p) const;
    Point convertPointFromWindow(Point p) const;

    std::shared_ptr<Responder> nextResponder() const override;
    // Offered every key press in the view's window before the host's menus: the view itself,
    // then its subviews in order, until one answers true. The base asks the subviews only.
    virtual bool performKeyEquivalent(const Event& event);

    // Called when the view moves to another window (or none).
    virtual void viewDidMoveToWindow() {}

private:
    friend class Window;
    void setWindow(const std::shared_ptr<Window>& window);

    Rect frame_;
    std::weak_ptr<View> superview_;
    std::weak_ptr<Window> window_;
    std::vector<std::shared_ptr<View>> subviews_;
    std::shared_ptr<Menu> menu_;
    int tag_ = 0;
    bool hidden_ = false;
    bool needsDisplay_ = true;
};

using ViewPtr = std::shared_ptr<View>;

}  // namespace tk
