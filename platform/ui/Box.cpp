#include "platform/ui/Box.h"

namespace tk {

TK_DEFINE_CLASS(Box, "Box", ContainerView)

}  // namespace tk
