#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Event.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Responder.h"
#include "platform/ui/Window.h"

namespace tk {

// Answers of modal runs.
enum ModalResponse : int {
    RunStoppedResponse = -1000,
    RunAbortedResponse = -1001,
    RunContinuesResponse = -1002,
};

// The host's application object: its event queue and dispatch, main menu, windows, key
// window, modal runs and activation. The three operations the suite may exchange at run
// time ("sendEvent:", "nextEventMatchingMask:untilDate:inMode:dequeue:", and the menu's
// "performActionForItemAtIndex:") are always sent through the runtime.
class Application : public Responder {
    TK_OBJECT(Application)
public:
    Application();
    ~Application() override;
    // The one application object; made on first use.
    static std::shared_ptr<Application> shared();
    // Drops the application object (tests start from a fresh one).
    static void reset();

    // --- input ---
    // The single entry point for input from the backend: makes the event and queues it.
    void deliverInput(EventData data);
    void postEvent(const EventPtr& event, bool atStart);
    // Whether input of this type, arriving while no loop of the suite waits for events, may
    // go to the host at once instead of through the queue, "nextEventMatchingMask:…" and
    // "sendEvent:". Only a MouseMoved qualifies, and only while nobody can want it: nothing
    // is queued before it (order stays), no modal run is under way and no window accepts
    // mouse-moved events. The suite's loops that follow the pointer wait for their events,
    // so they still get every motion. Most input is the pointer crossing the host, and this
    // spares each such motion an event object and two dequeues.
    //   MouseMoved, empty queue, no accepting window  -> true
    //   MouseMoved, a key press still queued          -> false
    //   LeftMouseDragged, KeyDown, ScrollWheel        -> false
    bool passesStraightToHost(int type) const;
    // Dynamic "nextEventMatchingMask:untilDate:inMode:dequeue:": the first queued event in
    // the mask, waiting (and firing the mode's timers) until the date; none at the date.
    EventPtr nextEvent(std::uint32_t mask, double untilDate, const std::string& mode, bool dequeue);
    // Dynamic "sendEvent:".
    void sendEvent(const EventPtr& event);
    // The event being dispatched now (the one whose sendEvent: runs), if any.
    EventPtr currentEvent() const { return current_; }
    // The platform's own implementations behind the dynamic names.
    EventPtr nextEventImpl(std::uint32_t mask, double untilDate, const std::string& mode,
                           bool dequeue);
    void sendEventImpl(const EventPtr& event);

    // Runs the main loop until stop() (or the deadline); answers when it ends.
    void run(double until = DistantFuture);
    void stop() { stopped_ = true; }
    bool isRunning() const { return running_; }
    // One pass: takes the next event (waiting until the date) and sends it; then releases
    // what was to be released after it.
    bool runOnce(double untilDate, const std::string& mode);
    // Runs the work other threads handed to the main thread (MainThreadQueue), but only
    // between events in the default mode: never inside a nested loop, a modal run or the
    // handling of an event, where a result (an alert, say) would cut into what the user is
    // doing. Answers how many blocks ran. The main loop calls it; backends whose main loop
    // is not ours call it when they are woken for it, and again when a loop of the suite ends.
    int performHandoffs();

    // --- launching and activation ---
    void finishLaunching();
    bool isLaunched() const { return launched_; }
    bool isActive() const { return active_; }
    void activate();  // becomes active (did-become-active) if it was not
    void deactivate();
    const std::string& processName() const;

    // --- menus and windows ---
    const MenuPtr& mainMenu() const { return mainMenu_; }
    void setMainMenu(const MenuPtr& menu);
    std::vector<WindowPtr> windows() const;
    WindowPtr keyWindow() const { return key_.lock(); }
    WindowPtr mainWindow() const { return main_.lock(); }
    WindowPtr windowWithNumber(int number) const;
    // The frontmost visible window at a screen point, leaving out the excluded one.
    WindowPtr windowAtPoint(Point p, const Window* excluded = nullptr) const;
    // Sends the selector (no arguments) through the runtime to the windows and answers the
    // first non-nil result. FrontToBack: the visible windows, front first; ListOrder: every
    // window, in the order the application keeps them.
    enum class WindowOrder { FrontToBack, ListOrder };
    Id makeWindowsPerform(Sel selector, WindowOrder order);

    // --- actions ---
    // Sends the action to the target, or without one to the first responder chain of the
    // key window, then the main window, then the application and its delegate.
    bool sendAction(Sel action, const Id& target, const Id& sender);
    Id targetForAction(Sel action) const;
    Id delegate() const { return delegate_.lock(); }
    void setDelegate(const Id& delegate) { delegate_ = delegate; }

    // --- modal runs ---
    int runModalForWindow(const WindowPtr& window);
    void stopModal() { stopModalWithCode(RunStoppedResponse); }
    void stopModalWithCode(int code);
    void abortModal() { stopModalWithCode(RunAbortedResponse); }
    WindowPtr modalWindow() const;

    void beep();
    // Keeps the object alive until the event being dispatched has been handled; never
    // released inside a nested loop's event.
    void releaseAfterCurrentEvent(Id object);
    void drainReleasePool();

    // --- used by windows ---
    void windowCreated(const WindowPtr& window);
    void windowDestroyed(Window* window);
    void windowBecameKey(const WindowPtr& window);
    void windowOrderedFront(const WindowPtr& window);
    void windowOrderedOut(Window* window);
    int nextWindowNumber() { return ++lastWindowNumber_; }

private:
    EventPtr takeEvent(std::uint32_t mask, bool dequeue);

    MenuPtr mainMenu_;
    std::deque<EventPtr> queue_;
    EventPtr current_;
    std::vector<std::weak_ptr<Window>> windows_;  // front to back
    std::weak_ptr<Window> key_;
    std::weak_ptr<Window> main_;
    std::weak_ptr<Object> delegate_;
    struct ModalSession {
        WindowPtr window;
        int code = RunContinuesResponse;
    };
    std::vector<ModalSession> modal_;
    std::vector<Id> releasePool_;
    int dispatchDepth_ = 0;
    // The arguments of "nextEventMatchingMask:…", one list per nesting depth (see nextEvent).
    static constexpr int kKeptArgumentLists = 4;
    std::array<std::array<Value, 4>, kKeptArgumentLists> nextEventArgs_;
    int nextEventDepth_ = 0;
    int lastWindowNumber_ = 0;
    bool launched_ = false;
    bool active_ = false;
    bool running_ = false;
    bool stopped_ = false;
};

using ApplicationPtr = std::shared_ptr<Application>;

// The application object.
inline Application& App() {
    return *Application::shared();
}

}  // namespace tk
