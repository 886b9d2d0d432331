#pragma once

#include <gdk/gdk.h>

namespace tk {

// GDK keyvals of keys that give no character, and the platform's function-key characters
// (U+F700 to U+F747) that stand for them in key events and key equivalents. One table serves
// both directions, so a key pressed, written into a menu as a key equivalent and made a GTK
// accelerator again is the same key: F1 to F35, the arrows, Home, End, the Page keys and the
// rest. Keypad twins (KP_Home) give the same character as their main key, which is the one a
// character turns back into.
//   functionKeyOfKeyval(GDK_KEY_F1) == U+F704; keyvalOfFunctionKey(U+F704) == GDK_KEY_F1
//   functionKeyOfKeyval(GDK_KEY_KP_Home) == U+F729; keyvalOfFunctionKey(U+F729) == GDK_KEY_Home
char32_t functionKeyOfKeyval(guint keyval);     // 0 for a key with a character of its own
guint keyvalOfFunctionKey(char32_t character);  // 0 for a character no key gives

}  // namespace tk
