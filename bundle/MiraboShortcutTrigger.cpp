#include "bundle/MiraboShortcutTrigger.h"

#include "platform/foundation/StringCase.h"
#include "platform/ui/Event.h"

namespace MiraboShortcutTrigger {

std::string encode(std::uint32_t modifierFlags, const std::string& key) {
    int bits = 0;
    if (modifierFlags & tk::ControlKeyMask) {
        bits |= ControlBit;
    }
    if (modifierFlags & tk::AlternateKeyMask) {
        bits |= OptionBit;
    }
    if ((modifierFlags & tk::ShiftKeyMask) && !tk::isUppercaseLetterString(key)) {
        bits |= ShiftBit;
    }
    if (modifierFlags & tk::CommandKeyMask) {
        bits |= CommandBit;
    }
    std::string trigger;
    trigger.reserve(key.size() + 1);
    trigger.push_back("0123456789ABCDEF"[bits]);
    trigger += key;
    return trigger;
}

std::string mouseKey(int buttonNumber) {
    return "m" + std::to_string(buttonNumber + 1);
}

int code(const std::string& trigger) {
    if (trigger.empty()) {
        return -1;
    }
    const char c = trigger[0];
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::uint32_t maskOfCode(int code) {
    std::uint32_t mask = 0;
    if (code < 0) {
        return mask;
    }
    if (code & ControlBit) {
        mask |= tk::ControlKeyMask;
    }
    if (code & OptionBit) {
        mask |= tk::AlternateKeyMask;
    }
    if (code & ShiftBit) {
        mask |= tk::ShiftKeyMask;
    }
    if (code & CommandBit) {
        mask |= tk::CommandKeyMask;
    }
    return mask;
}

Decoded decode(const std::string& trigger) {
    const int bits = code(trigger);
    if (bits < 0) {
        return {};
    }
    return Decoded{true, trigger.substr(1), maskOfCode(bits)};
}

bool isMouseTrigger(const std::string& trigger) {
    return trigger.size() > 2 && trigger[1] == 'm' && trigger[2] >= '0' && trigger[2] <= '9';
}

}  // namespace MiraboShortcutTrigger
