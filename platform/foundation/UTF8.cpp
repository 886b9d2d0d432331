#include "platform/foundation/UTF8.h"

namespace tk {

namespace {

constexpr std::string_view Replacement = "\xEF\xBF\xBD";

// The length of the well-formed sequence at the start of the text, or the negative length of
// its maximal ill-formed subpart (at least one byte).
int sequenceAt(std::string_view text) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(0);
    if (lead < 0x80) {
        return 1;
    }
    int length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;   // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;   // no overlong forms
        high = lead == 0xF4 ? 0x8F : 0xBF;  // nothing above U+10FFFF
    } else {
        return -1;
    }
    for (int i = 1; i < length; ++i) {
        if (static_cast<std::size_t>(i) >= text.size()) {
            return -i;
        }
        unsigned char b = byte(static_cast<std::size_t>(i));
        if (i == 1 ? (b < low || b > high) : (b < 0x80 || b > 0xBF)) {
            return -i;
        }
    }
    return length;
}

}  // namespace

bool isValidUTF8(std::string_view text) {
    while (!text.empty()) {
        int n = sequenceAt(text);
        if (n < 0) {
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::string validUTF8(std::string_view text) {
    if (isValidUTF8(text)) {
        return std::string(text);
    }
    std::string result;
    result.reserve(text.size() + 8);
    while (!text.empty()) {
        int n = sequenceAt(text);
        if (n > 0) {
            result.append(text.substr(0, static_cast<std::size_t>(n)));
        } else {
            result.append(Replacement);
            n = -n;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return result;
}

}  // namespace tk
