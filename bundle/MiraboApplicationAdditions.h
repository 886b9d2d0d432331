#pragma once

#include <cstdint>
#include <string>

#include "bundle/MiraboActivationState.h"
#include "platform/ui/Application.h"
#include "platform/ui/Event.h"
#include "platform/ui/Geometry.h"

// The operations the suite adds to the toolkit's application object. After the mouse
// handler's activation, "miraboSendEvent:" has taken the place of "sendEvent:" and
// "flickwellNextEventMatchingMask:untilDate:inMode:dequeue:" that of
// "nextEventMatchingMask:untilDate:inMode:dequeue:"; sending the suite's names then reaches
// the host's own implementations.
//
// The dispatch compares mouse presses and modifier changes with the activation table and
// starts the matching action of MiraboMouseHandler; key presses with Command or Function,
// and presses of further mouse buttons, go to the shortcuts component first. Everything
// else reaches the host unchanged, exactly once.

// Adds the operations to the runtime class "Application". More calls have no effect.
void installMiraboApplicationAdditions();

// The operations for C++ callers, on the application object.
void miraboSendEvent(tk::Application& app, const tk::EventPtr& event);
tk::EventPtr flickwellNextEventMatchingMask(tk::Application& app, std::uint32_t mask,
                                            double untilDate, const std::string& mode,
                                            bool dequeue);
tk::Point miraboGestureStartPoint(const tk::Application& app);

// Whether the type is one of the mouse event types whose dequeued copy is kept.
bool miraboIsMouseEventType(int type);

// Whether an event type (0 to 27) is in a set of types given as bits, bit n for type n.
inline bool miraboEventTypeIn(std::uint32_t set, int type) {
    return type >= 0 && type <= 27 && ((set >> type) & 1u) != 0;
}

// Hands an event to the host's own "sendEvent:", bypassing the suite's dispatch once the
// mouse handler is active (the loops of its actions give back what they do not use).
void miraboHostSendEvent(const tk::EventPtr& event);
