// Scroll-wheel and jog-dial emulation: while an activation of one of these modes is held,
// the pointer stays frozen and every movement of the mouse becomes synthetic scroll-wheel
// events for the view under the pointer.

#include <cmath>
#include <cstdlib>

#include "bundle/MiraboMouseHandling.h"

#include "bundle/MiraboApplicationAdditions.h"
#include "bundle/MiraboImageFactory.h"
#include "bundle/MiraboScrollAdditions.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Backend.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace {

// Event types over bits 0 to 27: those that end the tracking (any press or release of a
// button, any key or modifier event) and those that carry movement.
constexpr std::uint32_t kEndTypes = 0x6001c1e;
constexpr std::uint32_t kTrackTypes = 0x80000e0;

// Waiting this long for each event lets the default mode's timers run while tracking.
constexpr double kFetchInterval = 0.01;

enum TrackMode : std::uint16_t {
    Horizontal = 1,
    Vertical = 2,
    Both = 3,
    JogDial = 4,
};
constexpr std::uint16_t kHorizontalBit = 1;
constexpr std::uint16_t kVerticalBit = 2;

// Raw movement within this many units on both axes (or this squared distance for the jog
// dial) is kept for later instead of making an event.
constexpr std::int32_t kDeadZone = 2;
constexpr std::int64_t kJogDeadZoneSquared = 8;
// Raw units per line of scrolling.
constexpr std::int32_t kUnitsPerLine = 3;

const tk::Sel kMiraboScroll = tk::sel("miraboScroll:");

// The sense of scrolling after a step from the previous direction to the next one: it
// turns over when the movement turns a quarter against the present sense, or reverses.
std::int32_t jogSignAfter(char previous, char next, std::int32_t sign) {
    struct Turn {
        char previous;
        const char* flipWhenPlus;   // letters that turn +1 into -1
        const char* flipWhenMinus;  // letters that turn -1 into +1
    };
    static constexpr Turn turns[] = {
        {'r', "lu", "ld"},
        {'u', "ld", "rd"},
        {'l', "rd", "ru"},
        {'d', "ru", "lu"},
    };
    for (const Turn& t : turns) {
        if (t.previous != previous) {
            continue;
        }
        const char* flips = sign > 0 ? t.flipWhenPlus : t.flipWhenMinus;
        if (next == flips[0] || next == flips[1]) {
            return -sign;
        }
        return sign;
    }
    return sign;
}

// Hands the event to the first scroll view up the responder chain of the scroll window,
// or dispatches it like a real wheel event when none takes it.
void deliverScroll(const std::shared_ptr<tk::Window>& scrollWindow, const tk::EventPtr& event) {
    if (scrollWindow) {
        // Each responder hands the question on up the chain itself, so one ask covers all.
        if (std::shared_ptr<tk::Responder> first = scrollWindow->firstResponder();
            first && first->tryToPerform(kMiraboScroll, tk::Value(event))) {
            return;
        }
    }
    miraboHostSendEvent(event);
}

}  // namespace

void MiraboMouseHandling::registerScrollMethods(tk::Class* cls) {
    addActionMethods(
        cls,
        {{"doScrollWheelHorizontal:triggerEvent:", &MiraboMouseHandling::doScrollWheelHorizontal},
         {"doScrollWheelVertical:triggerEvent:", &MiraboMouseHandling::doScrollWheelVertical},
         {"doScrollWheelBoth:triggerEvent:", &MiraboMouseHandling::doScrollWheelBoth},
         {"doJogDial:triggerEvent:", &MiraboMouseHandling::doJogDial},
         {"startTracking:triggerEvent:",
          static_cast<ActionMethod>(&MiraboMouseHandling::startTracking)}});
    addStepMethods(cls,
                   {{"startTracking", static_cast<StepMethod>(&MiraboMouseHandling::startTracking)},
                    {"addToTracking", &MiraboMouseHandling::addToTracking},
                    {"endTracking", &MiraboMouseHandling::endTracking}});
    installMiraboScrollAdditions();
}

// ---------------------------------------------------------------- the four actions

tk::EventPtr MiraboMouseHandling::doScrollWheelHorizontal(const tk::EventPtr& event,
                                                          const tk::EventPtr& trigger) {
    trackMode_ = Horizontal;
    miraboGesturesCursor_ = MiraboImageFactory::cursorH();
    return startTracking(event, trigger);
}

tk::EventPtr MiraboMouseHandling::doScrollWheelVertical(const tk::EventPtr& event,
                                                        const tk::EventPtr& trigger) {
    trackMode_ = Vertical;
    miraboGesturesCursor_ = MiraboImageFactory::cursorV();
    return startTracking(event, trigger);
}

tk::EventPtr MiraboMouseHandling::doScrollWheelBoth(const tk::EventPtr& event,
                                                    const tk::EventPtr& trigger) {
    trackMode_ = Both;
    miraboGesturesCursor_ = MiraboImageFactory::cursorHV();
    return startTracking(event, trigger);
}

tk::EventPtr MiraboMouseHandling::doJogDial(const tk::EventPtr& event,
                                            const tk::EventPtr& trigger) {
    trackMode_ = JogDial;
    miraboGesturesCursor_ = MiraboImageFactory::cursorJog();
    return startTracking(event, trigger);
}

// ---------------------------------------------------------------- the tracking loop

