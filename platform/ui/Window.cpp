#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Event.h"
#include "platform/ui/FrameAutosave.h"
#include "platform/ui/Menu.h"
#include "platform/ui/TextField.h"

namespace tk {

namespace {
const Sel kWindowWillClose = sel("windowWillClose:");
const Sel kWindowShouldClose = sel("windowShouldClose:");

// The editing command of a key typed into a text field, or none for text.
Sel commandForKey(const std::string& chars) {
    if (chars == "\r" || chars == "\n" || chars == "\x03") {
        return sel("insertNewline:");
    }
    if (chars == "\x1b") {
        return sel("cancel:");
    }
    if (chars == "\x7f" || chars == "\b") {
        return sel("deleteBackward:");
    }
    if (chars == "\t") {
        return sel("insertTab:");
    }
    if (chars == "\x19") {
        return sel("insertBacktab:");
    }
    // Function keys are private-use characters U+F700..U+F8FF: three UTF-8 bytes EF 9C..9F.
    if (chars.size() == 3 && static_cast<unsigned char>(chars[0]) == 0xEF &&
        (static_cast<unsigned char>(chars[1]) & 0xFC) == 0x9C) {
        char32_t c = ((static_cast<char32_t>(chars[0]) & 0x0F) << 12) |
                     ((static_cast<char32_t>(chars[1]) & 0x3F) << 6) |
                     (static_cast<char32_t>(chars[2]) & 0x3F);
        switch (c) {
            case UpArrowFunctionKey:
                return sel("moveUp:");
            case DownArrowFunctionKey:
                return sel("moveDown:");
            case LeftArrowFunctionKey:
                return sel("moveLeft:");
            case RightArrowFunctionKey:
                return sel("moveRight:");
            default:
                return sel("noop:");
        }
    }
    return Sel();
}

// Takes every view below `view` out of the tree through the removal that subclasses
// override, deepest first.
void removeSubviewsOf(View& view) {
    std::vector<ViewPtr> subviews = view.subviews();  // a copy: removal edits the list
    for (const auto& sub : subviews) {
        removeSubviewsOf(*sub);
        sub->removeFromSuperviewWithoutNeedingDisplay();
    }
}
}  // namespace

// The actions a window answers when a menu item or a button sends them up the chain.
TK_DEFINE_CLASS(Window, "Window", Responder, {
    cls->addMethod("performClose:", [](Object& self, Sel, Args) -> Value {
        static_cast<Window&>(self).performClose();
        return {};
    });
    cls->addMethod("makeKeyAndOrderFront:", [](Object& self, Sel, Args) -> Value {
        static_cast<Window&>(self).makeKeyAndOrderFront();
        return {};
    });
    cls->addMethod("orderFront:", [](Object& self, Sel, Args) -> Value {
        static_cast<Window&>(self).orderFront();
        return {};
    });
    cls->addMethod("orderOut:", [](Object& self, Sel, Args) -> Value {
        static_cast<Window&>(self).orderOut();
        return {};
    });
})

TK_DEFINE_CLASS(Panel, "Panel", Window)

Window::Window(Rect frame, unsigned styleMask)
    : number_(App().nextWindowNumber()),
      frame_(frame),
      style_(styleMask),
      content_(make<View>(Rect{Point{}, frame.size})) {}

Window::~Window() {
    setAcceptsMouseMovedEvents(false);
    // The views leave with the window the way removal takes them out, so one that stops
    // work when it is removed stops it now: an animated icon, which its own repeating timer
    // keeps alive, would otherwise run on unseen, and never be freed, for a window that is
    // gone. Closing alone does not do this; a closed window may be shown again.
    if (content_) {
        removeSubviewsOf(*content_);
        content_->removeFromSuperviewWithoutNeedingDisplay();
    }
    if (attached_) {
        App().windowDestroyed(this);
    }
}

void Window::setAcceptsMouseMovedEvents(bool accepts) {
    if (accepts != acceptsMouseMoved_) {
        acceptsMouseMoved_ = accepts;
        acceptingMouseMoved_ += accepts ? 1 : -1;
    }
}

std::shared_ptr<Window> Window::create(Rect frame, unsigned styleMask) {
    auto w = make<Window>(frame, styleMask);
    w->attach();
    return w;
}

std::shared_ptr<Panel> Panel::create(Rect frame, unsigned styleMask) {
    auto p = make<Panel>(frame, styleMask);
    p->attach();
    return p;
}

void Window::attach() {
    if (attached_) {
        return;
    }
    auto self = std::static_pointer_cast<Window>(weak_from_this().lock());
    if (!self) {
        return;  // not owned by a shared pointer: it stays unknown to the application
    }
    attached_ = true;
    App().windowCreated(self);
    if (content_) {
        content_->setWindow(self);
    }
}

std::shared_ptr<Window> Window::windowWithNumber(int number) {
    return App().windowWithNumber(number);
}

WindowPeer& Window::ensurePeer() {
    attach();
    if (!peer_) {
        if (hasBackend()) {
            peer_ = backend().createWindowPeer(*this);
        }
        if (!peer_) {
            // A backend without windows still gets a peer that ignores what it is told.
            peer_ = std::make_unique<WindowPeer>();
        }
    }
    return *peer_;
}

void Window::setFrame(const Rect& frame) {
    if (frame == frame_) {
        return;
    }
    frame_ = frame;
    if (content_) {
        content_->setFrame(Rect{Point{}, frame.size});
    }
    if (peer_) {
        peer_->frameChanged();
    }
    // The real window may settle its size only after a drawer was placed (GTK lays it out);
    // a drawer placed against the old edge would overlap it.
    for (const WindowPtr& drawer : drawers()) {
        if (drawer->isVisible()) {
            placeDrawer(*drawer);
        }
    }
}

void Window::openDrawer(const std::shared_ptr<Window>& drawer) {
    if (!drawer) {
        return;
    }
    const auto attached = drawers();
    if (std::find(attached.begin(), attached.end(), drawer) == attached.end()) {
        addDrawer(drawer);
    }
    placeDrawer(*drawer);
    drawer->orderFront();
}

void Window::placeDrawer(Window& drawer) const {
    const Size size = drawer.frame().size;
    const Rect screen = backend().mainScreenFrame();
    double x = frame_.maxX();
    if (x + size.width > screen.maxX() && frame_.minX() - size.width >= screen.minX()) {
        x = frame_.minX() - size.width;
    }
    drawer.setFrameOrigin(Point{x, frame_.maxY() - size.height});
}

void Window::setFrameOrigin(Point origin) {
    setFrame(Rect{origin, frame_.size});
}

void Window::center() {
    Rect screen = backend().mainScreenFrame();
    // Whole pixels, so that the real window and our record of it agree.
    setFrameOrigin(Point{std::floor(screen.midX() - frame_.size.width / 2),
                         std::floor(screen.midY() - frame_.size.height / 2)});
}

void Window::setTitle(std::string title) {
    if (title == title_) {
        return;
    }
    title_ = std::move(title);
    if (peer_) {
        peer_->titleChanged();
    }
}

void Window::setLevel(int level) {
    if (level == level_) {
        return;
    }
    level_ = level;
    if (peer_) {
        peer_->levelChanged();
    }
}

bool Window::isKeyWindow() const {
    return App().keyWindow().get() == this;
}

bool Window::isMainWindow() const {
    return App().mainWindow().get() == this;
}

void Window::setIgnoresMouseEvents(bool ignores) {
    if (ignores == ignoresMouse_) {
        return;
    }
    ignoresMouse_ = ignores;
    if (peer_) {
        peer_->ignoresMouseEventsChanged();
    }
}

void Window::setAlphaValue(double alpha) {
    alpha = alpha < 0.0 ? 0.0 : alpha > 1.0 ? 1.0 : alpha;
    if (alpha == alpha_) {
        return;
    }
    alpha_ = alpha;
    if (peer_) {
        peer_->alphaValueChanged();
    }
}

void Window::setHasShadow(bool hasShadow) {
    if (hasShadow == hasShadow_) {
        return;
    }
    hasShadow_ = hasShadow;
    if (peer_) {
        peer_->shadowChanged();
    }
}

void Window::invalidateShadow() {
    if (peer_) {
        peer_->shadowChanged();
    }
}

void Window::setBackgroundColor(const Color& color) {
    if (color == background_) {
        return;
    }
    background_ = color;
    if (peer_) {
        peer_->backgroundColorChanged();
    }
}

void Window::display() {
    // A window never shown has nothing on screen to bring up to date.
    if (peer_) {
        peer_->display();
    }
}

void Window::displayRect(const Rect& rect) {
    if (!peer_) {
        return;
    }
    if (retainsBacking_) {
        peer_->displayRect(rect);
    } else {
        peer_->display();
    }
}

void Window::setContentView(const ViewPtr& view) {
    if (view == content_) {
        return;
    }
    attach();
    if (content_) {
        content_->setWindow(nullptr);
    }
    content_ = view;
    if (content_) {
        content_->removeFromSuperview();
        content_->setFrame(Rect{Point{}, frame_.size});
        content_->setWindow(std::static_pointer_cast<Window>(weak_from_this().lock()));
    }
    if (peer_) {
        peer_->contentChanged();
    }
}

std::shared_ptr<Responder> Window::firstResponder() const {
    if (auto r = firstResponder_.lock()) {
        return r;
    }
    return std::static_pointer_cast<Responder>(
        std::const_pointer_cast<Object>(weak_from_this().lock()));
}

bool Window::makeFirstResponder(const std::shared_ptr<Responder>& responder) {
    auto leaving = std::dynamic_pointer_cast<TextField>(firstResponder_.lock());
    if (!responder || responder.get() == this) {
        firstResponder_.reset();
    } else {
        // A view of another window (or of none) cannot take this window's keyboard.
        if (auto view = std::dynamic_pointer_cast<View>(responder);
            view && view->window().get() != this) {
            return false;
        }
        firstResponder_ = responder;
    }
    // A field the keyboard leaves ends its editing (it may send its action then).
    if (leaving && leaving != responder) {
        leaving->userEndedEditing();
    }
    return true;
}

void Window::makeKeyAndOrderFront() {
    orderFront();
    makeKeyWindow();
}

void Window::makeKeyWindow() {
    if (!canBecomeKey_) {
        return;
    }
    ensurePeer().makeKey();
    if (auto self = std::static_pointer_cast<Window>(weak_from_this().lock())) {
        App().windowBecameKey(self);
    }
}

void Window::orderFront() {
    visible_ = true;
    ensurePeer().orderFront();
    if (auto self = std::static_pointer_cast<Window>(weak_from_this().lock())) {
        App().windowOrderedFront(self);
    }
}

void Window::orderOut() {
    bool wasVisible = visible_;
    if (wasVisible && !autosaveName_.empty()) {
        saveFrameUsingName(autosaveName_);
    }
    visible_ = false;
    if (peer_ && wasVisible) {
        peer_->orderOut();
    }
    App().windowOrderedOut(this);
}

void Window::close() {
    // The delegate or an observer may drop the last reference to the window meanwhile.
    auto keep = std::static_pointer_cast<Window>(weak_from_this().lock());
    auto note = make<Notification>(WindowWillCloseNotification, keep, Value());
    if (Id d = delegate(); d && d->respondsToSelector(kWindowWillClose)) {
        d->send(kWindowWillClose, {Value(note)});
    }
    NotificationCenter::defaultCenter().postNotification(WindowWillCloseNotification, this);
    orderOut();
}

void Window::performClose() {
    if (Id d = delegate(); d && d->respondsToSelector(kWindowShouldClose)) {
        auto keep = weak_from_this().lock();
        if (!d->send(kWindowShouldClose, {Value(keep)}).boolValue()) {
            return;
        }
    }
    close();
}

bool Window::setFrameAutosaveName(std::string name) {
    autosaveName_ = std::move(name);
    return !autosaveName_.empty() && setFrameUsingName(autosaveName_);
}

bool Window::saveFrameUsingName(const std::string& name) const {
    return saveFrameForName(name, frame_);
}

bool Window::setFrameUsingName(const std::string& name) {
    auto saved = savedFrameForName(name);
    if (!saved) {
        return false;
    }
    Rect frame = *saved;
    // A window that cannot be resized keeps its size and takes only the place.
    if (!(style_ & ResizableWindowMask)) {
        frame.size = frame_.size;
    }
    setFrame(frame);
    return true;
}

bool Window::performKeyEquivalent(const Event& event) {
    auto keep = weak_from_this().lock();
    return visible_ && content_ && content_->performKeyEquivalent(event);
}

void Window::sendEvent(const Event& event) {
    auto keep = weak_from_this().lock();
    auto hitView = [&]() -> ViewPtr {
        return content_ ? content_->hitTest(convertScreenToBase(event.screenLocation())) : nullptr;
    };
    bool contextClick = event.type() == RightMouseDown ||
                        (event.type() == LeftMouseDown && (event.modifierFlags() & ControlKeyMask));
    if (contextClick) {
        // The nearest view with a context menu is asked; showing it is the backend's business,
        // but a menu about to appear is brought up to date first.
        for (auto v = hitView(); v; v = v->superview()) {
            if (auto menu = v->menuForEvent(event)) {
                // Whatever a view answers here is its context menu, also a menu it makes
                // for the occasion.
                menu->setRole(MenuRole::ViewContext);
                menu->update();
                break;
            }
        }
        return;
    }
    switch (event.type()) {
        case LeftMouseDown: {
            if (!isKeyWindow() && canBecomeKey_ && visible_) {
                makeKeyAndOrderFront();
            }
            auto hit = hitView();
            mouseDownView_ = hit;
            // Editable fields take the keyboard when clicked; buttons and other views leave
            // it where it is.
            auto field = std::dynamic_pointer_cast<TextField>(hit);
            if (field && field->isEnabled() && field->isEditable()) {
                makeFirstResponder(field);
            }
            if (hit && !field && !std::dynamic_pointer_cast<Button>(hit)) {
                hit->mouseDown(event);
            }
            break;
        }
        case LeftMouseDragged: {
            auto view = mouseDownView_.lock();
            if (view && !std::dynamic_pointer_cast<TextField>(view) &&
                !std::dynamic_pointer_cast<Button>(view)) {
                view->mouseDragged(event);
            }
            break;
        }
        case LeftMouseUp: {
            // A click is a press and a release on the same button.
            auto pressed = mouseDownView_.lock();
            auto button = std::dynamic_pointer_cast<Button>(hitView());
            bool sameView = button && button == pressed;
            mouseDownView_.reset();
            if (sameView) {
                button->performClick();
            } else if (pressed && !std::dynamic_pointer_cast<TextField>(pressed) &&
                       !std::dynamic_pointer_cast<Button>(pressed)) {
                pressed->mouseUp(event);
            }
            break;
        }
        case OtherMouseDown: {
            if (auto hit = hitView()) {
                hit->otherMouseDown(event);
            }
            break;
        }
        case KeyDown: {
            auto responder = firstResponder_.lock();
            auto field = std::dynamic_pointer_cast<TextField>(responder);
            if (!field) {
                if (responder) {
                    responder->keyDown(event);
                }
                break;
            }
            if (event.modifierFlags() & (CommandKeyMask | ControlKeyMask)) {
                break;
            }
            if (Sel command = commandForKey(event.characters())) {
                field->userCommand(command);
            } else if (!event.characters().empty() &&
                       static_cast<unsigned char>(event.characters()[0]) >= 0x20) {
                field->userTyped(event.characters());
            }
            break;
        }
        default:
            break;
    }
}

void Panel::setFloatingPanel(bool floating) {
    floating_ = floating;
    setLevel(floating ? FloatingWindowLevel : NormalWindowLevel);
}

}  // namespace tk
