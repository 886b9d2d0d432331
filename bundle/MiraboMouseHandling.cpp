#include "bundle/MiraboMouseHandling.h"

#include <cstdlib>

#include "bundle/MiraboApplicationAdditions.h"
#include "bundle/MiraboGestures.h"
#include "bundle/MiraboImageFactory.h"
#include "bundle/MiraboMenuAdditions.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Menu.h"
#include "util/ZU_MX.h"

namespace {
void registerGestureMethods(tk::Class* cls);
}  // namespace

TK_DEFINE_CLASS(MiraboMouseHandling, "MiraboMouseHandling", tk::Object, {
    cls->addMethod(
        "activate",
        [](tk::Object& self, tk::Sel, tk::Args) -> tk::Value {
            static_cast<MiraboMouseHandling&>(self).activate();
            return {};
        },
        "v@:");
    cls->addMethod(
        "applicationWillResignActive:",
        [](tk::Object& self, tk::Sel, tk::Args a) -> tk::Value {
            static_cast<MiraboMouseHandling&>(self).applicationWillResignActive(
                a.empty() ? tk::Value() : a[0]);
            return {};
        },
        "v@:@");
    MiraboMouseHandling::registerScrollMethods(cls);
    registerGestureMethods(cls);
})

bool MiraboMouseHandling::isActivated() {
    return MiraboInterceptionsInstalled;
}

void MiraboMouseHandling::activate() {
    MiraboMouseHandler = selfAs<MiraboMouseHandling>();
    feedbackWindow_.reset();
    miraboGesturesCursor_.reset();
    if (!MiraboInterceptionsInstalled) {
        MiraboInterceptionsInstalled = true;
        installMiraboApplicationAdditions();
        installMiraboMenuAdditions();
        tk::Class* application = tk::Application::staticClass();
        ZU_MX::XIM2(application, tk::sel("sendEvent:"), tk::sel("miraboSendEvent:"));
        ZU_MX::XIM2(application, tk::sel("nextEventMatchingMask:untilDate:inMode:dequeue:"),
                    tk::sel("flickwellNextEventMatchingMask:untilDate:inMode:dequeue:"));
        ZU_MX::XIM2(tk::Menu::staticClass(), tk::sel("performActionForItemAtIndex:"),
                    tk::sel("miraboPerformActionForItemAtIndex:"));
    }
    tk::NotificationCenter& center = tk::NotificationCenter::defaultCenter();
    // A handler activated twice still hears each notification once.
    center.removeObserver(*this, tk::ApplicationWillResignActiveNotification);
    center.addObserver(*this, tk::sel("applicationWillResignActive:"),
                       tk::ApplicationWillResignActiveNotification, nullptr);
}

void MiraboMouseHandling::applicationWillResignActive(const tk::Value&) {
    if (trackingLoopActive_) {
        endTracking();
    }
}

// ---------------------------------------------------------------- gesture tracking

namespace {

// Event types over bits 0 to 27, for a gesture on a mouse button: presses, keys and
// modifier changes abandon it, any release ends it, drags are left alone (the position is
// sampled by the timer), everything else goes to the host.
constexpr std::uint32_t kButtonAbortTypes = 0x2001c0a;
constexpr std::uint32_t kButtonEndTypes = 0x4000014;
constexpr std::uint32_t kButtonIgnoreTypes = 0x80000c0;
// For a gesture on modifier keys alone: every press, release, drag and key abandons it;
// modifier changes are judged by the keys still held.
constexpr std::uint32_t kModifierAbortTypes = 0xe000cde;

// The sampling period, and the longest wait for an event: the timer keeps its rate while
// no events arrive.
constexpr double kGestureInterval = 0.01;
// Letters a gesture string can hold: 32 bytes less the NUL in front and the one after.
constexpr std::int32_t kMaxGestureLetters = 29;

const tk::Sel kGestureTimerFired = tk::sel("gestureTimerFired:");

// Whether the entry that started the running action has no mouse button.
bool runningEntryIsModifierOnly() {
    return MiraboIndex >= 0 && MiraboIndex < 10 && MiraboMouseButton[MiraboIndex] == -1;
}

tk::Point mouseLocation() {
    return tk::backend().mouseLocation();
}

void registerGestureMethods(tk::Class* cls) {
    MiraboMouseHandling::addActionMethods(
        cls, {{"doGesture:triggerEvent:", &MiraboMouseHandling::doGesture}});
    MiraboMouseHandling::addStepMethods(cls,
                                        {{"startGesture", &MiraboMouseHandling::startGesture},
                                         {"addToGesture", &MiraboMouseHandling::addToGesture},
                                         {"endGesture", &MiraboMouseHandling::endGesture},
                                         {"abortGesture", &MiraboMouseHandling::abortGesture}});
    cls->addMethod(
        "gestureTimerFired:",
        [](tk::Object& self, tk::Sel, tk::Args a) -> tk::Value {
            static_cast<MiraboMouseHandling&>(self).gestureTimerFired(
                a.empty() ? nullptr : a[0].objectValue());
            return {};
        },
        "v@:@");
}

}  // namespace

