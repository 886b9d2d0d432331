#include "platform/backends/gtk/GtkEventTranslator.h"

#include <cmath>
#include <cstdlib>

#include "platform/backends/gtk/GtkBackendPrivate.h"
#include "platform/backends/gtk/GtkFunctionKeys.h"

namespace tk {

namespace {

std::string utf8(gunichar c) {
    char buffer[8];
    int length = g_unichar_to_utf8(c, buffer);
    return std::string(buffer, static_cast<std::size_t>(length));
}

bool isKeypad(guint keyval) {
    return keyval >= GDK_KEY_KP_Space && keyval <= GDK_KEY_KP_9;
}

bool isArrow(char32_t c) {
    return c >= UpArrowFunctionKey && c <= RightArrowFunctionKey;
}

// Pointer buttons GDK reports in its state.
int buttonFromState(guint state) {
    if (state & GDK_BUTTON1_MASK) {
        return 0;
    }
    if (state & GDK_BUTTON3_MASK) {
        return 1;
    }
    if (state & GDK_BUTTON2_MASK) {
        return 2;
    }
    return -1;
}

}  // namespace

GtkEventTranslator::GtkEventTranslator() {
    if (GtkSettings* settings = gtk_settings_get_default()) {
        gint time = 0;
        gint distance = 0;
        g_object_get(settings, "gtk-double-click-time", &time, "gtk-double-click-distance",
                     &distance, nullptr);
        if (time > 0) {
            doubleClickTime_ = static_cast<guint32>(time);
        }
        if (distance > 0) {
            doubleClickDistance_ = distance;
        }
    }
}

std::uint32_t GtkEventTranslator::modifierFlags(guint state) {
    std::uint32_t flags = 0;
    if (state & GDK_SHIFT_MASK) {
        flags |= ShiftKeyMask;
    }
    if (state & GDK_CONTROL_MASK) {
        flags |= ControlKeyMask;
    }
    if (state & GDK_MOD1_MASK) {
        flags |= AlternateKeyMask;
    }
    if (state & (GDK_SUPER_MASK | GDK_MOD4_MASK)) {
        flags |= CommandKeyMask;
    }
    if (state & GDK_LOCK_MASK) {
        flags |= AlphaShiftKeyMask;
    }
    return flags;
}

int GtkEventTranslator::buttonNumber(guint gdkButton) {
    switch (gdkButton) {
        case 1:
            return 0;
        case 3:
            return 1;
        case 2:
            return 2;
        case 8:
            return 3;
        case 9:
            return 4;
        default:
            // 4 to 7 are the wheel's legacy buttons; above 9 come rare extra buttons, kept
            // after 8 and 9 and within the 32 bits of a button mask.
            if (gdkButton >= 10 && gdkButton <= 36) {
                return static_cast<int>(gdkButton) - 5;
            }
            return -1;
    }
}

std::optional<std::uint32_t> GtkEventTranslator::modifierKeyMask(guint keyval) {
    switch (keyval) {
        case GDK_KEY_Shift_L:
        case GDK_KEY_Shift_R:
            return ShiftKeyMask;
        case GDK_KEY_Control_L:
        case GDK_KEY_Control_R:
            return ControlKeyMask;
        case GDK_KEY_Alt_L:
        case GDK_KEY_Alt_R:
        case GDK_KEY_Meta_L:
        case GDK_KEY_Meta_R:
            return AlternateKeyMask;
        case GDK_KEY_Super_L:
        case GDK_KEY_Super_R:
        case GDK_KEY_Hyper_L:
        case GDK_KEY_Hyper_R:
            return CommandKeyMask;
        case GDK_KEY_Caps_Lock:
            return AlphaShiftKeyMask;
        default:
            return std::nullopt;
    }
}

std::string GtkEventTranslator::characters(guint keyval, guint state) {
    switch (keyval) {
        case GDK_KEY_Return:
        case GDK_KEY_ISO_Enter:
            return "\r";
        case GDK_KEY_KP_Enter:
            return "\x03";
        case GDK_KEY_Tab:
        case GDK_KEY_KP_Tab:
            return "\t";
        case GDK_KEY_ISO_Left_Tab:
            return "\x19";
        case GDK_KEY_BackSpace:
            return "\x7f";
        case GDK_KEY_Escape:
            return "\x1b";
        default:
            break;
    }
    if (char32_t f = functionKeyOfKeyval(keyval)) {
        return utf8(f);
    }
    gunichar c = gdk_keyval_to_unicode(keyval);
    if (c == 0) {
        return "";
    }
    // Control turns the letters and the few signs around them into control characters.
    if ((state & GDK_CONTROL_MASK) && c < 0x80) {
        gunichar upper = g_unichar_toupper(c);
        if (upper >= '@' && upper <= '_') {
            return std::string(1, static_cast<char>(upper & 0x1f));
        }
    }
    return utf8(c);
}

std::optional<EventData> GtkEventTranslator::translate(const GdkEvent* event, double screenHeight) {
    switch (event->type) {
        case GDK_BUTTON_PRESS:
        case GDK_BUTTON_RELEASE:
            return button(event->button, screenHeight);
        case GDK_MOTION_NOTIFY:
            return motion(event->motion, screenHeight);
        case GDK_KEY_PRESS:
        case GDK_KEY_RELEASE:
            return key(event->key);
        case GDK_SCROLL:
            return scroll(event->scroll, screenHeight);
        default:
            return std::nullopt;
    }
}

std::optional<EventData> GtkEventTranslator::button(const GdkEventButton& e, double screenHeight) {
    int number = buttonNumber(e.button);
    if (number < 0) {
        return std::nullopt;
    }
    bool down = e.type == GDK_BUTTON_PRESS;
    EventData d;
    if (number == 0) {
        d.type = down ? LeftMouseDown : LeftMouseUp;
    } else if (number == 1) {
        d.type = down ? RightMouseDown : RightMouseUp;
    } else {
        d.type = down ? OtherMouseDown : OtherMouseUp;
    }
    d.buttonNumber = number;
    d.location = Point{e.x_root, screenHeight - e.y_root};
    d.modifierFlags = modifierFlags(e.state);
    d.windowNumber = gtkWindowNumberOf(e.window);
    if (down) {
        buttonsDown_ |= 1u << number;
        bool near = std::abs(e.x_root - clickX_) <= doubleClickDistance_ &&
                    std::abs(e.y_root - clickY_) <= doubleClickDistance_;
        if (number == clickButton_ && near && e.time - clickTime_ <= doubleClickTime_) {
            ++clickCount_;
        } else {
            clickCount_ = 1;
        }
        clickButton_ = number;
        clickTime_ = e.time;
        clickX_ = e.x_root;
        clickY_ = e.y_root;
        d.clickCount = clickCount_;
    } else {
        buttonsDown_ &= ~(1u << number);
        d.clickCount = number == clickButton_ ? clickCount_ : 1;
    }
    return d;
}

bool GtkEventTranslator::isMouseMoved(const GdkEventMotion& e) const {
    return buttonsDown_ == 0 && buttonFromState(e.state) < 0;
}

std::optional<EventData> GtkEventTranslator::motion(const GdkEventMotion& e, double screenHeight) {
    EventData d;
    // A press may have happened before the backend was installed: GDK's state knows it.
    int fromState = buttonFromState(e.state);
    std::uint32_t down = buttonsDown_ | (fromState >= 0 ? 1u << fromState : 0u);
    if (down & 1u) {
        d.type = LeftMouseDragged;
    } else if (down & 2u) {
        d.type = RightMouseDragged;
        d.buttonNumber = 1;
    } else if (down != 0) {
        d.type = OtherMouseDragged;
        int n = 2;
        while (n < 32 && !(down & (1u << n))) {
            ++n;
        }
        d.buttonNumber = n;
    } else {
        d.type = MouseMoved;
    }
    d.location = Point{e.x_root, screenHeight - e.y_root};
    d.modifierFlags = modifierFlags(e.state);
    d.windowNumber = gtkWindowNumberOf(e.window);
    return d;
}

std::optional<EventData> GtkEventTranslator::key(const GdkEventKey& e) {
    bool press = e.type == GDK_KEY_PRESS;
    EventData d;
    d.windowNumber = gtkWindowNumberOf(e.window);
    d.keyCode = e.hardware_keycode;
    std::uint32_t before = modifierFlags(e.state);
    if (std::optional<std::uint32_t> mask = modifierKeyMask(e.keyval)) {
        // GDK's state is the one before the key; the toolkit reports the one after it.
        d.type = FlagsChanged;
        if (*mask == AlphaShiftKeyMask) {
            d.modifierFlags = press ? (before ^ AlphaShiftKeyMask) : before;
        } else {
            d.modifierFlags = press ? (before | *mask) : (before & ~*mask);
        }
        keysDown_[e.hardware_keycode] = press;
        return d;
    }
    if (e.is_modifier) {
        return std::nullopt;  // Num Lock, AltGr and the like: GTK's business alone
    }
    d.type = press ? KeyDown : KeyUp;
    d.characters = characters(e.keyval, e.state);
    d.charactersIgnoringModifiers = characters(e.keyval, e.state & ~GDK_CONTROL_MASK);
    std::uint32_t flags = before;
    if (!d.characters.empty()) {
        gunichar c = g_utf8_get_char(d.characters.c_str());
        if (c >= 0xF700 && c <= 0xF8FF) {
            flags |= FunctionKeyMask;
            if (isArrow(c)) {
                flags |= NumericPadKeyMask;
            }
        }
    }
    if (isKeypad(e.keyval)) {
        flags |= NumericPadKeyMask;
    }
    d.modifierFlags = flags;
    if (press) {
        d.isARepeat = keysDown_[e.hardware_keycode];
    }
    keysDown_[e.hardware_keycode] = press;
    return d;
}

std::optional<EventData> GtkEventTranslator::scroll(const GdkEventScroll& e, double screenHeight) {
    EventData d;
    d.type = ScrollWheel;
    d.location = Point{e.x_root, screenHeight - e.y_root};
    d.modifierFlags = modifierFlags(e.state);
    d.windowNumber = gtkWindowNumberOf(e.window);
    // Upward and leftward are positive, as on the platform whose numbers the suite uses.
    switch (e.direction) {
        case GDK_SCROLL_UP:
            d.deltaY = 1;
            break;
        case GDK_SCROLL_DOWN:
            d.deltaY = -1;
            break;
        case GDK_SCROLL_LEFT:
            d.deltaX = 1;
            break;
        case GDK_SCROLL_RIGHT:
            d.deltaX = -1;
            break;
        case GDK_SCROLL_SMOOTH:
            d.deltaX = -e.delta_x;
            d.deltaY = -e.delta_y;
            break;
    }
    return d;
}

}  // namespace tk
