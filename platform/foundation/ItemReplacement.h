#pragma once

#include <optional>
#include <string>

#include "platform/runtime/Value.h"

namespace tk {

// Putting files and folders in place so that nobody ever sees a half-made one: a new item
// is prepared under another name in the same folder and then renamed into place, which the
// file system does in one step. Applications that have a shared object of the old item
// loaded keep the old file (renaming never writes into it), and a failure before the
// rename leaves the old item exactly as it was.

// A new, empty folder "<folder>/<prefix>XXXXXX" only the owner can enter; nothing when it
// could not be made (the reason in *error).
std::optional<std::string> createTemporaryDirectory(const std::string& folder,
                                                    const std::string& prefix,
                                                    std::string* error = nullptr);

// Swaps the two items (files or folders) of one file system: afterwards each path names what
// the other named. Done in one step where the file system can (Linux's RENAME_EXCHANGE);
// otherwise by two renames through a third name, undone when the second fails, so that both
// paths are never empty at once for longer than between those renames.
bool exchangeItems(const std::string& first, const std::string& second,
                   std::string* error = nullptr);

// Renames the item to the path, replacing a file that is there (rename(2)); a folder there
// is replaced only when it is empty.
bool renameItemReplacing(const std::string& from, const std::string& to,
                         std::string* error = nullptr);

// Writes a new file atomically (a temporary file beside it, flushed, then renamed) but never
// replaces anything: when something exists at the path, or appears there meanwhile, nothing
// is written and the answer is false with the reason. Example: creating "Safari.plist"
// twice answers true, then false with "File exists".
bool createNewFile(const std::string& path, const Data& contents, std::string* error = nullptr);

}  // namespace tk
