#include "bundle/MiraboShortcutFormatter.h"

#include "bundle/MiraboShortcutTrigger.h"
#include "platform/foundation/StringCase.h"

TK_DEFINE_CLASS(MiraboShortcutFormatter, "MiraboShortcutFormatter", tk::Formatter)

const char* const miraboSpecialKeys[MiraboSpecialKeyCount] = {
    "Up",
    "Down",
    "Left",
    "Right",
    "F1",
    "F2",
    "F3",
    "F4",
    "F5",
    "F6",
    "F7",
    "F8",
    "F9",
    "F10",
    "F11",
    "F12",
    "F13",
    "F14",
    "F15",
    "F16",
    "F17",
    "F18",
    "F19",
    "F20",
    "F21",
    "F22",
    "F23",
    "F24",
    "F25",
    "F26",
    "F27",
    "F28",
    "F29",
    "F30",
    "F31",
    "F32",
    "F33",
    "F34",
    "F35",
    "Ins",
    "Del",
    "Home",
    "Begin",
    "End",
    "Page Up",
    "Page Down",
    "Print Screen",
    "Scroll Lock",
    "Pause",
    "SysReq",
    "Break",
    "Reset",
    "Stop",
    "Menu",
    "User",
    "System",
    "Print",
    "Clear Line",
    "Clear Display",
    "Insert Line",
    "Delete Line",
    "Insert Char",
    "Delete Char",
    "Prev",
    "Next",
    "Select",
    "Execute",
    "Undo",
    "Redo",
    "Find",
    "Help",
    "Mode Switch",
};

namespace {

// The first code point of UTF-8 text and its length in bytes; {0, 0} for "" or a broken
// sequence.
std::pair<char32_t, std::size_t> firstCharacter(const std::string& text) {
    if (text.empty()) {
        return {0, 0};
    }
    const auto b0 = static_cast<unsigned char>(text[0]);
    std::size_t length = b0 < 0x80           ? 1
                         : (b0 >> 5) == 0x6  ? 2
                         : (b0 >> 4) == 0xE  ? 3
                         : (b0 >> 3) == 0x1E ? 4
                                             : 0;
    if (length == 0 || length > text.size()) {
        return {0, 0};
    }
    char32_t c = length == 1 ? b0 : (b0 & (0x7F >> length));
    for (std::size_t i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if ((b & 0xC0) != 0x80) {
            return {0, 0};
        }
        c = (c << 6) | (b & 0x3F);
    }
    return {c, length};
}

const char* namedKey(char32_t c) {
    switch (c) {
        case 3:
            return "Enter";
        case 9:
            return "Tab";
        case 13:
            return "Return";
        case 27:
            return "Esc";
        case 32:
            return "Space";
        case 127:
            return "Delete";
        default:
            break;
    }
    if (c >= 0xF700 && c < 0xF700 + MiraboSpecialKeyCount) {
        return miraboSpecialKeys[c - 0xF700];
    }
    return nullptr;
}

}  // namespace

std::string MiraboShortcutFormatter::stringForObjectValue(const tk::Value& value) {
    if (!value.isString()) {
        return "";
    }
    const std::string& trigger = value.stringValue();
    const int code = MiraboShortcutTrigger::code(trigger);
    // The code is one byte, so a second character is anything after it.
    if (code < 0 || trigger.size() < 2) {
        return "";
    }
    const std::string key = trigger.substr(1);
    std::string text;
    if (code & MiraboShortcutTrigger::ControlBit) {
        text += "\u2303";
    }
    if (code & MiraboShortcutTrigger::OptionBit) {
        text += "\u2325";
    }
    if ((code & MiraboShortcutTrigger::ShiftBit) || tk::isUppercaseLetterString(key)) {
        text += "\u21E7";
    }
    if (code & MiraboShortcutTrigger::CommandBit) {
        text += "\u2318";
    }
    if (const char* name = namedKey(firstCharacter(key).first)) {
        return text + name;
    }
    return text + tk::uppercaseString(key);
}