tk::EventPtr MiraboMouseHandling::startTracking(const tk::EventPtr&, const tk::EventPtr& trigger) {
    // Held for the whole loop: the loop may outlive the process's reference to the handler.
    std::shared_ptr<MiraboMouseHandling> keep = selfAs<MiraboMouseHandling>();
    tk::Application& app = tk::App();
    tk::WindowPtr window = app.keyWindow();
    if (!window) {
        window = app.mainWindow();
    }
    // The movement arrives as mouse-moved events, which the window must accept meanwhile.
    bool switchedMouseMovedOn = false;
    if (window && !window->acceptsMouseMovedEvents()) {
        window->setAcceptsMouseMovedEvents(true);
        switchedMouseMovedOn = true;
    }
    scrollWindow_.reset();
    if (window) {
        tk::Point inWindow = window->convertScreenToBase(tk::backend().mouseLocation());
        scrollWindow_ = window;
        tk::ViewPtr view =
            window->contentView() ? window->contentView()->hitTest(inWindow) : nullptr;
        // The view under the pointer, or the nearest one around it that takes the focus,
        // starts the responder chain that the scroll events travel.
        for (; view; view = view->superview()) {
            if (view->acceptsFirstResponder()) {
                window->makeFirstResponder(view);
                break;
            }
        }
        MiraboTargetWindowNum = window->windowNumber();
    } else {
        MiraboTargetWindowNum = 0;
    }

    trackingEvent_ = trigger;
    startTracking();
    tk::EventPtr last;
    while (trackingLoopActive_) {
        last = app.nextEvent(tk::AnyEventMask, tk::backend().now() + kFetchInterval,
                             tk::DefaultRunLoopMode, true);
        if (!last) {
            continue;
        }
        trackingEvent_ = last;
        if (miraboEventTypeIn(kEndTypes, last->type())) {
            endTracking();
        } else if (miraboEventTypeIn(kTrackTypes, last->type())) {
            addToTracking();
        } else {
            miraboHostSendEvent(last);
        }
    }
    trackingEvent_.reset();
    if (switchedMouseMovedOn) {
        window->setAcceptsMouseMovedEvents(false);
    }
    return last;
}

void MiraboMouseHandling::startTracking() {
    deltaX_ = 0;
    deltaY_ = 0;
    lastJogDir_ = 0;
    if (std::shared_ptr<tk::Cursor> cursor = miraboGesturesCursor_.lock()) {
        cursor->push();
    }
    // The backend may want to know what started the action (which device, which window);
    // an empty event stands in when the steps run on their own.
    tk::EventPtr trigger = trackingEvent_ ? trackingEvent_ : tk::Event::create(tk::EventData{});
    if (!tk::backend().beginRawPointerTracking(*trigger) && !reportedUnheldPointer_) {
        reportedUnheldPointer_ = true;
        tk::log("The pointer cannot be held still while scrolling; it moves as usual");
    }
    trackingLoopActive_ = true;
}

void MiraboMouseHandling::endTracking() {
    trackingLoopActive_ = false;
    // Unconditionally: a pointer left frozen would take the user's mouse away.
    tk::backend().endRawPointerTracking();
    if (miraboGesturesCursor_.lock()) {
        tk::Cursor::pop();
    }
    miraboGesturesCursor_.reset();
}

void MiraboMouseHandling::addToTracking() {
    // Raw deltas are whole device units; a backend that reports fractions keeps them.
    std::int32_t dx = trackingEvent_ ? static_cast<std::int32_t>(trackingEvent_->deltaX()) : 0;
    std::int32_t dy = trackingEvent_ ? static_cast<std::int32_t>(trackingEvent_->deltaY()) : 0;
    std::shared_ptr<tk::Window> window = scrollWindow_.lock();

    if (trackMode_ == JogDial) {
        deltaX_ += dx;
        deltaY_ += dy;
        std::int64_t squared = static_cast<std::int64_t>(deltaX_) * deltaX_ +
                               static_cast<std::int64_t>(deltaY_) * deltaY_;
        if (squared <= kJogDeadZoneSquared) {
            return;
        }
        char letter = directionLetter(deltaX_, deltaY_);
        if (lastJogDir_ == 0) {
            // The first step chooses the axis for the whole action, and a sense to start.
            bool horizontal = letter == 'r' || letter == 'l';
            jogAxis_ = horizontal ? kHorizontalBit : kVerticalBit;
            jogSign_ = (letter == 'r' || letter == 'u') ? -1 : 1;
            lastJogDir_ = letter;
        }
        jogSign_ = jogSignAfter(lastJogDir_, letter, jogSign_);
        lastJogDir_ = letter;
        std::int32_t amount =
            static_cast<std::int32_t>(std::sqrt(static_cast<double>(squared))) / kUnitsPerLine;
        float delta = static_cast<float>(jogSign_ * amount);
        deliverScroll(window, jogAxis_ == kHorizontalBit
                                  ? miraboScrollWheelEventWithDeltaX(delta, 0.0f)
                                  : miraboScrollWheelEventWithDeltaX(0.0f, delta));
        deltaX_ = 0;
        deltaY_ = 0;
        return;
    }

    if (trackMode_ < Horizontal || trackMode_ > Both) {
        return;
    }
    if (!(trackMode_ & kHorizontalBit)) {
        dx = 0;
    }
    if (!(trackMode_ & kVerticalBit)) {
        dy = 0;
    }
    deltaX_ += dx;
    deltaY_ += dy;
    if (std::abs(deltaX_) <= kDeadZone && std::abs(deltaY_) <= kDeadZone) {
        return;
    }
    // Moving the mouse toward the end of the document scrolls toward it: the sign turns.
    float lineX = static_cast<float>(-static_cast<double>(deltaX_) / kUnitsPerLine);
    float lineY = static_cast<float>(-static_cast<double>(deltaY_) / kUnitsPerLine);
    deliverScroll(window, miraboScrollWheelEventWithDeltaX(lineX, lineY));
    // What is left of a line (truncated toward zero, so it keeps the sign) is carried.
    deltaX_ %= kUnitsPerLine;
    deltaY_ %= kUnitsPerLine;
}
