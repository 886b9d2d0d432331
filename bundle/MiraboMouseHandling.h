#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "bundle/MiraboActivationState.h"
#include "bundle/MiraboGestureFeedbackWindow.h"
#include "platform/foundation/Timer.h"
#include "platform/runtime/Object.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Event.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Window.h"

// The mouse handler: one per host application. Its activation puts the suite between the
// host and its own event dispatch, dequeuing and menu performances, and it is the receiver
// of the actions that the activation table names (gestures, scrolling, the jog dial).
//
// The preferences store creates it and forgets it; MiraboMouseHandler keeps it for the life
// of the host.
class MiraboMouseHandling : public MiraboMouseActions {
    TK_OBJECT(MiraboMouseHandling)
public:
    // Makes this the process's mouse handler and installs the three interceptions. The
    // interceptions are installed once per process: exchanging a pair a second time would
    // give the host its own methods back. A later handler only takes over the actions.
    void activate();
    // Whether the interceptions have been installed in this process.
    static bool isActivated();

    void applicationWillResignActive(const tk::Value& notification);

    const std::shared_ptr<MiraboGestureFeedbackWindow>& feedbackWindow() const {
        return feedbackWindow_;
    }
    std::shared_ptr<tk::Cursor> miraboGesturesCursor() const {
        return miraboGesturesCursor_.lock();
    }

    // --- Gesture tracking ---
    // The action of gesture slots: tracks the gesture in a loop of its own until the button
    // or keys are released, and answers the last event fetched (the dispatch gives it to the
    // host). Without a gesture the event that started it goes to the host first.
    // The direction letter of a step ('u', 'd', 'l' or 'r'), for gestures and the jog dial.
    static char directionLetter(std::int32_t dx, std::int32_t dy);
    tk::EventPtr doGesture(const tk::EventPtr& event, const tk::EventPtr& trigger);
    void startGesture();
    void addToGesture();
    void endGesture();
    void abortGesture();
    void gestureTimerFired(const tk::Id& timer);
    std::shared_ptr<tk::Timer> gestureTimer() const { return gestureTimer_.lock(); }
    std::int32_t gestureTicks() const { return gestureTicks_; }
    std::int32_t gestureIdx() const { return gestureIdx_; }
    // The letters so far.
    std::string gestureString() const { return std::string(gestureString_ + 1); }
    bool gestureLoopActive() const { return gestureLoopActive_; }
    bool hadGesture() const { return hadGesture_; }

    // --- Scroll-wheel and jog-dial emulation (MiraboMouseHandlingScroll.cpp) ---
    // The actions: each sets its mode and cursor, then tracks until the activation ends, and
    // answers the event that ended it (the dispatch gives it to the host).
    tk::EventPtr doScrollWheelHorizontal(const tk::EventPtr& event, const tk::EventPtr& trigger);
    tk::EventPtr doScrollWheelVertical(const tk::EventPtr& event, const tk::EventPtr& trigger);
    tk::EventPtr doScrollWheelBoth(const tk::EventPtr& event, const tk::EventPtr& trigger);
    tk::EventPtr doJogDial(const tk::EventPtr& event, const tk::EventPtr& trigger);
    // The tracking loop; the two events are not used.
    tk::EventPtr startTracking(const tk::EventPtr& event, const tk::EventPtr& trigger);
    void startTracking();
    void addToTracking();
    void endTracking();
    bool trackingLoopActive() const { return trackingLoopActive_; }
    std::int32_t deltaX() const { return deltaX_; }
    std::int32_t deltaY() const { return deltaY_; }
    std::uint16_t trackMode() const { return trackMode_; }
    char lastJogDir() const { return lastJogDir_; }
    std::uint16_t jogAxis() const { return jogAxis_; }
    std::int32_t jogSign() const { return jogSign_; }
    std::shared_ptr<tk::Window> scrollWindow() const { return scrollWindow_.lock(); }
    // Adds the scrolling methods to the handler's runtime class, and the suite's scrolling
    // operations to the event and scroll-view classes.
    static void registerScrollMethods(tk::Class* cls);

    // Registration of the handler's runtime methods: actions take the dispatch and trigger
    // events and answer the event to pass on; steps take nothing.
    using ActionMethod = tk::EventPtr (MiraboMouseHandling::*)(const tk::EventPtr&,
                                                               const tk::EventPtr&);
    using StepMethod = void (MiraboMouseHandling::*)();
    static void addActionMethods(
        tk::Class* cls, std::initializer_list<std::pair<const char*, ActionMethod>> actions);
    static void addStepMethods(tk::Class* cls,
                               std::initializer_list<std::pair<const char*, StepMethod>> steps);

private:
    // --- Scroll-wheel and jog-dial emulation ---
    bool trackingLoopActive_ = false;
    std::int32_t deltaX_ = 0;
    std::int32_t deltaY_ = 0;
    std::uint16_t trackMode_ = 0;
    char lastJogDir_ = 0;
    std::uint16_t jogAxis_ = 0;
    std::int32_t jogSign_ = 0;
    std::weak_ptr<tk::Window> scrollWindow_;
    // The event the tracking loop handles (the trigger while it starts): the deltas of a
    // movement event are the latest raw movement of the mouse.
    tk::EventPtr trackingEvent_;
    // Whether this handler has said once that the backend cannot hold the pointer still.
    bool reportedUnheldPointer_ = false;
    // --- end of scroll-wheel and jog-dial emulation ---

    // --- Gesture tracking ---
    std::weak_ptr<tk::Timer> gestureTimer_;  // the run loop holds it
    std::int32_t gestureTicks_ = 0;
    std::int32_t lastMX_ = 0;
    std::int32_t lastMY_ = 0;
    std::int32_t gestureIdx_ = 0;
    // Position 0 stays NUL, so the first letter needs no special case when it is compared
    // with the one before it; the letters start at 1 and a NUL follows them.
    char gestureString_[32] = {};
    bool gestureLoopActive_ = false;
    bool hadGesture_ = false;

    std::shared_ptr<MiraboGestureFeedbackWindow> feedbackWindow_;
    std::weak_ptr<tk::Cursor> miraboGesturesCursor_;
};
