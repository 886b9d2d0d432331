/*
 * Defines the class entry of DraggingInfo, with Object as parent.
 */
#include "platform/ui/DraggingInfo.h"

namespace tk {

TK_DEFINE_CLASS(DraggingInfo, "DraggingInfo", Object)

}  // namespace tk
