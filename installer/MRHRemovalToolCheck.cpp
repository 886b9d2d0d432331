#include "installer/MRHRemovalToolCheck.h"

#include <sys/stat.h>

#include "platform/foundation/FileDigest.h"
#include "platform/foundation/FileManager.h"

namespace installer {

namespace {

bool refuse(std::string* why, const std::string& reason) {
    if (why) {
        *why = reason;
    }
    return false;
}

// A folder everyone may write to is still safe above the tool when it is root's and sticky
// (/tmp): there nobody but root can rename or remove root's entries.
bool onlyRootWrites(const struct stat& st) {
    if (st.st_uid != 0) {
        return false;
    }
    bool stickyFolder = S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) != 0;
    return stickyFolder || (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

bool removalToolIsTrusted(const std::string& path, const std::string& expectedDigest,
                          std::string* why) {
    if (path.empty() || path[0] != '/') {
        return refuse(why, "'" + path + "' is not an absolute path");
    }
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return refuse(why, "'" + path + "' is not a regular file");
    }
    for (std::string p = path;; p = tk::deletingLastPathComponent(p)) {
        if (::lstat(p.c_str(), &st) != 0 || !onlyRootWrites(st)) {
            return refuse(why, "'" + p + "' may be changed by someone other than root");
        }
        if (p == "/") {
            break;
        }
    }
    std::optional<std::string> digest = tk::sha256OfFile(path);
    if (!digest || expectedDigest.empty() || *digest != expectedDigest) {
        return refuse(why, "'" + path + "' is not the removal tool this installer was built with");
    }
    return true;
}

}  // namespace installer
