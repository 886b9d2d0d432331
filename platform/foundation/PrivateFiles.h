#pragma once

#include <optional>
#include <string>

namespace tk {

// Files that only this user may see, for texts that may hold secrets (a script with a
// password in it) while another process reads them.
//
// A private directory is made fresh (mkdtemp, mode 0700) under $XDG_RUNTIME_DIR when that is
// set to an absolute path (and usable), else under /tmp; nobody else can list it, plant a link in
// it or read from it. Example: makePrivateDirectory("mirabo-") -> "/run/user/1000/mirabo-Ab3xQz".
std::optional<std::string> makePrivateDirectory(const std::string& prefix);

// Creates the file with exactly these bytes and the mode, exclusively and without following a
// link: an existing file or link at the path makes it fail and is left as it was. A partly
// written file is removed. Answers whether the file was written.
bool createPrivateFile(const std::string& path, const std::string& contents, unsigned mode);

}  // namespace tk
