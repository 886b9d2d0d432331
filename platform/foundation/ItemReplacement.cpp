/*
 * Puts items in place by renaming, so that a path changes in one step where the file system
 * supports it. createNewFile prepares a temporary file beside the target and publishes it without
 * replacing; exchangeItems swaps two paths, with a fallback of three renames. Failures go through
 * fail, which fills the optional reason and answers false.
 */
#include "platform/foundation/ItemReplacement.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/SafeWrite.h"

namespace tk {

namespace {

bool fail(std::string* error, const std::string& reason) {
    if (error) {
        *error = reason;
    }
    return false;
}

// Must come directly after the failing call, before another call can change errno.
bool failWithErrno(std::string* error) {
    return fail(error, std::strerror(errno));
}

// The six X are overwritten in place by mkdtemp or mkostemp, so callers keep the string as the
// real name. An empty folder becomes ".", giving for example "./new-XXXXXX".
std::string templateIn(const std::string& folder, const std::string& prefix) {
    return appendPathComponent(folder.empty() ? std::string(".") : folder, prefix + "XXXXXX");
}

}  // namespace

std::optional<std::string> createTemporaryDirectory(const std::string& folder,
                                                    const std::string& prefix, std::string* error) {
    std::string path = templateIn(folder, prefix);
    if (!::mkdtemp(path.data())) {
        failWithErrno(error);
        return std::nullopt;
    }
    return path;
}

bool exchangeItems(const std::string& first, const std::string& second, std::string* error) {
    if (::renameat2(AT_FDCWD, first.c_str(), AT_FDCWD, second.c_str(), RENAME_EXCHANGE) == 0) {
        return true;
    }
    // These codes mean the exchange is not supported; others, such as a missing item, would fail
    // the renames too.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
        return failWithErrno(error);
    }
    // No exchange on this file system: first goes aside, second takes its place, and the
    // first comes to second's place; every step that fails puts back what moved before it.
    std::string aside = first + ".exchange-" + std::to_string(::getpid());
    if (::rename(first.c_str(), aside.c_str()) != 0) {
        return failWithErrno(error);
    }
    if (::rename(second.c_str(), first.c_str()) != 0) {
        // Saved first, because the renames that put things back may overwrite errno.
        int code = errno;
        ::rename(aside.c_str(), first.c_str());
        return fail(error, std::strerror(code));
    }
    if (::rename(aside.c_str(), second.c_str()) != 0) {
        int code = errno;
        ::rename(first.c_str(), second.c_str());
        ::rename(aside.c_str(), first.c_str());
        return fail(error, std::strerror(code));
    }
    return true;
}

bool renameItemReplacing(const std::string& from, const std::string& to, std::string* error) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        return failWithErrno(error);
    }
    return true;
}

bool createNewFile(const std::string& path, const Data& contents, std::string* error) {
    struct stat st {};
    // An early refusal that saves the writing; the rename at the end decides if the name is taken
    // meanwhile.
    if (::lstat(path.c_str(), &st) == 0) {
        return fail(error, std::strerror(EEXIST));
    }
    std::string temporary = templateIn(deletingLastPathComponent(path),
                                       temporaryFilePrefix(lastPathComponent(path), ::getpid()));
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        return failWithErrno(error);
    }
    // The data is flushed before the file gets its final name. mkostemp creates it as 0600, so the
    // mode is widened to 0644 here.
    bool written = writeAll(fd, contents.data(), contents.size()) && ::fsync(fd) == 0 &&
                   ::fchmod(fd, 0644) == 0;
    int code = errno;
    // A close error counts only if all went well before; otherwise code keeps the earlier cause.
    if (::close(fd) != 0 && written) {
        written = false;
        code = errno;
    }
    if (!written) {
        ::unlink(temporary.c_str());
        return fail(error, std::strerror(code));
    }
    // No-replace renaming is atomic where the file system has it; a hard link is the
    // same promise on the others (it fails when the name is taken).
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    code = errno;
    if (code == EINVAL || code == ENOSYS || code == EOPNOTSUPP) {
        // The link gives the finished file its second, final name; removing the temporary name
        // then leaves just that one.
        if (::link(temporary.c_str(), path.c_str()) == 0) {
            ::unlink(temporary.c_str());
            return true;
        }
        code = errno;
    }
    ::unlink(temporary.c_str());
    return fail(error, std::strerror(code));
}

}  // namespace tk
