#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/runtime/Object.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/NativeEvent.h"

namespace tk {

// Event types, with the platform's published numbers so that bit sets over them
// (1 << type) keep their meaning.
enum EventType : int {
    LeftMouseDown = 1,
    LeftMouseUp = 2,
    RightMouseDown = 3,
    RightMouseUp = 4,
    MouseMoved = 5,
    LeftMouseDragged = 6,
    RightMouseDragged = 7,
    MouseEntered = 8,
    MouseExited = 9,
    KeyDown = 10,
    KeyUp = 11,
    FlagsChanged = 12,
    AppKitDefined = 13,
    SystemDefined = 14,
    ApplicationDefined = 15,
    Periodic = 16,
    CursorUpdate = 17,
    ScrollWheel = 22,
    OtherMouseDown = 25,
    OtherMouseUp = 26,
    OtherMouseDragged = 27,
};

constexpr std::uint32_t eventMaskFromType(int type) {
    return 1u << type;
}
constexpr std::uint32_t AnyEventMask = 0xffffffffu;

// Pointer events: button presses and releases, movement, drags and the scroll wheel.
constexpr bool isPointerEventType(int type) {
    switch (type) {
        case LeftMouseDown:
        case LeftMouseUp:
        case RightMouseDown:
        case RightMouseUp:
        case OtherMouseDown:
        case OtherMouseUp:
        case MouseMoved:
        case LeftMouseDragged:
        case RightMouseDragged:
        case OtherMouseDragged:
        case ScrollWheel:
            return true;
        default:
            return false;
    }
}

// Modifier flags.
enum ModifierFlags : std::uint32_t {
    AlphaShiftKeyMask = 1u << 16,
    ShiftKeyMask = 1u << 17,
    ControlKeyMask = 1u << 18,
    AlternateKeyMask = 1u << 19,
    CommandKeyMask = 1u << 20,
    NumericPadKeyMask = 1u << 21,
    HelpKeyMask = 1u << 22,
    FunctionKeyMask = 1u << 23,
    DeviceIndependentModifierFlagsMask = 0xffff0000u,
};

// Function-key characters of key events (private-use code points).
enum FunctionKey : char32_t {
    UpArrowFunctionKey = 0xF700,
    DownArrowFunctionKey = 0xF701,
    LeftArrowFunctionKey = 0xF702,
    RightArrowFunctionKey = 0xF703,
    F1FunctionKey = 0xF704,
    // F2 .. F35 follow F1 in order.
    InsertFunctionKey = 0xF727,
    DeleteFunctionKey = 0xF728,
    HomeFunctionKey = 0xF729,
    BeginFunctionKey = 0xF72A,
    EndFunctionKey = 0xF72B,
    PageUpFunctionKey = 0xF72C,
    PageDownFunctionKey = 0xF72D,
    PrintScreenFunctionKey = 0xF72E,
    ScrollLockFunctionKey = 0xF72F,
    PauseFunctionKey = 0xF730,
    SysReqFunctionKey = 0xF731,
    BreakFunctionKey = 0xF732,
    ResetFunctionKey = 0xF733,
    StopFunctionKey = 0xF734,
    MenuFunctionKey = 0xF735,
    UserFunctionKey = 0xF736,
    SystemFunctionKey = 0xF737,
    PrintFunctionKey = 0xF738,
    ClearLineFunctionKey = 0xF739,
    ClearDisplayFunctionKey = 0xF73A,
    InsertLineFunctionKey = 0xF73B,
    DeleteLineFunctionKey = 0xF73C,
    InsertCharFunctionKey = 0xF73D,
    DeleteCharFunctionKey = 0xF73E,
    PrevFunctionKey = 0xF73F,
    NextFunctionKey = 0xF740,
    SelectFunctionKey = 0xF741,
    ExecuteFunctionKey = 0xF742,
    UndoFunctionKey = 0xF743,
    RedoFunctionKey = 0xF744,
    FindFunctionKey = 0xF745,
    HelpFunctionKey = 0xF746,
    ModeSwitchFunctionKey = 0xF747,
};

class Window;

// The plain values with which either backend hands input to the application: the one
// entry point for all input.
struct EventData {
    int type = 0;
    Point location;  // screen coordinates, y upward
    std::uint32_t modifierFlags = 0;
    double timestamp = 0;  // seconds on the backend's clock
    int windowNumber = 0;  // 0: no window
    int buttonNumber = 0;  // 0 left, 1 right, 2 middle, 3 and up: extra buttons
    int clickCount = 0;
    std::string characters;  // UTF-8
    std::string charactersIgnoringModifiers;
    unsigned keyCode = 0;
    bool isARepeat = false;
    double deltaX = 0;
    double deltaY = 0;
    double deltaZ = 0;
    // The backend's own event behind this one, if any, shared with the event's copies; lent
    // by the backend's handler and copied only if the event outlives it (NativeEvent.h).
    NativeEventPtr native;
    // Set on events the suite made itself, so that the backend never takes them as input.
    bool synthetic = false;
    // Numbers events in the order they were made; a copy keeps the number of its original.
    // Zero asks for the next number.
    std::int64_t eventNumber = 0;
};

// An immutable input event.
class Event : public Object {
    TK_OBJECT(Event)
public:
    explicit Event(EventData data);
    static std::shared_ptr<Event> create(EventData data) { return make<Event>(std::move(data)); }
    // The platform's key-event constructor ("keyEventWithType:location:modifierFlags:
    // timestamp:windowNumber:context:characters:charactersIgnoringModifiers:isARepeat:
    // keyCode:"). The event is marked as made by the suite: dispatched through sendEvent:,
    // it reaches the key window (window number 0) as text, never as input from the device.
    // Example: keyEventWithType(KeyDown, {}, 0, 0, 0, nullptr, "héllo", "héllo", false, 0).
    static std::shared_ptr<Event> keyEventWithType(int type, Point location,
                                                   std::uint32_t modifierFlags, double timestamp,
                                                   int windowNumber, const void* context,
                                                   const std::string& characters,
                                                   const std::string& charactersIgnoringModifiers,
                                                   bool isARepeat, unsigned keyCode);
    // A new event with the same values and event number.
    std::shared_ptr<Event> copy() const { return create(d_); }

