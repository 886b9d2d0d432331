#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Value.h"

namespace tk {

// Whether a status query looks at a symbolic link itself or at the file it points to.
enum class SymbolicLinks { Traverse, DoNotTraverse };

// File-system operations the suite needs. Failures are results, never exceptions.
class FileManager {
public:
    static FileManager& defaultManager();

    bool fileExists(const std::string& path) const;
    bool fileExists(const std::string& path, bool* isDirectory) const;
    // Creates one folder with default attributes; false if it could not be created.
    bool createDirectory(const std::string& path) const;
    bool createDirectories(const std::string& path) const;  // with missing parents
    // The modification date, or nothing for a missing or unreadable path. One status
    // query, no reading.
    std::optional<Date> modificationDate(const std::string& path) const;
    std::optional<Date> modificationDate(const std::string& path, SymbolicLinks links) const;
    // The contents of a regular file; nothing for a missing or unreadable path, a folder, a
    // device or a pipe, and (second form) for a file longer than maxLength bytes.
    std::optional<Data> contentsAtPath(const std::string& path) const;
    std::optional<Data> contentsAtPath(const std::string& path, std::size_t maxLength) const;
    // Atomic: temporary file in the same folder, flushed, then renamed over the target, so a
    // reader sees the old contents or the new, never a part. A symbolic link at the path is
    // kept and the file it points to is replaced, provided that is a regular file of the
    // user's; anything but a regular file (or such a link) is refused and logged. The owner
    // can always read and write the result. On failure the old file stays as it was. The
    // rules are those of SafeWrite.h.
    bool createFile(const std::string& path, const Data& contents) const;
    bool removeItem(const std::string& path) const;  // a file or a whole folder
    // Copying and moving fail when the destination exists. A folder is copied with its
    // contents; symbolic links are copied as links.
    bool copyItem(const std::string& from, const std::string& to) const;
    bool moveItem(const std::string& from, const std::string& to) const;
    // The names in a folder (without "." and ".."), sorted; empty when it cannot be read.
    std::vector<std::string> contentsOfDirectory(const std::string& path) const;
    bool isWritable(const std::string& path) const;
};

// The user's home folder: $HOME, else the password database.
std::string homeDirectory();
// Joins path components with one "/" between them; an empty component adds nothing.
// Slashes at the end of base and at either end of the component do not double up:
// ("/tmp/", "/a/") gives "/tmp/a", ("", "a") gives "a", ("/", "a") gives "/a".
std::string appendPathComponent(const std::string& base, const std::string& component);
// "/tmp/a.plist" gives "a.plist", "/tmp/lock/" gives "lock", "/" gives "/", "" gives "".
std::string lastPathComponent(const std::string& path);
// "/tmp/a.plist" gives "/tmp", "/tmp/" gives "/", "a.plist" gives "", "/" gives "/".
std::string deletingLastPathComponent(const std::string& path);

}  // namespace tk
