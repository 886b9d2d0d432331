#pragma once

#include <limits>
#include <map>
#include <string>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Timer.h"

namespace tk {

inline const std::string DefaultRunLoopMode = "NSDefaultRunLoopMode";
inline const std::string ModalPanelRunLoopMode = "NSModalPanelRunLoopMode";
inline const std::string EventTrackingRunLoopMode = "NSEventTrackingRunLoopMode";

constexpr double DistantFuture = std::numeric_limits<double>::infinity();
constexpr double DistantPast = -std::numeric_limits<double>::infinity();

// The main thread's run loop: timers per mode. Waiting for input belongs to the
// application (Application::nextEvent), which fires the timers of the mode it runs in;
// the GTK backend fires them from the GLib main loop.
class RunLoop {
public:
    static RunLoop& current();

    // Adds the timer in a mode; a timer may be in several modes and fires once per date.
    void addTimer(const TimerPtr& timer, const std::string& mode);
    // Fires, in order of their dates, the timers of the mode that were due when the call
    // began; timers that become due meanwhile wait for the next call. Answers how many fired.
    int fireDueTimers(const std::string& mode);
    // The earliest fire date of a valid timer in the mode; DistantFuture if none.
    double nextFireDate(const std::string& mode) const;
    // The mode the application runs in now (default, modal panel, or a nested loop's).
    const std::string& currentMode() const {
        return modes_.empty() ? DefaultRunLoopMode : modes_.back();
    }
    void pushMode(const std::string& mode) { modes_.push_back(mode); }
    void popMode() {
        if (!modes_.empty())
            modes_.pop_back();
    }
    // Drops every timer (tests start from a clean run loop).
    void reset();
    std::size_t timerCount() const;

    // Called when the earliest fire date may have changed, so a backend with its own main
    // loop can re-arm its wake-up.
    void setTimersChangedCallback(std::function<void()> callback) {
        changed_ = std::move(callback);
    }

private:
    void removeInvalid();
    std::map<std::string, std::vector<TimerPtr>> timers_;
    std::vector<std::string> modes_;
    std::function<void()> changed_;
};

}  // namespace tk
