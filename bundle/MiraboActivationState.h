#pragma once

#include <cstdint>
#include <memory>

#include "platform/ui/Event.h"
#include "platform/ui/Geometry.h"

// The process-wide state of the suite's interceptions, shared by the mouse handler and the
// operations it adds to the application, windows, menus and scroll views. It sits below all
// of them, so each reads and writes this state without including the others: the handler
// sets it when it activates and while a gesture or a scroll tracking runs, the additions
// read it on every event.

class MiraboMouseHandling;

// The modifier keys that take part in activation, and those that make a key press a
// candidate for a menu shortcut.
constexpr std::uint32_t MiraboActivationMask = 0x9e0000;
constexpr std::uint32_t MiraboShortcutMask = 0x900000;

// Whether the interceptions have been installed in this process; set once, by the first
// activation of a mouse handler.
extern bool MiraboInterceptionsInstalled;
// The receiver of every action of the activation table, set by the handler's activation.
// Held strongly: nothing else keeps the handler alive.
extern std::shared_ptr<MiraboMouseHandling> MiraboMouseHandler;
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
