#include "platform/foundation/StringCase.h"

#include <glib.h>

namespace tk {

namespace {

bool isPlainAscii(const std::string& text) {
    for (unsigned char c : text) {
        if (c >= 0x80) {
            return false;
        }
    }
    return true;
}

template <char (*Map)(char), gchar* (*Utf8Map)(const gchar*, gssize)>
std::string mapCase(const std::string& text) {
    // Key strings are nearly always one ASCII character; they need no allocation in GLib.
    if (isPlainAscii(text)) {
        std::string result = text;
        for (char& c : result) {
            c = Map(c);
        }
        return result;
    }
    if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
        return text;
    }
    gchar* mapped = Utf8Map(text.data(), static_cast<gssize>(text.size()));
    std::string result = mapped ? mapped : text;
    g_free(mapped);
    return result;
}

char asciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::string uppercaseString(const std::string& text) {
    return mapCase<asciiUpper, g_utf8_strup>(text);
}

std::string lowercaseString(const std::string& text) {
    return mapCase<asciiLower, g_utf8_strdown>(text);
}

bool isUppercaseLetterString(const std::string& text) {
    if (text.size() == 1) {
        return text[0] >= 'A' && text[0] <= 'Z';
    }
    const std::string upper = uppercaseString(text);
    return upper == text && lowercaseString(text) != upper;
}

}  // namespace tk
