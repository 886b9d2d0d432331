#pragma once

#include "platform/ui/Box.h"

namespace installer {

// The installer's group boxes sit on a translucent white panel: the box's rectangle is first
// covered with white at 60 % opacity over what lies beneath, then the box draws itself.
class MRHBox : public tk::Box {
    TK_OBJECT(MRHBox)
public:
    using tk::Box::Box;
    void drawRect(const tk::Rect& dirty) override;
};

}  // namespace installer
