/*
 * Does file work through system calls and reports failure as false, nothing or an empty list. The
 * larger operations build on the smaller: moveItem falls back to copyItem and removeItem between
 * file systems, and copyItem clears a partial copy with removeAt. Copying and removing treat a
 * symbolic link as an item of its own, while fileExists and contentsAtPath follow it. The path
 * functions at the end, from appendPathComponent on, work on the text alone and do not look at the
 * disk.
 */
#include "platform/foundation/FileManager.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/foundation/Log.h"
#include "platform/foundation/SafeWrite.h"

namespace tk {

namespace {

// Nanoseconds since the epoch in one integer: 2 s and 5 ns give 2000000005.
Date dateFrom(const struct timespec& t) {
    return Date{static_cast<std::int64_t>(t.tv_sec) * 1000000000 +
                static_cast<std::int64_t>(t.tv_nsec)};
}

// A path of slashes alone stays the root instead of becoming empty: "///" gives "/", "/a//" gives
// "/a", "" gives "".
std::string stripTrailingSlashes(const std::string& path) {
    std::size_t end = path.find_last_not_of('/');
    if (end == std::string::npos) {
        return path.empty() ? std::string() : std::string("/");
    }
    return path.substr(0, end + 1);
}

// Removes the entry name inside the folder dirFd, descending into folders without following
// symbolic links, so that a link inside the tree never leads the removal outside it.
bool removeAt(int dirFd, const char* name) {
    struct stat st {};
    if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        // For a symbolic link this removes the link, not what it points to.
        return ::unlinkat(dirFd, name, 0) == 0;
    }
    // O_NOFOLLOW makes the open fail if a link has taken the folder's place since the status
    // query.
    int fd = ::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // On success the stream owns fd and closedir closes it; only on failure must it be closed
    // here.
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    // All names are gathered before anything is removed, because deleting entries while readdir is
    // still walking the folder may upset the listing.
    std::vector<std::string> names;
    while (dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            names.emplace_back(entry->d_name);
        }
    }
    bool ok = true;
    for (const std::string& child : names) {
        // The call stands before ok, so one child that cannot be removed does not keep its
        // siblings from being tried.
        ok = removeAt(::dirfd(dir), child.c_str()) && ok;
    }
    ::closedir(dir);
    return ok && ::unlinkat(dirFd, name, AT_REMOVEDIR) == 0;
}

bool copyFile(const std::string& from, const std::string& to, const struct stat& st) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (in < 0) {
        return false;
    }
    // O_EXCL makes the copy fail if something exists at the destination, so no file is
    // overwritten.
    int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = true;
    std::vector<std::uint8_t> buffer(64 * 1024);
    for (;;) {
        ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        if (!writeAll(out, buffer.data(), static_cast<std::size_t>(n))) {
            ok = false;
            break;
        }
    }
    // The copy keeps the original's modification date, as copies made in a file manager do.
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(out, times);
    ::close(in);
    // The close comes first in the test so that it runs even after a failed copy; some write
    // errors are reported only there.
    return ::close(out) == 0 && ok;
}

bool copyTree(const std::string& from, const std::string& to) {
    struct stat st {};
    // lstat describes a link itself; with stat the link branch below could not be reached.
    if (::lstat(from.c_str(), &st) != 0) {
        return false;
    }
    if (S_ISLNK(st.st_mode)) {
        // One byte more than the reported length shows a target that grew meanwhile: for length 5
        // the buffer holds 6, so 5 bytes read are complete and 6 may be cut off.
        std::string target(static_cast<std::size_t>(st.st_size) + 1, '\0');
        ssize_t n = ::readlink(from.c_str(), target.data(), target.size());
        if (n < 0 || static_cast<std::size_t>(n) >= target.size()) {
            return false;
        }
        target.resize(static_cast<std::size_t>(n));
        return ::symlink(target.c_str(), to.c_str()) == 0;
    }
    if (S_ISREG(st.st_mode)) {
        return copyFile(from, to, st);
    }
    if (!S_ISDIR(st.st_mode)) {
        return false;  // devices, pipes and sockets are not copied
    }
    // Owner access first so that the contents can be written; the real mode comes last.
    if (::mkdir(to.c_str(), 0700) != 0) {
        return false;
    }
    // The first child that fails ends the copy; copyItem then removes what was made so far.
    for (const std::string& name : FileManager::defaultManager().contentsOfDirectory(from)) {
        if (!copyTree(appendPathComponent(from, name), appendPathComponent(to, name))) {
            return false;
        }
    }
    // Set after the children are in place: a folder with mode 0555 would otherwise refuse its own
    // contents. chmod is also not narrowed by the umask, as mkdir is.
    return ::chmod(to.c_str(), st.st_mode & 07777) == 0;
}

}  // namespace

