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
        return depth_ == 0 ? DefaultRunLoopMode : modes_[depth_ - 1];
    }
    // Every wait for an event pushes its mode and pops it again, so a popped entry keeps its
    // storage and the next push of the same mode copies no string: waiting allocates nothing.
    void pushMode(const std::string& mode) {
        if (depth_ < modes_.size()) {
            if (modes_[depth_] != mode) {
                modes_[depth_] = mode;
            }
        } else {
            modes_.push_back(mode);
        }
        ++depth_;
    }
    void popMode() {
        if (depth_ > 0)
            --depth_;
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
    std::vector<std::string> modes_;  // the first depth_ are the stack, the rest kept storage
    std::size_t depth_ = 0;
    std::function<void()> changed_;
};

}  // namespace tk
