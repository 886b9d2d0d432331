#pragma once

#include <gtk/gtk.h>

#include <bitset>
#include <cstdint>
#include <optional>

#include "platform/ui/Event.h"

namespace tk {

// Turns GDK input events into the toolkit's plain event values: types, modifier masks,
// button numbers and function-key characters with the platform's published numbers, and
// screen locations with y upward. It keeps the little state GDK does not carry: which buttons
// are down (for the dragged types), the click count, and which keys are down (for repeats).
class GtkEventTranslator {
public:
    GtkEventTranslator();

    // The toolkit event for a button, motion, key or scroll event; nothing for every other
    // event and for the few input events the toolkit has no name for (wheel buttons, keys
    // like Num Lock). screenHeight flips GDK's root coordinates.
    std::optional<EventData> translate(const GdkEvent* event, double screenHeight);

    // Forgets which keys are down, for a receiver that stops hearing the keyboard (its widget
    // lost the focus, or a grab such as a modal sheet's took the input): the releases of the
    // keys held then go elsewhere, and the next press of one of them is a fresh press, not a
    // repeat. Example: a key press that opens a sheet, its release at the sheet, then the
    // same key again -> not a repeat once this was called in between.
    void forgetKeysDown() { keysDown_.reset(); }

    // Whether a motion translates to MouseMoved (no button held, by GDK's state or by the
    // presses seen), answered without making the event.
    bool isMouseMoved(const GdkEventMotion& e) const;

    static std::uint32_t modifierFlags(guint state);
    // The toolkit button number of a GDK button (-1: none, such as the legacy wheel buttons).
    static int buttonNumber(guint gdkButton);
    // The characters of a key: text for printing keys, the control characters Return, Tab,
    // Escape and Delete, and private-use function-key characters; empty for none.
    static std::string characters(guint keyval, guint state);
    // The modifier mask a modifier key stands for; nullopt when the key is no modifier the
    // toolkit knows; 0 when it is a modifier without a mask of its own.
    static std::optional<std::uint32_t> modifierKeyMask(guint keyval);

private:
    std::optional<EventData> button(const GdkEventButton& e, double screenHeight);
    std::optional<EventData> motion(const GdkEventMotion& e, double screenHeight);
    std::optional<EventData> key(const GdkEventKey& e);
    std::optional<EventData> scroll(const GdkEventScroll& e, double screenHeight);

    std::uint32_t buttonsDown_ = 0;  // bit n: toolkit button n is down
    // One bit per hardware key code: a press and its release cost no allocation.
    std::bitset<65536> keysDown_;
    int clickButton_ = -1;
    guint32 clickTime_ = 0;
    double clickX_ = 0;
    double clickY_ = 0;
    int clickCount_ = 0;
    guint32 doubleClickTime_ = 400;
    int doubleClickDistance_ = 5;
};

}  // namespace tk
