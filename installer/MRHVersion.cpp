#include "installer/MRHVersion.h"

#include <cctype>
#include <climits>
#include <cstdio>

namespace installer {

namespace {
std::string same(const std::string& text) {
    return text;
}
}  // namespace

std::string versionText(int version) {
    return versionText(version, &same);
}

std::string versionText(int version, std::string (*localize)(const std::string&)) {
    unsigned v = static_cast<unsigned>(version);
    unsigned major = (v >> 16) & 0xFF;
    unsigned minor = (v >> 8) & 0xFF;
    unsigned stage = v & 0xFF;
    char text[64];
    if (stage == 255) {
        std::snprintf(text, sizeof text, "%u.%02u", major, minor);
        return localize("Version") + " " + text;
    }
    const char* word = stage < 65 ? "Alpha" : stage <= 128 ? "Beta" : "RC";
    std::snprintf(text, sizeof text, "%u.%02u", major, minor);
    return localize("Version") + " " + text + " " + localize(word) + " " +
           std::to_string(stage & 63);
}

std::optional<int> versionValue(const tk::Value& value) {
    if (value.isNumber()) {
        long long n = value.intValue();
        return static_cast<int>(n < INT_MIN ? INT_MIN : n > INT_MAX ? INT_MAX : n);
    }
    if (!value.isString()) {
        return std::nullopt;
    }
    const std::string& s = value.stringValue();
    std::size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) {
        ++i;
    }
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
        negative = s[i] == '-';
        ++i;
    }
    long long n = 0;
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) {
        n = n * 10 + (s[i] - '0');
        if (n > static_cast<long long>(INT_MAX) + 1) {
            n = static_cast<long long>(INT_MAX) + 1;
        }
    }
    n = negative ? -n : n;
    return static_cast<int>(n < INT_MIN ? INT_MIN : n > INT_MAX ? INT_MAX : n);
}

}  // namespace installer
