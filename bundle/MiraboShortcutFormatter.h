#pragma once

#include <string>

#include "platform/ui/Formatter.h"

// The names of the platform's function-key characters: entry i names U+F700 + i, from the
// up arrow (U+F700) to the mode switch key (U+F747).
inline constexpr int MiraboSpecialKeyCount = 72;
extern const char* const miraboSpecialKeys[MiraboSpecialKeyCount];

// Shows a shortcut trigger (see MiraboShortcutTrigger) as the user reads it: the modifier
// symbols in the order Control ⌃, Option ⌥, Shift ⇧, Command ⌘, then the key's name.
//   "8s" -> "⌘S"; "8S" -> "⇧⌘S"; "F" U+F704 -> "⌃⌥⇧⌘F1"; "2m3" -> "⌥M3"; "0 " -> "Space"
// Shift is shown also for an upper-case letter whose code leaves it out, since the letter
// stands for it. Anything that is no trigger (not a string, fewer than two characters, a
// first character that is no upper-case hexadecimal digit) shows as "".
class MiraboShortcutFormatter : public tk::Formatter {
    TK_OBJECT(MiraboShortcutFormatter)
public:
    std::string stringForObjectValue(const tk::Value& value) override;
};
