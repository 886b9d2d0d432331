#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/runtime/Value.h"

namespace tk {

// Property lists in any form that libplist reads (XML and binary), written as XML 1.0.
//
// Every property list from outside the process (the suite's settings files, a bundle's
// Info.plist, the downloaded version file) is read here, and nothing here can crash, hang
// or exhaust the host whatever the file holds: only regular files are opened, never
// blocking; files above kMaxPropertyListBytes are refused unread; and the raw bytes pass
// structural checks (PropertyListCheck.h) before libplist sees them. A list that fails is
// answered as nothing, with one log line naming the path and why; never fatal.
//
// Dates: XML keeps whole seconds (the format has no fraction); binary keeps microseconds.

// Our largest files (a global list of a hundred thousand definitions) stay well below this.
inline constexpr std::size_t kMaxPropertyListBytes = 64 * 1024 * 1024;

// Why a read gave no value, for callers that treat the cases differently (a damaged file
// is kept aside before anything is written in its place; a missing one is simply new).
enum class ReadStatus {
    Ok,
    Missing,     // nothing at the path (or a parent is not a folder)
    NotRegular,  // a folder, pipe, socket or device, or a link to one: never opened
    Unreadable,  // a regular file that could not be opened or read (permissions, I/O)
    Damaged,     // a regular file that is not a sound property list, or too large
};

struct PropertyListRead {
    ReadStatus status = ReadStatus::Damaged;
    std::optional<Value> value;  // present exactly when status is Ok
    // Why there is no value: "a string holds U+0000 ...". When Ok, empty, or what was
    // mended while reading ("ill-formed UTF-8 read as U+FFFD").
    std::string reason;
};

// The value of the property list at path, and why there is none. Logs one line for every
// failure but Missing:
//   readPropertyListFile("/dir/fifo") == {NotRegular, nothing, "not a regular file"}
PropertyListRead readPropertyListFile(const std::string& path);
// The same checks for bytes already in memory (a download); status Ok or Damaged, no log.
PropertyListRead propertyListFromDataWithStatus(const Data& data);

// Short forms answering only the value.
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