FileManager& FileManager::defaultManager() {
    static auto* manager = new FileManager;
    return *manager;
}

bool FileManager::fileExists(const std::string& path) const {
    return fileExists(path, nullptr);
}

// Follows links, so a link whose target is missing counts as absent. *isDirectory is written only
// when the answer is true.
bool FileManager::fileExists(const std::string& path, bool* isDirectory) const {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) {
        return false;
    }
    if (isDirectory) {
        *isDirectory = S_ISDIR(st.st_mode);
    }
    return true;
}

// The umask narrows the mode: 022 turns 0777 into 0755. A path that already exists answers false,
// unlike in createDirectories.
bool FileManager::createDirectory(const std::string& path) const {
    return !path.empty() && ::mkdir(path.c_str(), 0777) == 0;
}

bool FileManager::createDirectories(const std::string& path) const {
    if (path.empty()) {
        return false;
    }
    std::size_t pos = 0;
    while (pos != std::string::npos) {
        // Starting one past the last slash skips a leading "/" and lengthens the prefix by a
        // component each round: "/a/b" tries "/a", then "/a/b", where pos becomes npos and the
        // loop ends.
        pos = path.find('/', pos + 1);
        std::string prefix = path.substr(0, pos);
        if (prefix.empty() || prefix.back() == '/') {
            continue;  // a doubled slash
        }
        if (::mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) {
            return false;
        }
    }
    // EEXIST was accepted above for files too, so the end result has to be checked to be a folder.
    bool isDirectory = false;
    return fileExists(path, &isDirectory) && isDirectory;
}

std::optional<Date> FileManager::modificationDate(const std::string& path) const {
    return modificationDate(path, SymbolicLinks::Traverse);
}

std::optional<Date> FileManager::modificationDate(const std::string& path,
                                                  SymbolicLinks links) const {
    if (path.empty()) {
        return std::nullopt;
    }
    struct stat st {};
    int result =
        links == SymbolicLinks::Traverse ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
    if (result != 0) {
        return std::nullopt;
    }
    return dateFrom(st.st_mtim);
}

std::optional<Data> FileManager::contentsAtPath(const std::string& path) const {
    return contentsAtPath(path, std::numeric_limits<std::size_t>::max());
}

std::optional<Data> FileManager::contentsAtPath(const std::string& path,
                                                std::size_t maxLength) const {
    if (path.empty()) {
        return std::nullopt;
    }
    // Non-blocking, so that a pipe at the path cannot stall the host before it is refused.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat st {};
    // The type is checked on the open descriptor, and a file already over the limit is refused
    // before any memory is reserved for it.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<std::uint64_t>(st.st_size) > maxLength) {
        ::close(fd);
        return std::nullopt;
    }
    Data data;
    data.reserve(static_cast<std::size_t>(st.st_size));
    std::uint8_t buffer[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // The size is tested before the block is added, so data never holds more than maxLength
        // bytes.
        if (n < 0 || data.size() + static_cast<std::size_t>(n) > maxLength) {
            ::close(fd);
            return std::nullopt;  // unreadable, or it grew past the limit while being read
        }
        if (n == 0) {
            break;
        }
        data.insert(data.end(), buffer, buffer + n);
    }
    ::close(fd);
    return data;
}

bool FileManager::createFile(const std::string& path, const Data& contents) const {
    if (path.empty()) {
        return false;
    }
    std::string error;
    // writeTargetFor picks the path that is really written, and replaceFile does the writing and
    // supplies the reason for the log.
    if (!replaceFile(writeTargetFor(path), contents, error)) {
        log("Could not write " + path + ": " + error);
        return false;
    }
    return true;
}

bool FileManager::removeItem(const std::string& path) const {
    return !path.empty() && removeAt(AT_FDCWD, path.c_str());
}