void MiraboMouseHandling::addActionMethods(
    tk::Class* cls, std::initializer_list<std::pair<const char*, ActionMethod>> actions) {
    for (const auto& [name, action] : actions) {
        cls->addMethod(
            name,
            [action = action](tk::Object& self, tk::Sel, tk::Args a) -> tk::Value {
                tk::EventPtr event = a.size() > 0 ? a[0].object<tk::Event>() : nullptr;
                tk::EventPtr trigger = a.size() > 1 ? a[1].object<tk::Event>() : nullptr;
                return tk::Value((static_cast<MiraboMouseHandling&>(self).*action)(event, trigger));
            },
            "@@:@@");
    }
}

void MiraboMouseHandling::addStepMethods(
    tk::Class* cls, std::initializer_list<std::pair<const char*, StepMethod>> steps) {
    for (const auto& [name, step] : steps) {
        cls->addMethod(
            name,
            [step = step](tk::Object& self, tk::Sel, tk::Args) -> tk::Value {
                (static_cast<MiraboMouseHandling&>(self).*step)();
                return {};
            },
            "v@:");
    }
}

char MiraboMouseHandling::directionLetter(std::int32_t dx, std::int32_t dy) {
    // Our screen coordinates grow upward, as the letters assume, so a positive dy is up on
    // the screen; the backends turn their own y-down coordinates around at their edge. At
    // exactly 45 degrees the step counts as horizontal.
    if (std::abs(dx) < std::abs(dy)) {
        return dy >= 0 ? 'u' : 'd';
    }
    return dx >= 0 ? 'r' : 'l';
}

tk::EventPtr MiraboMouseHandling::doGesture(const tk::EventPtr& event,
                                            const tk::EventPtr& trigger) {
    // Held for the whole loop: the loop may outlive the process's reference to the handler,
    // and the two events must outlive the dequeued copies they may be.
    std::shared_ptr<MiraboMouseHandling> keep = selfAs<MiraboMouseHandling>();
    const tk::EventPtr dispatchEvent = event;
    const tk::EventPtr triggerEvent = trigger;
    const bool modifierOnly = runningEntryIsModifierOnly();
    const std::uint32_t heldKeys =
        dispatchEvent ? dispatchEvent->modifierFlags() & MiraboActivationMask : 0;

    miraboGesturesCursor_ = MiraboImageFactory::cursor();
    startGesture();

    tk::Application& app = tk::App();
    tk::EventPtr last;
    while (gestureLoopActive_) {
        // Through the runtime, so the dequeue passes the suite's copy keeping like any other.
        last = app.nextEvent(tk::AnyEventMask, tk::backend().now() + kGestureInterval,
                             tk::DefaultRunLoopMode, true);
        if (!last) {
            continue;
        }
        const int type = last->type();
        if (modifierOnly) {
            if (miraboEventTypeIn(kModifierAbortTypes, type)) {
                abortGesture();
            } else if (type == tk::FlagsChanged) {
                // Fewer keys than at the start: one was released, which completes the
                // gesture; anything else added a key and abandons it.
                const std::uint32_t nowHeld = last->modifierFlags() & MiraboActivationMask;
                if (nowHeld < heldKeys) {
                    endGesture();
                } else {
                    abortGesture();
                }
            } else {
                miraboHostSendEvent(last);
            }
        } else if (miraboEventTypeIn(kButtonAbortTypes, type)) {
            abortGesture();
        } else if (miraboEventTypeIn(kButtonEndTypes, type)) {
            endGesture();
        } else if (!miraboEventTypeIn(kButtonIgnoreTypes, type)) {
            miraboHostSendEvent(last);
        }
    }
    if (!hadGesture_) {
        // No gesture: the host gets its click (or modifier change) as if we were not there.
        miraboHostSendEvent(dispatchEvent);
    }
    (void)triggerEvent;
    return last;
}

