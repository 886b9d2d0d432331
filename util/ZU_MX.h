#pragma once

#include "platform/runtime/Object.h"

// Exchanges the implementations of two operations of a class at run time. Afterwards
// sending the first name runs what the second had, and the second runs what the first had,
// for every object of the class (made before or after) and of subclasses that do not
// implement the name themselves. A second exchange of the same pair restores both.
//
// The exchange builds one two-entry method list, removes the two methods from the class
// and adds the list, with the implementations swapped, ahead of the class's lists. The
// list is handed to the class for good. If either operation is missing, nothing changes.
//
// The same operations are reachable as class messages "_XIM2:with:" and "_XCM2:with:" of
// every class once install() has run.
struct ZU_MX {
    // Two instance operations of cls. Answers cls.
    static tk::Class* XIM2(tk::Class* cls, tk::Sel first, tk::Sel second);
    // Two class operations of cls. Answers cls.
    static tk::Class* XCM2(tk::Class* cls, tk::Sel first, tk::Sel second);
    static void install();
};
