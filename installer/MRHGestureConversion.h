#pragma once

#include <optional>
#include <string>

#include "platform/runtime/Value.h"

namespace installer {

// The older gestures-only product kept one property list per application in its support
// folder, "<Application>.plist", whose "Gestures" array holds dictionaries with "Name" (the
// menu-item path), "Selector" and "Gesture". This system keeps per-application gesture
// definitions in "<Application>Gestures.plist" as an array of definitions with "Path",
// "Selector", "Trigger" and "isGlobal".

// The definition file an old file becomes: "Safari.plist" gives "SafariGestures.plist".
// Nothing for a name without ".plist" or with nothing before it, and nothing for
// "Mirabo.plist": its output would be "MiraboGestures.plist", the global file every
// application reads, which an old per-application file must never become.
std::optional<std::string> convertedFileName(const std::string& oldName);

// The definitions of an old file's root value, in order, none of them global; nothing when
// the root is not a dictionary or has no "Gestures" array. An element that is not a
// dictionary is skipped; a missing old key leaves its new key out.
std::optional<tk::Value> convertedDefinitions(const tk::Value& oldRoot);

}  // namespace installer
