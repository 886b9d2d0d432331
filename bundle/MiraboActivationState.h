#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>

#include "platform/runtime/Object.h"
#include "platform/ui/Event.h"
#include "platform/ui/Geometry.h"

// The process-wide state of the suite's interceptions, shared by the mouse handler and the
// operations it adds to the application, windows, menus and scroll views. It sits below all
// of them, so each reads and writes this state without including the others: the handler
// sets it when it activates and while a gesture or a scroll tracking runs, the additions
// read it on every event. The preferences store fills the activation table; the controller
// names the receiver of key presses.

// What the dispatch needs of the mouse handler: the receiver of the table's actions, which
// remembers the actions it was found not to answer. The mouse handler is one.
class MiraboMouseActions : public tk::Object {
public:
    // Answers true the first time an action is found missing from this handler, so that the
    // dispatch reports each missing action once instead of on every press.
    bool noteMissingAction(tk::Sel action) { return missingActions_.insert(action).second; }

private:
    std::unordered_set<tk::Sel> missingActions_;
};

// The modifier keys that take part in activation, and those that make a key press a
// candidate for a menu shortcut.
constexpr std::uint32_t MiraboActivationMask = 0x9e0000;
constexpr std::uint32_t MiraboShortcutMask = 0x900000;

// Whether the interceptions have been installed in this process; set once, by the first
// activation of a mouse handler.
extern bool MiraboInterceptionsInstalled;
// The receiver of every action of the activation table, set by the handler's activation.
// Held strongly: nothing else keeps the handler alive.
extern std::shared_ptr<MiraboMouseActions> MiraboMouseHandler;
// The copy of the most recently dequeued mouse event; null when the last dequeue gave no
// event or one that is not a mouse event.
extern tk::EventPtr FlickwellRealEvent;
// Position in the activation table of the entry that matched last; written by every scan.
extern std::int32_t MiraboIndex;
// Screen point where the current or last gesture began.
extern tk::Point MiraboGestureStartPoint;
// Window number carried by every synthetic scroll-wheel event: that of the tracking
// window, 0 when there is none.
extern std::int32_t MiraboTargetWindowNum;

// The receiver of key presses with Command or Function and of presses of further mouse
// buttons, asked before the host on each: the shortcuts component of the suite controller,
// or none while there is no controller. The controller installs this question when it is
// made; until then there is no receiver.
extern tk::Id (*MiraboShortcutsReceiver)();

// The activation table: process-wide values that only the preferences store writes and
// that the event dispatch reads on every mouse-down and modifier change, as flat arrays.
// Entry k of the three arrays belongs together; the first null action ends the table.
extern tk::Sel MiraboActions[11];
extern std::uint32_t MiraboModifiers[10];
extern std::int32_t MiraboMouseButton[10];
extern std::int32_t MiraboGestureSize;     // squared, compared with squared distances
extern std::int32_t MiraboGestureTimeout;  // milliseconds
extern bool MiraboGestureMakesKey;
extern bool MiraboGesturesDrawFeedback;