    int type() const { return d_.type; }
    std::uint32_t modifierFlags() const { return d_.modifierFlags; }
    double timestamp() const { return d_.timestamp; }
    int windowNumber() const { return d_.windowNumber; }
    // The window the event belongs to, if it still exists.
    std::shared_ptr<Window> window() const;
    Point screenLocation() const { return d_.location; }
    // Relative to the lower left of the event's window; the screen location without one.
    Point locationInWindow() const;
    int buttonNumber() const { return d_.buttonNumber; }
    int clickCount() const { return d_.clickCount; }
    const std::string& characters() const { return d_.characters; }
    const std::string& charactersIgnoringModifiers() const {
        return d_.charactersIgnoringModifiers;
    }
    unsigned keyCode() const { return d_.keyCode; }
    bool isARepeat() const { return d_.isARepeat; }
    double deltaX() const { return d_.deltaX; }
    double deltaY() const { return d_.deltaY; }
    double deltaZ() const { return d_.deltaZ; }
    bool isSynthetic() const { return d_.synthetic; }
    std::int64_t eventNumber() const { return d_.eventNumber; }
    const NativeEventPtr& native() const { return d_.native; }
    const EventData& data() const { return d_; }
    // Turns an event the suite made into a scroll-wheel event with these deltas (in lines,
    // positive toward the start of the document). The one change an event allows, and only
    // on an event nobody else has seen yet.
    void setScrollWheelDeltas(double deltaX, double deltaY) {
        d_.type = ScrollWheel;
        d_.deltaX = deltaX;
        d_.deltaY = deltaY;
        d_.deltaZ = 0;
    }

    bool isMouseDown() const {
        return d_.type == LeftMouseDown || d_.type == RightMouseDown || d_.type == OtherMouseDown;
    }
    std::string description() const override;

private:
    EventData d_;
};

using EventPtr = std::shared_ptr<Event>;

}  // namespace tk
