#pragma once

#include <optional>
#include <string>

namespace tk {

// The SHA-256 digest of a regular file's contents as 64 lower-case hexadecimal digits, or
// nothing when the path is not a regular file that can be read. Symbolic links are not
// followed. Example: an empty file gives "e3b0c442...b855".
std::optional<std::string> sha256OfFile(const std::string& path);

}  // namespace tk
