#pragma once

#include <optional>
#include <string>

#include "platform/runtime/Value.h"

namespace installer {

// A bundle's version V is a 32-bit integer: bits 16-23 the major version, 8-15 the minor,
// 0-7 the stage (255 a release, below 65 an alpha, 65-128 a beta, 129-254 a release
// candidate) whose low six bits number the alpha, beta or candidate. 66815 (0x0104FF) is
// 1.04; 66882 (0x010542) is 1.05 beta 2.

// The text the installer shows: "Version 1.04", "Version 1.05 Beta 2", "Version 1.04 RC 1".
// The words come through `localize` (identity by default).
std::string versionText(int version);
std::string versionText(int version, std::string (*localize)(const std::string&));

// The integer value of CFBundleShortVersionString as the platform reads it: a number's
// value, or a string's leading integer ("66815" and " 66815abc" give 66815, "1.04" gives 1,
// "abc" gives 0), clamped to 32 bits. Nothing for any other value.
std::optional<int> versionValue(const tk::Value& value);

}  // namespace installer
