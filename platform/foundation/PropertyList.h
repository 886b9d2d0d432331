#pragma once

#include <optional>
#include <string>

#include "platform/runtime/Value.h"

namespace tk {

// Property lists in any form that libplist reads (XML and binary), written as XML 1.0.
// Reading answers nothing for a missing, unreadable, truncated or malformed file, and never
// reads past the data it was given. Structures nested deeper than a few hundred levels, or a
// binary file whose shared objects would expand into millions of values, count as malformed.
//
// Dates: XML keeps whole seconds (the format has no fraction); binary keeps microseconds.
std::optional<Value> propertyListFromData(const Data& data);
std::optional<Value> readPropertyList(const std::string& path);

// The XML 1.0 text of a value; nothing for a value that has no property-list form (nil,
// an object, a selector, anywhere inside it).
std::optional<std::string> xmlPropertyList(const Value& value);

enum class WriteMode { Atomically, InPlace };
// Writes the XML form. Atomically: to a new temporary file in the same folder, flushed,
// then renamed over the target, so that a reader (another process) sees the old file or
// the new one, never a part. Answers false on any failure and leaves the old file as it was.
bool writePropertyList(const Value& value, const std::string& path,
                       WriteMode mode = WriteMode::Atomically);

}  // namespace tk
