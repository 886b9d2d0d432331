#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Value.h"

namespace tk {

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
    std::optional<Data> contentsAtPath(const std::string& path) const;
    // Atomic: temporary file in the same folder, then rename.
    bool createFile(const std::string& path, const Data& contents) const;
    bool removeItem(const std::string& path) const;  // a file or a whole folder
    bool copyItem(const std::string& from, const std::string& to) const;
    bool moveItem(const std::string& from, const std::string& to) const;
    std::vector<std::string> contentsOfDirectory(const std::string& path) const;
    bool isWritable(const std::string& path) const;
};

// The user's home folder: $HOME, else the password database.
std::string homeDirectory();
// Joins path components with one "/" between them; an empty component adds nothing.
std::string appendPathComponent(const std::string& base, const std::string& component);
std::string lastPathComponent(const std::string& path);
std::string deletingLastPathComponent(const std::string& path);

}  // namespace tk