void MiraboMouseHandling::startGesture() {
    const tk::Point location = mouseLocation();
    MiraboGestureStartPoint = location;
    if (MiraboGesturesDrawFeedback) {
        if (!feedbackWindow_) {
            feedbackWindow_ = MiraboGestureFeedbackWindow::create();
        }
        feedbackWindow_->startAtPoint(location);
    }
    if (std::shared_ptr<tk::Cursor> cursor = miraboGesturesCursor_.lock()) {
        cursor->push();
    }
    gestureLoopActive_ = true;
    gestureTimer_ = tk::Timer::scheduledTimerWithTimeInterval(kGestureInterval, self(),
                                                              kGestureTimerFired, {}, true);
    lastMX_ = static_cast<std::int32_t>(location.x);
    lastMY_ = static_cast<std::int32_t>(location.y);
    gestureTicks_ = 0;
    gestureIdx_ = 0;
    gestureString_[0] = '\0';
    gestureString_[1] = '\0';
    hadGesture_ = false;
}

void MiraboMouseHandling::gestureTimerFired(const tk::Id&) {
    ++gestureTicks_;
    if (gestureTicks_ * 10 <= MiraboGestureTimeout) {
        addToGesture();
    } else {
        // Rested longer than the time-out without a step.
        abortGesture();
    }
}

void MiraboMouseHandling::addToGesture() {
    const tk::Point location = mouseLocation();
    const std::int32_t x = static_cast<std::int32_t>(location.x);
    const std::int32_t y = static_cast<std::int32_t>(location.y);
    if (MiraboGesturesDrawFeedback && feedbackWindow_) {
        // Every sample is drawn, step or not, at its exact place.
        feedbackWindow_->addPoint(location);
    }
    const std::int32_t dx = x - lastMX_;
    const std::int32_t dy = y - lastMY_;
    // Squared, without a root, in 64 bits so that no distance wraps around.
    const std::int64_t squared =
        static_cast<std::int64_t>(dx) * dx + static_cast<std::int64_t>(dy) * dy;
    if (squared <= MiraboGestureSize) {
        // Not a step yet: the movement keeps adding up against the same point.
        return;
    }
    gestureTicks_ = 0;
    if (gestureIdx_ >= kMaxGestureLetters) {
        tk::App().beep();
        abortGesture();
        return;
    }
    const char letter = directionLetter(dx, dy);
    if (letter != gestureString_[gestureIdx_]) {
        ++gestureIdx_;
        gestureString_[gestureIdx_] = letter;
        gestureString_[gestureIdx_ + 1] = '\0';
    }
    lastMX_ = x;
    lastMY_ = y;
}

void MiraboMouseHandling::endGesture() {
    gestureLoopActive_ = false;
    if (std::shared_ptr<tk::Timer> timer = gestureTimer_.lock()) {
        timer->invalidate();
    }
    gestureTimer_.reset();
    if (gestureIdx_ != 0) {
        hadGesture_ = true;
    }
    if (miraboGesturesCursor_.lock()) {
        tk::Cursor::pop();
    }
    miraboGesturesCursor_.reset();
    if (MiraboGesturesDrawFeedback && feedbackWindow_) {
        feedbackWindow_->goAway(self());
    }
    if (hadGesture_) {
        // Inside the gesture's loop, before the event that ended it is handed back.
        if (std::shared_ptr<MiraboGestures> gestures = MiraboGestures::activeInstance()) {
            gestures->processGesture(std::string(gestureString_ + 1), MiraboGestureMakesKey);
        }
    }
}

void MiraboMouseHandling::abortGesture() {
    gestureLoopActive_ = false;
    if (std::shared_ptr<tk::Timer> timer = gestureTimer_.lock()) {
        timer->invalidate();
    }
    gestureTimer_.reset();
    if (miraboGesturesCursor_.lock()) {
        tk::Cursor::pop();
    }
    miraboGesturesCursor_.reset();
    if (MiraboGesturesDrawFeedback && feedbackWindow_) {
        feedbackWindow_->goAway(self());
    }
}
