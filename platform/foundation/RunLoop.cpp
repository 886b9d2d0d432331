/*
 * Keeps one list of timers per mode and fires the due ones when the application or backend asks.
 * Invalid timers stay listed until the end of a firing pass, so the code that reads the lists
 * tests isValid itself. Adding a timer or firing one calls changed_, which lets a backend work out
 * its next wake-up again.
 */
#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <set>

namespace tk {

namespace {
// Repeating timers with a zero interval would fire without end within one pass.
constexpr double MinimumRepeatInterval = 0.0001;
}  // namespace

RunLoop& RunLoop::current() {
    // Never deleted, so the loop outlives the destructors of other static objects.
    static auto* loop = new RunLoop;
    return *loop;
}

void RunLoop::addTimer(const TimerPtr& timer, const std::string& mode) {
    if (!timer || !timer->isValid()) {
        return;
    }
    auto& list = timers_[mode];
    if (std::find(list.begin(), list.end(), timer) == list.end()) {
        list.push_back(timer);
    }
    if (changed_) {
        changed_();
    }
}

void RunLoop::removeInvalid() {
    for (auto& [mode, list] : timers_) {
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [](const TimerPtr& t) { return !t->isValid(); }),
                   list.end());
    }
}

int RunLoop::fireDueTimers(const std::string& mode) {
    auto it = timers_.find(mode);
    if (it == timers_.end()) {
        return 0;
    }
    double t = now();
    // Collected apart from the mode's list, because a timer's action may add timers to that list
    // while this pass runs.
    std::vector<TimerPtr> due;
    for (const TimerPtr& timer : it->second) {
        if (timer->isValid() && timer->fireDate() <= t) {
            due.push_back(timer);
        }
    }
    // Earlier dates first; equal dates in the order they were added.
    std::stable_sort(due.begin(), due.end(), [](const TimerPtr& a, const TimerPtr& b) {
        return a->fireDate() < b->fireDate();
    });
    int fired = 0;
    for (const TimerPtr& timer : due) {
        // A timer in two modes, or fired meanwhile by another path, fires once per date.
        if (!timer->isValid() || timer->fireDate() > t) {
            continue;
        }
        // The date moves on before fire(), so a nested pass started by the action does not find
        // this date due again. With date 10 and interval 2, a pass at 11 gives 12; a pass at 15
        // gives 17, since 12 has gone by.
        if (timer->repeats()) {
            double interval = std::max(timer->timeInterval(), MinimumRepeatInterval);
            double next = timer->fireDate() + interval;
            if (next <= t) {
                // Missed dates are skipped, not fired in a burst.
                next = t + interval;
            }
            timer->setFireDate(next);
        }
        timer->fire();
        ++fired;
    }
    removeInvalid();
    if (fired && changed_) {
        changed_();
    }
    return fired;
}

double RunLoop::nextFireDate(const std::string& mode) const {
    auto it = timers_.find(mode);
    double next = DistantFuture;
    if (it == timers_.end()) {
        return next;
    }
    for (const TimerPtr& timer : it->second) {
        if (timer->isValid()) {
            next = std::min(next, timer->fireDate());
        }
    }
    return next;
}

void RunLoop::reset() {
    timers_.clear();
    modes_.clear();
    // With the depth at zero, a popMode left over from before the reset does nothing.
    depth_ = 0;
}

std::size_t RunLoop::timerCount() const {
    // Collected by address, so a timer added in two modes counts once.
    std::set<const Timer*> unique;
    for (const auto& [mode, list] : timers_) {
        for (const TimerPtr& t : list) {
            if (t->isValid()) {
                unique.insert(t.get());
            }
        }
    }
    return unique.size();
}

}  // namespace tk
