/*
 * Wraps plain input values in an event object, numbers it and finds its window on demand. The
 * event holds only a window number, looked up again at each call, so window() and
 * locationInWindow() can answer differently over the event's life.
 */
#include "platform/ui/Event.h"

#include "platform/ui/Window.h"

namespace tk {

TK_DEFINE_CLASS(Event, "Event", Object)

namespace {
std::int64_t gLastEventNumber = 0;
}  // namespace

Event::Event(EventData data) : d_(std::move(data)) {
    // A copy arrives with its original's number and keeps it; only zero draws from the counter,
    // whose first number is 1.
    if (d_.eventNumber == 0) {
        d_.eventNumber = ++gLastEventNumber;
    }
}

std::shared_ptr<Event> Event::keyEventWithType(int type, Point location,
                                               std::uint32_t modifierFlags, double timestamp,
                                               int windowNumber, const void* /*context*/,
                                               const std::string& characters,
                                               const std::string& charactersIgnoringModifiers,
                                               bool isARepeat, unsigned keyCode) {
    EventData d;
    d.type = type;
    d.location = location;
    d.modifierFlags = modifierFlags;
    d.timestamp = timestamp;
    d.windowNumber = windowNumber;
    d.characters = characters;
    d.charactersIgnoringModifiers = charactersIgnoringModifiers;
    d.isARepeat = isARepeat;
    d.keyCode = keyCode;
    d.synthetic = true;
    // The event number is still zero here, so the constructor assigns the next one.
    return create(std::move(d));
}

std::shared_ptr<Window> Event::window() const {
    return d_.windowNumber ? Window::windowWithNumber(d_.windowNumber) : nullptr;
}

Point Event::locationInWindow() const {
    auto w = window();
    // When the number no longer finds a window, the screen point comes back unconverted.
    return w ? w->convertScreenToBase(d_.location) : d_.location;
}

std::string Event::description() const {
    return "<Event type=" + std::to_string(d_.type) + " at (" + std::to_string(d_.location.x) +
           ", " + std::to_string(d_.location.y) + ") flags=" + std::to_string(d_.modifierFlags) +
           " window=" + std::to_string(d_.windowNumber) + ">";
}

}  // namespace tk