bool FileManager::copyItem(const std::string& from, const std::string& to) const {
    struct stat st {};
    struct stat existing {};
    // With lstat even a link that points nowhere counts as an existing destination.
    if (from.empty() || to.empty() || ::lstat(from.c_str(), &st) != 0 ||
        ::lstat(to.c_str(), &existing) == 0) {
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        // A folder copied into itself would grow while it is being copied.
        std::string source = resolvedPath(from);
        std::string parent = deletingLastPathComponent(to);
        // The destination does not exist yet, so its parent is resolved instead; an empty parent
        // means the current folder.
        std::string destination = resolvedPath(parent.empty() ? "." : parent);
        // The added slash limits the match to whole components: with source "/a/b", the parent
        // "/a/b/c" is refused but "/a/bc" is not.
        if (source.empty() || destination.empty() || destination == source ||
            destination.rfind(source + "/", 0) == 0) {
            return false;
        }
    }
    if (copyTree(from, to)) {
        return true;
    }
    removeAt(AT_FDCWD, to.c_str());
    return false;
}

bool FileManager::moveItem(const std::string& from, const std::string& to) const {
    struct stat st {};
    struct stat existing {};
    if (from.empty() || to.empty() || ::lstat(from.c_str(), &st) != 0 ||
        ::lstat(to.c_str(), &existing) == 0) {
        return false;
    }
    if (::rename(from.c_str(), to.c_str()) == 0) {
        return true;
    }
    // Only EXDEV, a move between file systems, is worth a copy; other errors are final.
    if (errno != EXDEV) {
        return false;
    }
    // The original is removed only after the whole copy has succeeded.
    return copyItem(from, to) && removeItem(from);
}

std::vector<std::string> FileManager::contentsOfDirectory(const std::string& path) const {
    std::vector<std::string> names;
    DIR* dir = path.empty() ? nullptr : ::opendir(path.c_str());
    if (!dir) {
        return names;
    }
    while (dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            names.emplace_back(entry->d_name);
        }
    }
    ::closedir(dir);
    // readdir gives no particular order; sorting compares bytes, so "B" comes before "a".
    std::sort(names.begin(), names.end());
    return names;
}

bool FileManager::isWritable(const std::string& path) const {
    return !path.empty() && ::access(path.c_str(), W_OK) == 0;
}

std::string homeDirectory() {
    const char* home = std::getenv("HOME");
    // An empty HOME counts as unset.
    if (home && *home) {
        return home;
    }
    struct passwd entry {};
    struct passwd* result = nullptr;
    std::vector<char> buffer(16 * 1024);
    // getpwuid_r returns 0 with a null result when the user has no entry, so both are checked.
    // pw_dir points into buffer and is copied into the returned string.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result &&
        result->pw_dir) {
        return result->pw_dir;
    }
    return "/";
}

std::string appendPathComponent(const std::string& base, const std::string& component) {
    std::size_t first = component.find_first_not_of('/');
    if (first == std::string::npos) {
        return base;
    }
    std::size_t last = component.find_last_not_of('/');
    std::string trimmed = component.substr(first, last - first + 1);
    if (base.empty()) {
        // With no base, a leading slash on the component still makes the result absolute: ("",
        // "/a/") gives "/a".
        return first > 0 ? "/" + trimmed : trimmed;
    }
    std::string head = stripTrailingSlashes(base);
    return head == "/" ? "/" + trimmed : head + "/" + trimmed;
}

std::string lastPathComponent(const std::string& path) {
    std::string trimmed = stripTrailingSlashes(path);
    if (trimmed.empty() || trimmed == "/") {
        return trimmed;
    }
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole name is returned.
    return trimmed.substr(trimmed.rfind('/') + 1);
}

std::string deletingLastPathComponent(const std::string& path) {
    std::string trimmed = stripTrailingSlashes(path);
    if (trimmed.empty() || trimmed == "/") {
        return trimmed;
    }
    std::size_t slash = trimmed.rfind('/');
    if (slash == std::string::npos) {
        return std::string();
    }
    // The slash is kept in the cut so that "/a" leads to "/" and not to an empty string; "/tmp//a"
    // gives "/tmp".
    return stripTrailingSlashes(trimmed.substr(0, slash + 1));
}

}  // namespace tk
