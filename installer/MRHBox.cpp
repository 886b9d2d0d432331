#include "installer/MRHBox.h"

#include "platform/ui/BezierPath.h"
#include "platform/ui/Color.h"

namespace installer {

TK_DEFINE_CLASS(MRHBox, "MRHBox", tk::Box)

void MRHBox::drawRect(const tk::Rect& dirty) {
    // A path fill composites over what is there (a rectangle fill would replace it).
    tk::Color::colorWithCalibratedRed(1.0, 1.0, 1.0, 0.6).set();
    auto path = tk::BezierPath::bezierPath();
    path->moveToPoint({dirty.origin.x, dirty.origin.y});
    path->lineToPoint({dirty.origin.x + dirty.size.width, dirty.origin.y});
    path->lineToPoint({dirty.origin.x + dirty.size.width, dirty.origin.y + dirty.size.height});
    path->lineToPoint({dirty.origin.x, dirty.origin.y + dirty.size.height});
    path->fill();
    tk::Box::drawRect(dirty);
}

}  // namespace installer
