#pragma once

#include <string>

namespace installer {

// Whether the removal tool may be run as root: it must be a regular file (not a link) whose
// SHA-256 digest is the one fixed when the installer was built, and the file and every folder
// above it must belong to root and be writable by nobody else. Then only root could have put
// the file there or could swap it before pkexec runs it, so the file checked is the file run.
// Answers false with the reason in *why.
bool removalToolIsTrusted(const std::string& path, const std::string& expectedDigest,
                          std::string* why);

}  // namespace installer
