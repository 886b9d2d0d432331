#pragma once

#include "platform/ui/Menu.h"

// The operation the suite adds to the toolkit's menus. After the mouse handler's
// activation, "miraboPerformActionForItemAtIndex:" has taken the place of
// "performActionForItemAtIndex:": every menu choice of the host passes it, so that an open
// gesture editor can take the choice for itself instead of having it performed.

// Adds the operation to the runtime class "Menu". More calls have no effect.
void installMiraboMenuAdditions();

// The operation for C++ callers, on the menu.
void miraboPerformActionForItemAtIndex(tk::Menu& menu, int index);
