#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Backend.h"

namespace tk {

// The deterministic backend: a virtual clock, a scripted input queue and a virtual screen.
// Time only moves when the application waits: to the next scripted input or timer, or to
// the deadline. Nothing here sleeps.
class HeadlessBackend : public Backend {
public:
    HeadlessBackend();
    ~HeadlessBackend() override;

    // --- the virtual clock and the script ---
    double now() override { return clock_; }
    // Input delivered when the application waits past the time (absolute virtual seconds).
    void schedule(double at, EventData event);
    void post(EventData event) { schedule(clock_, std::move(event)); }
    // Test code run at a virtual time, as if the user did something then.
    void scheduleAction(double at, std::function<void()> action);
    // Called when nothing is scheduled and the application would wait for ever; answers
    // whether it did something. Without one, such a wait ends (a modal run is aborted).
    void setIdleHandler(std::function<bool()> handler) { idle_ = std::move(handler); }
    std::size_t pendingScriptItems() const { return script_.size(); }
    // While the main thread awaits work of another thread (MainThreadQueue::awaited), a wait
    // lasts as long on the machine's clock as on the virtual one, up to the next script item
    // or deadline, and ends early when the result arrives; a wait without an end gives up
    // after this many real seconds.
    void setHandoffGuardSeconds(double seconds) { handoffGuardSeconds_ = seconds; }

    bool waitForEvents(double deadline) override;
    void dispatchToHost(const Event& event) override;

    // --- work away from the main thread ---
    // Nothing here runs on another thread, so that a test goes the same way every time: the
    // job runs at once, and the block it answers is handed to the main loop this many
    // virtual seconds later (0 unless set: on the loop's next pass). A test that wants the
    // world to change while the work is under way sets a time and changes it meanwhile.
    void runInBackground(BackgroundJob job) override;
    void setBackgroundWorkSeconds(double seconds) { backgroundWorkSeconds_ = seconds; }

    // --- child processes ---
    // Real children run in real time: the wait gives a child up to the real-time allowance
    // (as long as a normal script takes) to end; when it has not ended by then, the virtual
    // clock moves on by the whole bound and the answer is that it still runs. A test of a
    // child that never ends sets the allowance to 0, so nothing waits in real time.
    bool waitForChild(int pid, double seconds) override;
    void setChildWaitAllowance(double realSeconds) { childAllowance_ = realSeconds; }

    // --- the virtual screen and pointer ---
    Rect mainScreenFrame() override { return screen_; }
    void setMainScreenFrame(Rect frame) { screen_ = frame; }
    Point mouseLocation() override { return mouse_; }
    void setMouseLocation(Point p) { mouse_ = p; }

    // --- the process and the desktop ---
    std::string processName() override { return processName_; }
    void setProcessName(std::string name) { processName_ = std::move(name); }
    void beep() override { ++beeps_; }
    int beeps() const { return beeps_; }
    bool openURL(const std::string& url) override;
    const std::vector<std::string>& openedURLs() const { return openedURLs_; }
    void setOpenURLResult(bool result) { openURLResult_ = result; }
    int runAlert(const AlertSpec& alert) override;
    const std::vector<AlertSpec>& alerts() const { return alerts_; }
    // The answer (button index) of the next alert; the first button by default.
    void answerNextAlert(int buttonIndex) { alertAnswers_.push_back(buttonIndex); }
    // A sheet is recorded with the alerts and answered like them (answerNextAlert), but
    // only when the application next waits, as a user answers a sheet later.
    void beginSheet(const AlertSpec& alert, Window& window, std::function<void(int)> done) override;
    int pendingSheets() const { return pendingSheets_; }
    // Pop-up menus: each is recorded, and answered by the next scripted choice, a path of
    // titles within the shown items ("Edit/Copy"); "" or no choice dismisses the menu. Each
    // submenu the path goes into is opened on the way (a lazily filled one fills).
    std::shared_ptr<MenuItem> popUpMenu(const std::shared_ptr<Menu>& menu, int firstItem,
                                        const Rect& screenRect, Window* window) override;
    void answerNextPopUpMenu(std::string path) { popUpAnswers_.push_back(std::move(path)); }
    const std::vector<std::shared_ptr<Menu>>& poppedUpMenus() const { return poppedUp_; }
    std::unique_ptr<WindowPeer> createWindowPeer(Window& window) override;
    void setCursor(const std::shared_ptr<Cursor>& cursor) override;
    const std::vector<std::shared_ptr<Cursor>>& cursorHistory() const { return cursors_; }

    // Events that reached the host's own dispatch, in order.
    const std::vector<std::shared_ptr<const Event>>& hostEvents() const { return hostEvents_; }
    void clearHostEvents() { hostEvents_.clear(); }
    // Called for every event the host's own dispatch receives (after recording it).
    void setHostEventHandler(std::function<void(const Event&)> handler) {
        hostHandler_ = std::move(handler);
    }

    // --- raw pointer tracking ---
    bool beginRawPointerTracking(const Event& trigger) override;
    void endRawPointerTracking() override;
    bool isTrackingRawPointer() const override { return rawTracking_; }
    // The user moves the mouse by raw device units (x rightward, y downward) at a virtual
    // time: while tracking, a MouseMoved event with the deltas arrives at the frozen pointer;
    // otherwise the pointer moves and a MouseMoved event comes from its new place.
    void scheduleRawMotion(double at, double dx, double dy);
    // How many trackings began, and whether they may (a test can refuse them).
    int rawTrackingStarts() const { return rawTrackingStarts_; }
    void setRawPointerTrackingAvailable(bool available) { rawTrackingAvailable_ = available; }

    // The installed backend as a headless one (null if another kind is installed).
    static HeadlessBackend* current();

private:
    bool waitForHandoff(double until);

    struct ScriptItem {
        double at;
        unsigned long sequence;
        std::unique_ptr<EventData> event;
        std::function<void()> action;
    };
    std::vector<ScriptItem> script_;
    unsigned long sequence_ = 0;
    double clock_ = 1000.0;  // not zero, so that "no timestamp" stays distinguishable
    std::function<bool()> idle_;
    double handoffGuardSeconds_ = 30.0;
    double backgroundWorkSeconds_ = 0.0;
    Rect screen_{Point{0, 0}, Size{1440, 900}};
    Point mouse_{720, 450};
    std::string processName_ = "HeadlessHost";
    int beeps_ = 0;
    std::vector<std::string> openedURLs_;
    bool openURLResult_ = true;
    std::vector<AlertSpec> alerts_;
    std::vector<int> alertAnswers_;
    int pendingSheets_ = 0;
    std::vector<std::string> popUpAnswers_;
    std::vector<std::shared_ptr<Menu>> poppedUp_;
    std::vector<std::shared_ptr<Cursor>> cursors_;
    std::vector<std::shared_ptr<const Event>> hostEvents_;
    std::function<void(const Event&)> hostHandler_;
    double childAllowance_ = 30.0;
    bool rawTracking_ = false;
    bool rawTrackingAvailable_ = true;
    int rawTrackingStarts_ = 0;
};

}  // namespace tk
