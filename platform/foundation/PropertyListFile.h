#pragma once

#include <optional>
#include <string>

#include "platform/foundation/SafeWrite.h"
#include "platform/runtime/Value.h"

namespace tk {

// Replacing a property-list file without destroying what could not be read. The suite's
// settings files are shared by every application the user runs and may come from a newer
// version, a damaged disk or a hand edit: a file that is there but cannot be read as a
// property list with the expected root is moved aside ("<file>.unreadable-20261216-153000")
// before anything takes its place, and the log says where it went. Only regular files are
// replaced (SafeWrite.h).
//
//     ExistingPropertyList old = readForReplacing(path, Value::Type::Array);
//     Array list = old.contents ? old.contents->arrayValue() : Array{};
//     list.push_back(...);
//     replacePropertyList(old, Value(list));
struct ExistingPropertyList {
    std::string path;               // as the caller named it
    WriteTarget target;             // where the new file goes
    std::optional<Value> contents;  // the file's value, when readable and of the right root
    bool unreadable = false;        // a non-empty regular file that is not such a value
};

// Looks at the file a write to the path would replace, and reads it.
ExistingPropertyList readForReplacing(const std::string& path, Value::Type root);

// Writes the value as an XML property list in place of the file looked at, moving an
// unreadable one aside first. Answers false (and logs why) when the target is refused, the
// unreadable file cannot be moved, or the write fails; the old file is then untouched.
bool replacePropertyList(const ExistingPropertyList& existing, const Value& value);

}  // namespace tk
