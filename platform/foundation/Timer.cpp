#include "platform/foundation/Timer.h"

#include "platform/foundation/RunLoop.h"

namespace tk {

TK_DEFINE_CLASS(Timer, "Timer", Object)

Timer::Timer(double interval, Id target, Sel selector, Value userInfo, bool repeats)
    : interval_(interval < 0 ? 0 : interval),
      fireDate_(now() + interval_),
      target_(std::move(target)),
      selector_(selector),
      userInfo_(std::move(userInfo)),
      repeats_(repeats) {}

Timer::Timer(double interval, Block block, bool repeats)
    : interval_(interval < 0 ? 0 : interval),
      fireDate_(now() + interval_),
      block_(std::move(block)),
      repeats_(repeats) {}

std::shared_ptr<Timer> Timer::timerWithTimeInterval(double interval, Id target, Sel selector,
                                                    Value userInfo, bool repeats) {
    return make<Timer>(interval, std::move(target), selector, std::move(userInfo), repeats);
}

std::shared_ptr<Timer> Timer::scheduledTimerWithTimeInterval(double interval, Id target,
                                                             Sel selector, Value userInfo,
                                                             bool repeats) {
    auto t =
        timerWithTimeInterval(interval, std::move(target), selector, std::move(userInfo), repeats);
    RunLoop::current().addTimer(t, DefaultRunLoopMode);
    return t;
}

std::shared_ptr<Timer> Timer::scheduledTimer(double interval, Block block, bool repeats) {
    auto t = make<Timer>(interval, std::move(block), repeats);
    RunLoop::current().addTimer(t, DefaultRunLoopMode);
    return t;
}

void Timer::fire() {
    if (!valid_) {
        return;
    }
    // Keep this timer and its target alive through the call, even if the callee
    // invalidates the timer.
    auto keep = selfAs<Timer>();
    Id target = target_;
    Block block = block_;
    // A one-shot timer is spent as soon as it starts firing, so that a nested loop run by
    // its own action never fires it again.
    if (!repeats_) {
        invalidate();
    }
    if (block) {
        block(*this);
    } else if (target && selector_) {
        target->send(selector_, {Value(keep)});
    }
}

void Timer::invalidate() {
    if (!valid_) {
        return;
    }
    valid_ = false;
    target_.reset();
    block_ = nullptr;
}

void Timer::setFireDate(double date) {
    fireDate_ = date;
}

}  // namespace tk
