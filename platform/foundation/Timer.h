#pragma once

#include <functional>
#include <memory>

#include "platform/runtime/Object.h"

namespace tk {

// A timer sends its selector to its target (or calls its block) when it fires. Like the
// platform's timers it keeps its target alive while it is valid, and a one-shot timer is
// invalidated after it has fired. Times are seconds on the backend's clock (tk::now()).
class Timer : public Object {
    TK_OBJECT(Timer)
public:
    using Block = std::function<void(Timer&)>;

    Timer(double interval, Id target, Sel selector, Value userInfo, bool repeats);
    Timer(double interval, Block block, bool repeats);

    // Made but not scheduled: add it to a run loop with addTimer().
    static std::shared_ptr<Timer> timerWithTimeInterval(double interval, Id target, Sel selector,
                                                        Value userInfo, bool repeats);
    // Made and added to the current run loop in the default mode.
    static std::shared_ptr<Timer> scheduledTimerWithTimeInterval(double interval, Id target,
                                                                 Sel selector, Value userInfo,
                                                                 bool repeats);
    static std::shared_ptr<Timer> scheduledTimer(double interval, Block block, bool repeats);

    void fire();
    void invalidate();
    bool isValid() const { return valid_; }
    double fireDate() const { return fireDate_; }
    void setFireDate(double date);
    double timeInterval() const { return interval_; }
    bool repeats() const { return repeats_; }
    const Value& userInfo() const { return userInfo_; }
    const Id& target() const { return target_; }

private:
    friend class RunLoop;
    double interval_;
    double fireDate_;
    Id target_;
    Sel selector_;
    Value userInfo_;
    Block block_;
    bool repeats_;
    bool valid_ = true;
};

using TimerPtr = std::shared_ptr<Timer>;

}  // namespace tk
