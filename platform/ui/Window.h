#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Backend.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Responder.h"
#include "platform/ui/View.h"

namespace tk {

class Event;

// Window levels, low to high.
enum WindowLevel : int {
    NormalWindowLevel = 0,
    FloatingWindowLevel = 3,
    ModalPanelWindowLevel = 8,
    StatusWindowLevel = 25,
    PopUpMenuWindowLevel = 101,
    ScreenSaverWindowLevel = 1000,
};

enum WindowStyle : unsigned {
    BorderlessWindowMask = 0,
    TitledWindowMask = 1 << 0,
    ClosableWindowMask = 1 << 1,
    MiniaturizableWindowMask = 1 << 2,
    ResizableWindowMask = 1 << 3,
};

// A window on the screen. The frame is in screen coordinates, y upward. Every window has a
// number that events carry. The application keeps a weak list of windows; whoever made a
// window owns it. The delegate (not owned) hears "windowWillClose:".
class Window : public Responder {
    TK_OBJECT(Window)
public:
    Window(Rect frame, unsigned styleMask);
    ~Window() override;
    static std::shared_ptr<Window> create(Rect frame, unsigned styleMask = TitledWindowMask);

    int windowNumber() const { return number_; }
    static std::shared_ptr<Window> windowWithNumber(int number);

    const Rect& frame() const { return frame_; }
    void setFrame(const Rect& frame);
    void setFrameOrigin(Point origin);
    void center();  // on the main screen
    unsigned styleMask() const { return style_; }
    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    int level() const { return level_; }
    void setLevel(int level);
    bool isVisible() const { return visible_; }
    bool isKeyWindow() const;
    bool isMainWindow() const;
    bool canBecomeKeyWindow() const { return canBecomeKey_; }
    void setCanBecomeKeyWindow(bool can) { canBecomeKey_ = can; }
    bool ignoresMouseEvents() const { return ignoresMouse_; }
    // Whether the window wants MouseMoved events while it is key (off by default: they are
    // many and few windows need them).
    bool acceptsMouseMovedEvents() const { return acceptsMouseMoved_; }
    void setAcceptsMouseMovedEvents(bool accepts);
    // Whether any window of the process accepts them now: while none does, a motion with no
    // button held is nobody's business but the host's (Application::passesStraightToHost).
    static bool anyAcceptsMouseMovedEvents() { return acceptingMouseMoved_ > 0; }
    void setIgnoresMouseEvents(bool ignores);
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque) { opaque_ = opaque; }
    // The opacity of the whole window, from 0.0 (invisible) to 1.0.
    double alphaValue() const { return alpha_; }
    void setAlphaValue(double alpha);
    bool hasShadow() const { return hasShadow_; }
    void setHasShadow(bool hasShadow);
    // The shape of the drawing changed, so a shadow cast from it must be made again.
    void invalidateShadow();
    // What the window shows where no view draws; the clear colour leaves it transparent.
    const Color& backgroundColor() const { return background_; }
    void setBackgroundColor(const Color& color);
    // Draws the window's views now rather than on the next pass of the loop.
    void display();
    // A window with retained backing keeps what it shows between drawings, so a view can
    // draw a part of itself over the rest (View::displayRect) instead of drawing everything
    // again. When the frame moves or grows by whole pixels, the pixels kept stay where they
    // were on the screen and areas newly inside the window show the background until
    // something draws there; any other change of frame draws the whole window at the next
    // partial drawing. Off by default: most windows draw whole.
    bool retainsBacking() const { return retainsBacking_; }
    void setRetainsBacking(bool retains) { retainsBacking_ = retains; }
    // Draws now only the rectangle (window coordinates, y upward, rounded out to whole
    // pixels) over what the window already shows; a window without retained backing draws
    // whole instead. Example: after a gesture's new segment, only the segment's neighbourhood
    // is drawn, however long the gesture.
    void displayRect(const Rect& rect);
    bool isReleasedWhenClosed() const { return releasedWhenClosed_; }
    void setReleasedWhenClosed(bool released) { releasedWhenClosed_ = released; }
    // Set for drawers (which hit testing of the suite leaves out).
    bool isDrawer() const { return drawer_; }
    void setDrawer(bool drawer) { drawer_ = drawer; }
    // The drawers attached to this window, in the order they were attached. Each drawer is a
    // window of its own (isDrawer()); this window only refers to them.
    std::vector<std::shared_ptr<Window>> drawers() const {
        std::vector<std::shared_ptr<Window>> result;
        for (const auto& d : drawers_) {
            if (auto s = d.lock()) {
                result.push_back(std::move(s));
            }
        }
        return result;
    }
    void addDrawer(const std::shared_ptr<Window>& drawer) {
        if (drawer) {
            drawer->setDrawer(true);
            drawers_.push_back(drawer);
        }
    }
    // Shows the drawer (attaching it first) beside this window: against its right edge with
    // the tops level, or against its left edge when the main screen has no room on the
    // right. While the drawer shows it hangs there: it follows when this window moves or
    // changes size. Example: a window at x 100, 300 wide, with its top at y 700 puts a
    // drawer 200 high at (400, 500); moved to x 150, the drawer goes to x 450.
    void openDrawer(const std::shared_ptr<Window>& drawer);
    // A name under which the window's frame is kept between runs (FrameAutosave.h): setting
    // it takes the frame kept under that name, if any, and from then on the frame is kept
    // whenever the window is ordered out or closed. "" stops keeping it. Answers whether a
    // kept frame was applied.
    bool setFrameAutosaveName(std::string name);
    const std::string& frameAutosaveName() const { return autosaveName_; }
    // Keeps the frame under the name now / takes the frame kept under it (false if none).
    bool saveFrameUsingName(const std::string& name) const;
    bool setFrameUsingName(const std::string& name);

