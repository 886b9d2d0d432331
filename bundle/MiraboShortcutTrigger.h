#pragma once

#include <cstdint>
#include <string>

// The encoding of shortcut triggers. A trigger is one upper-case hexadecimal digit, the
// modifier code, followed by the key string:
//
//   code bits  1 Control, 2 Option, 4 Shift, 8 Command
//   key string the characters the key gives with every modifier but Shift ignored, or, for
//              a mouse shortcut, "m" and the button number plus 1 ("m3" for button 2)
//
// Shift is left out of the code when the key string is an upper-case letter: the letter
// already says it. So Command-S is "8s", Command-Shift-S "8S", Option with the middle
// button "2m3", and Control-Option-Shift-Command-F1 "F" followed by U+F704.
//
// A trigger whose first character is not an upper-case hexadecimal digit (a hand-edited or
// foreign file) is treated as empty: it names no shortcut at all, instead of decoding to
// some arbitrary modifier mask.
namespace MiraboShortcutTrigger {

// The code bits.
enum : int { ControlBit = 1, OptionBit = 2, ShiftBit = 4, CommandBit = 8 };

// The trigger for a key string and the platform's modifier flags (other flags are ignored).
//   encode(CommandKeyMask, "s") == "8s"; encode(CommandKeyMask | ShiftKeyMask, "S") == "8S"
std::string encode(std::uint32_t modifierFlags, const std::string& key);
// The key string of a press of a further mouse button: mouseKey(2) == "m3".
std::string mouseKey(int buttonNumber);

// The modifier code of a trigger, or -1 when its first character is not an upper-case
// hexadecimal digit (including the empty trigger).
int code(const std::string& trigger);
// The platform modifier mask of a code: the OR of the masks of its bits.
std::uint32_t maskOfCode(int code);

// A decoded trigger. Not valid: an empty or malformed trigger, which writes nothing.
struct Decoded {
    bool valid = false;
    std::string key;
    std::uint32_t mask = 0;
};
//   decode("8s") == {true, "s", CommandKeyMask}; decode("8") == {true, "", CommandKeyMask}
//   decode("x1") == {false, "", 0}
Decoded decode(const std::string& trigger);

// More than two characters, the second "m", the third a decimal digit: "2m3", "0m9".
bool isMouseTrigger(const std::string& trigger);

}  // namespace MiraboShortcutTrigger
