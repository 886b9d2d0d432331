#pragma once

#include <memory>

#include "platform/ui/Geometry.h"
#include "platform/ui/Window.h"

// The operation the suite adds to the toolkit's windows: which window the gesture start
// point lies in, as seen from a window. The gestures component asks the key window, and the
// application asks every window front to back, to find the window under a gesture.

// Adds "miraboCheckForHit" to the runtime class "Window". More calls have no effect.
void installMiraboWindowAdditions();

// The window itself when the gesture start point lies in its frame, else the first of its
// drawers whose frame holds the point, else null. The feedback window, which lies above
// everything, is never the window under a gesture.
std::shared_ptr<tk::Window> miraboCheckForHit(tk::Window& window);

// The mouse-in-rectangle rule of a y-upward screen: the left and top edges belong to the
// rectangle, the right and bottom ones do not.
bool miraboMouseInRect(tk::Point p, const tk::Rect& r);