    const ViewPtr& contentView() const { return content_; }
    void setContentView(const ViewPtr& view);
    std::shared_ptr<Responder> firstResponder() const;
    bool makeFirstResponder(const std::shared_ptr<Responder>& responder);
    Id delegate() const { return delegate_.lock(); }
    void setDelegate(const Id& delegate) { delegate_ = delegate; }

    void makeKeyAndOrderFront();
    void makeKeyWindow();
    void orderFront();
    void orderOut();
    // Tells the delegate and the notification centre, then takes the window off screen.
    void close();
    // Asks the delegate (windowShouldClose:) first, as the close button does.
    void performClose();

    // Dispatches an event to the window's views (the headless backend's host dispatch):
    // presses to the view under the pointer (mouseDown, otherMouseDown), drags and releases
    // to the view that took the left press, keys to the first responder (keyDown).
    virtual void sendEvent(const Event& event);
    // Offers a key press to the views (View::performKeyEquivalent); the backends do this
    // before the host's menus see it. Answers whether a view took it.
    bool performKeyEquivalent(const Event& event);
    // Screen <-> window coordinates (both y upward).
    Point convertBaseToScreen(Point p) const {
        return {p.x + frame_.origin.x, p.y + frame_.origin.y};
    }
    Point convertScreenToBase(Point p) const {
        return {p.x - frame_.origin.x, p.y - frame_.origin.y};
    }

    WindowPeer* peer() const { return peer_.get(); }
    // The backend's peer is made when the window first needs one.
    WindowPeer& ensurePeer();

protected:
    // Registers the window with the application and adopts the content view; done once
    // the window is held by a shared pointer, which a constructor cannot see yet. The
    // create() functions and the first showing do it.
    void attach();

private:
    void placeDrawer(Window& drawer) const;

    int number_;
    Rect frame_;
    unsigned style_;
    std::string title_;
    int level_ = NormalWindowLevel;
    bool visible_ = false;
    bool canBecomeKey_ = true;
    bool ignoresMouse_ = false;
    bool acceptsMouseMoved_ = false;
    static inline int acceptingMouseMoved_ = 0;  // windows whose acceptsMouseMoved_ is set
    bool opaque_ = true;
    double alpha_ = 1.0;
    bool hasShadow_ = true;
    bool retainsBacking_ = false;
    Color background_ = Color::windowBackgroundColor();
    bool releasedWhenClosed_ = false;
    bool drawer_ = false;
    std::vector<std::weak_ptr<Window>> drawers_;
    std::string autosaveName_;
    ViewPtr content_;
    std::weak_ptr<Responder> firstResponder_;
    std::weak_ptr<View> mouseDownView_;  // where the last left press landed
    std::weak_ptr<Object> delegate_;
    std::unique_ptr<WindowPeer> peer_;
    bool attached_ = false;
};

using WindowPtr = std::shared_ptr<Window>;

// A panel: a window for auxiliary work, which may float and need not become main.
class Panel : public Window {
    TK_OBJECT(Panel)
public:
    using Window::Window;
    static std::shared_ptr<Panel> create(Rect frame, unsigned styleMask = TitledWindowMask);
    bool isFloatingPanel() const { return floating_; }
    void setFloatingPanel(bool floating);

private:
    bool floating_ = false;
};

using PanelPtr = std::shared_ptr<Panel>;

}  // namespace tk
