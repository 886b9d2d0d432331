/*
 * Hands a colour to the current graphics context, if there is one.
 */
#include "platform/ui/Color.h"

#include "platform/ui/GraphicsContext.h"

namespace tk {

void Color::set() const {
    if (GraphicsContext* context = GraphicsContext::current()) {
        context->setColor(*this);
    }
}

}  // namespace tk
