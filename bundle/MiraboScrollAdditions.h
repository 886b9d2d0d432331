#pragma once

#include "platform/ui/Event.h"
#include "platform/ui/ScrollView.h"

// The operations the suite adds to the toolkit's events and scroll views for scroll-wheel
// emulation. At run time they are "miraboScrollWheelEventWithDeltaX:deltaY:" (a class
// operation of "Event"), "miraboSetDeltaX:deltaY:" (of an event) and "miraboScroll:" (of a
// scroll view); these are the same operations for C++ callers.

// A new scroll-wheel event with the deltas (in lines), made by the suite, carrying
// MiraboTargetWindowNum and the current time in whole milliseconds.
tk::EventPtr miraboScrollWheelEventWithDeltaX(float deltaX, float deltaY);
// Turns the event into a scroll-wheel event with these deltas.
void miraboSetDeltaX(tk::Event& event, float deltaX, float deltaY);
// Scrolls the scroll view by the event's deltas, in its lines: a positive delta moves the
// visible part toward the start of the document, and never past either end.
void miraboScroll(tk::ScrollView& scrollView, const tk::Event& event);

// Adds the operations to the runtime classes. More calls have no effect.
void installMiraboScrollAdditions();
