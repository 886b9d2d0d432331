#include "platform/ui/Cursor.h"

#include <utility>

namespace tk {

TK_DEFINE_CLASS(Cursor, "Cursor", tk::Object)

Cursor::Cursor(std::shared_ptr<Image> image, Point hotSpot)
    : image_(std::move(image)), hotSpot_(hotSpot) {}

}  // namespace tk
