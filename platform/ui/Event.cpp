#include "platform/ui/Event.h"

#include "platform/ui/Window.h"

namespace tk {

TK_DEFINE_CLASS(Event, "Event", Object)

std::shared_ptr<Window> Event::window() const {
    return d_.windowNumber ? Window::windowWithNumber(d_.windowNumber) : nullptr;
}

Point Event::locationInWindow() const {
    auto w = window();
    return w ? w->convertScreenToBase(d_.location) : d_.location;
}

std::string Event::description() const {
    return "<Event type=" + std::to_string(d_.type) + " at (" + std::to_string(d_.location.x) +
           ", " + std::to_string(d_.location.y) + ") flags=" + std::to_string(d_.modifierFlags) +
           " window=" + std::to_string(d_.windowNumber) + ">";
}

}  // namespace tk
