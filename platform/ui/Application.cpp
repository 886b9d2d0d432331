/*
 * Queues input from the backend, hands it out event by event, and keeps the window list, the key
 * and main windows, the modal sessions and the routing of actions. An event goes from deliverInput
 * into the queue, out through nextEvent and on through sendEvent; the last two send a runtime
 * message that leads to nextEventImpl and sendEventImpl. The loops run and runModalForWindow are
 * built on these steps and may nest. The dispatch depth, the modal stack and the run loop's mode
 * together decide when handed-over work may run, and the depth alone when runOnce drains the
 * release pool. The loops read the backend's clock, so a backend must be installed first.
 */
#include "platform/ui/Application.h"

#include <algorithm>

#include "platform/foundation/Log.h"
#include "platform/foundation/MainThreadQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Cursor.h"

namespace tk {

namespace {
const Sel kSendEvent = sel("sendEvent:");
const Sel kNextEvent = sel("nextEventMatchingMask:untilDate:inMode:dequeue:");

std::shared_ptr<Application>& instance() {
    // The holder is allocated once and never deleted, so no static destructor tears the
    // application down at process exit; reset() empties it.
    static auto* app = new std::shared_ptr<Application>;
    return *app;
}

// What the user aims at a window: a modal run drops it when aimed at another window.
bool isUserInput(int type) {
    return (isPointerEventType(type) && type != MouseMoved) || type == KeyDown || type == KeyUp;
}
}  // namespace

// Registers the runtime entry points, which unpack their arguments and call the Impl methods. Too
// few arguments do no harm: "sendEvent:" then passes null, which sendEventImpl ignores, and the
// four-argument message answers an empty value.
TK_DEFINE_CLASS(Application, "Application", Responder, {
    cls->addMethod(
        "sendEvent:",
        [](Object& self, Sel, Args a) -> Value {
            static_cast<Application&>(self).sendEventImpl(a.empty() ? nullptr
                                                                    : a[0].object<Event>());
            return {};
        },
        "v@:@");
    cls->addMethod(
        "nextEventMatchingMask:untilDate:inMode:dequeue:",
        [](Object& self, Sel, Args a) -> Value {
            if (a.size() < 4) {
                return {};
            }
            return Value(static_cast<Application&>(self).nextEventImpl(
                static_cast<std::uint32_t>(a[0].intValue()), a[1].doubleValue(), a[2].stringValue(),
                a[3].boolValue()));
        },
        "@@:I@@c");
})

Application::Application() = default;
Application::~Application() = default;

std::shared_ptr<Application> Application::shared() {
    auto& app = instance();
    if (!app) {
        app = make<Application>();
    }
    return app;
}

void Application::reset() {
    instance().reset();
    Cursor::resetStack();
}

// ---------------------------------------------------------------- input

void Application::deliverInput(EventData data) {
    // A timestamp of 0 counts as not set and is replaced by the backend's current time.
    if (data.timestamp == 0 && hasBackend()) {
        data.timestamp = backend().now();
    }
    postEvent(Event::create(std::move(data)), false);
}

bool Application::passesStraightToHost(int type) const {
    return type == MouseMoved && queue_.empty() && modal_.empty() &&
           !Window::anyAcceptsMouseMovedEvents();
}

void Application::postEvent(const EventPtr& event, bool atStart) {
    if (!event) {
        return;
    }
    if (atStart) {
        queue_.push_front(event);
    } else {
        queue_.push_back(event);
    }
}

EventPtr Application::takeEvent(std::uint32_t mask, bool dequeue) {
    for (auto it = queue_.begin(); it != queue_.end(); ++it) {
        int type = (*it)->type();
        // The range test comes first because the mask has 32 bits: a type outside 0 to 31 matches
        // no mask and stays queued. Events skipped over keep their order.
        if (type >= 0 && type < 32 && (mask & eventMaskFromType(type))) {
            EventPtr e = *it;
            if (dequeue) {
                queue_.erase(it);
            }
            return e;
        }
    }
    return nullptr;
}

EventPtr Application::nextEvent(std::uint32_t mask, double untilDate, const std::string& mode,
                                bool dequeue) {
    // Every event costs at least two of these messages. Waits that nest (a loop of the suite
    // inside an event, a timer's alert inside a wait) each keep an argument list of their
    // own, whose mode string is copied only when the mode changes: the arguments are read
    // for as long as the wait lasts, so an inner wait must not write over an outer one's.
    if (nextEventDepth_ >= kKeptArgumentLists) {
        Value r = send(kNextEvent, {Value(static_cast<std::int64_t>(mask)), Value(untilDate),
                                    Value(mode), Value(dequeue)});
        return r.object<Event>();
    }
    std::array<Value, 4>& args = nextEventArgs_[nextEventDepth_];
    args[0] = Value(static_cast<std::int64_t>(mask));
    args[1] = Value(untilDate);
    if (!args[2].isString() || args[2].stringValue() != mode) {
        args[2] = Value(mode);
    }
    args[3] = Value(dequeue);
    ++nextEventDepth_;
    // The destructor lowers the depth even when the message throws, so the argument list of this
    // level becomes free again.
    struct Leave {
        int& depth;
        ~Leave() { --depth; }
    } leave{nextEventDepth_};
    Value r = send(kNextEvent, args);
    return r.object<Event>();
}

EventPtr Application::nextEventImpl(std::uint32_t mask, double untilDate, const std::string& mode,
                                    bool dequeue) {
    RunLoop& loop = RunLoop::current();
    loop.pushMode(mode);
    EventPtr found;
    for (;;) {
        // Events already queued are served before timers fire or handed-over work runs.
        if ((found = takeEvent(mask, dequeue))) {
            break;
        }
        loop.fireDueTimers(mode);
        performHandoffs();
        // Timers and handoffs may have posted events, so the queue is searched again before any
        // waiting. As the date is tested only after this, a date already past still makes one full
        // pass: it polls the queue and fires due timers without blocking.
        if ((found = takeEvent(mask, dequeue))) {
            break;
        }
        double t = backend().now();
        if (t >= untilDate) {
            break;
        }
        // The wait ends at the next timer if that comes first: with untilDate 10 and a timer due
        // at 4 it waits until 4, then the next pass fires the timer.
        double deadline = std::min(untilDate, loop.nextFireDate(mode));
        if (!backend().waitForEvents(deadline)) {
            // Nothing can arrive any more (a finished headless script): give up instead of
            // waiting for ever.
            break;
        }
        // A modal run stopped from outside any event (a window closed by the window manager,
        // a timer) stops waiting now, not at the next input, which it would swallow.
        if (mode == ModalPanelRunLoopMode && !modal_.empty() &&
            modal_.back().code != RunContinuesResponse) {
            break;
        }
    }
    loop.popMode();
    // Peeking with dequeue false leaves the current event as it was.
    if (found && dequeue) {
        current_ = found;
    }
    return found;
}

int Application::performHandoffs() {
    // nextEventImpl has already pushed its own mode when it calls this, so the mode tested is that
    // of the wait in progress. A default-mode wait started by an event handler is still held back
    // by the dispatch depth.
    if (dispatchDepth_ != 0 || !modal_.empty() ||
        RunLoop::current().currentMode() != DefaultRunLoopMode) {
        return 0;
    }
    return MainThreadQueue::shared().perform();
}

void Application::sendEvent(const EventPtr& event) {
    if (!event) {
        return;
    }
    // The event that was current before is put back after the message. If there was none, this
    // event stays current after the call returns.
    EventPtr outer = current_;
    current_ = event;
    ++dispatchDepth_;
    send(kSendEvent, {Value(event)});
    --dispatchDepth_;
    current_ = outer ? outer : event;
}

void Application::sendEventImpl(const EventPtr& event) {
    if (event) {
        backend().dispatchToHost(*event);
    }
}

bool Application::runOnce(double untilDate, const std::string& mode) {
    EventPtr e = nextEvent(AnyEventMask, untilDate, mode, true);
    if (e) {
        sendEvent(e);
    }
    // Inside a handler the depth is above 0, so a nested pass leaves the pool to the outermost
    // one. The pool is drained even when no event came.
    if (dispatchDepth_ == 0) {
        drainReleasePool();
    }
    return e != nullptr;
}

void Application::run(double until) {
    // Restored at the end, so a nested run that finishes leaves the outer one marked as running.
    bool outerRunning = running_;
    running_ = true;
    stopped_ = false;
    while (!stopped_ && backend().now() < until) {
        // Leaving early needs every condition: a pending timer or a queued event keeps the loop
        // going even when the backend has no more input to offer.
        if (!runOnce(until, DefaultRunLoopMode) && backend().now() < until &&
            RunLoop::current().nextFireDate(DefaultRunLoopMode) == DistantFuture &&
            queue_.empty()) {
            // Nothing queued, nothing scheduled, and the backend has nothing more to give.
            if (!backend().waitForEvents(until)) {
                break;
            }
        }
    }
    running_ = outerRunning;
}

// ---------------------------------------------------------------- launching and activation

void Application::finishLaunching() {
    if (launched_) {
        return;
    }
    // Set before the notification, so an observer that calls finishLaunching again returns at
    // once.
    launched_ = true;
    NotificationCenter::defaultCenter().postNotification(ApplicationDidFinishLaunchingNotification,
                                                         this);
    activate();
}

void Application::activate() {
    if (active_) {
        return;
    }
    active_ = true;
    NotificationCenter::defaultCenter().postNotification(ApplicationDidBecomeActiveNotification,
                                                         this);
}

void Application::deactivate() {
    if (!active_) {
        return;
    }
    // Posted while active_ is still true, so observers that ask isActive() see the application as
    // active.
    NotificationCenter::defaultCenter().postNotification(ApplicationWillResignActiveNotification,
                                                         this);
    active_ = false;
}

const std::string& Application::processName() const {
    // The static string lets a reference be returned; each call refreshes it, so a reference kept
    // from earlier shows the new name.
    static std::string name;
    name = backend().processName();
    return name;
}

// ---------------------------------------------------------------- menus and windows

void Application::setMainMenu(const MenuPtr& menu) {
    mainMenu_ = menu;
    backend().mainMenuChanged(menu);
}

std::vector<WindowPtr> Application::windows() const {
    std::vector<WindowPtr> result;
    for (const auto& w : windows_) {
        // Expired entries are skipped, and the strong pointers returned keep the windows alive
        // while a caller walks the list.
        if (auto s = w.lock()) {
            result.push_back(s);
        }
    }
    return result;
}

WindowPtr Application::windowWithNumber(int number) const {
    for (const auto& w : windows_) {
        if (auto s = w.lock(); s && s->windowNumber() == number) {
            return s;
        }
    }
    return nullptr;
}

WindowPtr Application::windowAtPoint(Point p, const Window* excluded) const {
    WindowPtr best;
    for (const auto& w : windows_) {  // front to back
        auto s = w.lock();
        if (!s || s.get() == excluded || !s->isVisible() || !s->frame().contains(p)) {
            continue;
        }
        // Level outranks list order, and the strict comparison lets the window nearer the front
        // win a tie: for levels 0, 3, 3 from front to back, the second window is chosen.
        if (!best || s->level() > best->level()) {
            best = s;
        }
    }
    return best;
}

Id Application::makeWindowsPerform(Sel selector, WindowOrder order) {
    // A copy: a window may be ordered or closed by the message.
    for (const auto& w : windows()) {
        if ((order == WindowOrder::FrontToBack && !w->isVisible()) ||
            !w->respondsToSelector(selector)) {
            continue;
        }
        // An empty result does not end the search; the next window is asked.
        if (Value r = w->send(selector); Id found = r.object<Object>()) {
            return found;
        }
    }
    return nullptr;
}

void Application::windowCreated(const WindowPtr& window) {
    windows_.push_back(window);
}

void Application::windowDestroyed(Window* window) {
    // Expired entries go too, because a window whose last owner is gone can no longer be matched
    // by its pointer.
    windows_.erase(std::remove_if(windows_.begin(), windows_.end(),
                                  [&](const std::weak_ptr<Window>& w) {
                                      auto s = w.lock();
                                      return !s || s.get() == window;
                                  }),
                   windows_.end());
}

void Application::windowOrderedFront(const WindowPtr& window) {
    auto it = std::find_if(windows_.begin(), windows_.end(),
                           [&](const std::weak_ptr<Window>& w) { return w.lock() == window; });
    // The old entry is removed first so that a window appears once in the list; a window not yet
    // listed is simply added at the front.
    if (it != windows_.end()) {
        windows_.erase(it);
    }
    windows_.insert(windows_.begin(), window);
}

void Application::windowBecameKey(const WindowPtr& window) {
    key_ = window;
    // A Panel can become key without taking over as main window. A null window clears the key
    // window but leaves the main one.
    if (window && !dynamic_cast<Panel*>(window.get())) {
        main_ = window;
    }
}

void Application::windowOrderedOut(Window* window) {
    if (key_.lock().get() == window) {
        key_.reset();
        // The frontmost other visible window that can take the keyboard becomes key.
        for (const auto& w : windows_) {
            auto s = w.lock();
            // The departing window is excluded by pointer, since it may still report itself
            // visible here. List order decides, not level.
            if (s && s.get() != window && s->isVisible() && s->canBecomeKeyWindow()) {
                key_ = s;
                break;
            }
        }
    }
    if (main_.lock().get() == window) {
        main_.reset();
    }
}

// ---------------------------------------------------------------- actions

Id Application::targetForAction(Sel action) const {
    if (!action) {
        return nullptr;
    }
    auto chainOf = [&](const WindowPtr& w) -> Id {
        if (!w) {
            return nullptr;
        }
        // The walk ends at the window, even if that has a next responder of its own. The window is
        // then asked directly, in case the chain never reached it, and its delegate comes last.
        for (auto r = w->firstResponder(); r; r = r->nextResponder()) {
            if (r->respondsToSelector(action)) {
                return r;
            }
            if (r == w) {
                break;
            }
        }
        if (w->respondsToSelector(action)) {
            return w;
        }
        if (Id d = w->delegate(); d && d->respondsToSelector(action)) {
            return d;
        }
        return nullptr;
    };
    if (Id t = chainOf(keyWindow())) {
        return t;
    }
    // When one window is both key and main, its chain is searched only once.
    if (mainWindow() != keyWindow()) {
        if (Id t = chainOf(mainWindow())) {
            return t;
        }
    }
    if (respondsToSelector(action)) {
        return const_cast<Application*>(this)->shared_from_this();
    }
    if (Id d = delegate(); d && d->respondsToSelector(action)) {
        return d;
    }
    return nullptr;
}

bool Application::sendAction(Sel action, const Id& target, const Id& sender) {
    if (!action) {
        return false;
    }
    // A target that does not respond to the action is treated like no target, and the responder
    // search takes over. The result true means only that a receiver was found and sent the
    // message, not what it did with it.
    Id to = target && target->respondsToSelector(action) ? target : targetForAction(action);
    if (!to) {
        return false;
    }
    to->send(action, {Value(sender)});
    return true;
}

// ---------------------------------------------------------------- modal runs

int Application::runModalForWindow(const WindowPtr& window) {
    if (!window) {
        return RunAbortedResponse;
    }
    modal_.push_back(ModalSession{window, RunContinuesResponse});
    // The session is reached by index, not by reference, because a nested run pushes onto the
    // vector and may move its elements. A run started inside another has depth 2 and uses entry 1.
    std::size_t depth = modal_.size();
    window->makeKeyAndOrderFront();
    while (modal_.size() >= depth && modal_[depth - 1].code == RunContinuesResponse) {
        EventPtr e = nextEvent(AnyEventMask, DistantFuture, ModalPanelRunLoopMode, true);
        if (!e) {
            // No event can also mean that the run was stopped from outside; the code set then is
            // kept, and only an unanswered session becomes aborted.
            if (modal_[depth - 1].code == RunContinuesResponse) {
                log("Modal run ended: no more input");
                modal_[depth - 1].code = RunAbortedResponse;
            }
            break;
        }
        // Only the modal window is served; user input aimed elsewhere is dropped.
        if (isUserInput(e->type()) && e->windowNumber() != 0 &&
            e->windowNumber() != window->windowNumber()) {
            continue;
        }
        sendEvent(e);
    }
    int code = modal_[depth - 1].code;
    modal_.resize(depth - 1);
    return code;
}

void Application::stopModalWithCode(int code) {
    // Only the innermost session is stopped, and its loop notices once the current event or wait
    // is over. Without a modal run the call does nothing.
    if (!modal_.empty()) {
        modal_.back().code = code;
    }
}

WindowPtr Application::modalWindow() const {
    return modal_.empty() ? nullptr : modal_.back().window;
}

void Application::beep() {
    backend().beep();
}

void Application::releaseAfterCurrentEvent(Id object) {
    if (object) {
        releasePool_.push_back(std::move(object));
    }
}

void Application::drainReleasePool() {
    // Releasing may run destructors that queue more; drain until empty.
    while (!releasePool_.empty()) {
        // Swapping first means that a destructor which queues another object adds to releasePool_,
        // not to the vector being destroyed. The local vector dies at the end of each pass, and
        // the loop then looks for new arrivals.
        std::vector<Id> pool;
        pool.swap(releasePool_);
    }
}

}  // namespace tk
