#include "platform/foundation/SafeWrite.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <vector>

#include "platform/foundation/FileManager.h"

namespace tk {

namespace {

const char kTemporaryMarker[] = ".mirabo-tmp-";
constexpr std::size_t kRandomLength = 6;  // the "XXXXXX" of mkostemp
// A writer needs milliseconds; these leave a wide margin for slow disks.
constexpr std::time_t kStaleWhenWriterGone = 10;
constexpr std::time_t kStaleAlways = 5 * 60;

// The process's file-creation mask without changing it: umask() can only be read by setting
// it, which would race with other threads creating files.
mode_t currentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) {
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8)) & 0777;
        }
    }
    return 022;
}

std::string folderOf(const std::string& path) {
    std::string folder = deletingLastPathComponent(path);
    return folder.empty() ? std::string(".") : folder;
}

// The owner may always read and write what the suite writes.
mode_t writableMode(mode_t mode) {
    return (mode & 07777) | S_IRUSR | S_IWUSR;
}

bool writerIsGone(pid_t pid) {
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

}  // namespace

std::string resolvedPath(const std::string& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) {
        return std::string();
    }
    std::string result(real);
    std::free(real);
    return result;
}

bool writeAll(int fd, const std::uint8_t* bytes, std::size_t length) {
    while (length > 0) {
        ssize_t n = ::write(fd, bytes, length);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes += n;
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

WriteTarget writeTargetFor(const std::string& path) {
    WriteTarget target;
    target.path = path;
    target.mode = writableMode(0666 & ~currentUmask());
    struct stat st {};
    if (path.empty()) {
        target.refusal = "no path";
        return target;
    }
    if (::lstat(path.c_str(), &st) != 0) {
        // Missing, or its folder is: the write creates it, or fails and says so.
        return target;
    }
    if (S_ISREG(st.st_mode)) {
        target.exists = true;
        target.size = static_cast<std::uint64_t>(st.st_size);
        target.mode = writableMode(st.st_mode);
        return target;
    }
    if (!S_ISLNK(st.st_mode)) {
        target.refusal = S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a regular file";
        return target;
    }
    // Writing through a link replaces the file it names; only the user's own regular files
    // are replaced, never a device, a pipe or another user's file.
    struct stat linked {};
    if (::stat(path.c_str(), &linked) != 0) {
        target.refusal = "it is a symbolic link to nothing";
        return target;
    }
    if (!S_ISREG(linked.st_mode)) {
        target.refusal = "it is a symbolic link to something that is not a regular file";
        return target;
    }
    if (linked.st_uid != ::geteuid()) {
        target.refusal = "it is a symbolic link to another user's file";
        return target;
    }
    std::string real = resolvedPath(path);
    if (real.empty()) {
        target.refusal = "its symbolic link cannot be resolved";
        return target;
    }
    target.path = real;
    target.exists = true;
    target.size = static_cast<std::uint64_t>(linked.st_size);
    target.mode = writableMode(linked.st_mode);
    return target;
}

bool replaceFile(const WriteTarget& target, const Data& contents, std::string& error) {
    if (!target.allowed()) {
        error = target.refusal;
        return false;
    }
    const std::string folder = folderOf(target.path);
    removeStaleTemporaryFiles(folder);
    // A hidden name beside the target: the rename then stays within one file system, and
    // folder listings by other programs skip it.
    std::string pattern = appendPathComponent(
        folder, temporaryFilePrefix(lastPathComponent(target.path), ::getpid()) +
                    std::string(kRandomLength, 'X'));
    std::vector<char> temporary(pattern.begin(), pattern.end());
    temporary.push_back('\0');
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    // mkstemp makes the file private; give it the mode the target is to have.
    bool ok = ::fchmod(fd, target.mode) == 0 && writeAll(fd, contents.data(), contents.size()) &&
              ::fsync(fd) == 0;
    int failure = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        failure = errno;
    }
    if (ok && ::rename(temporary.data(), target.path.c_str()) != 0) {
        ok = false;
        failure = errno;
    }
    if (!ok) {
        ::unlink(temporary.data());
        error = std::strerror(failure);
        return false;
    }
    // Make the rename itself durable; the contents already are.
    int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return true;
}

std::optional<std::string> moveAside(const std::string& path, const std::string& label) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    char stamp[32] = {};
    if (!::localtime_r(&now, &local) ||
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local) == 0) {
        return std::nullopt;
    }
    const std::string base = path + "." + label + "-" + stamp;
    for (int n = 1; n <= 1000; ++n) {
        std::string aside = n == 1 ? base : base + "-" + std::to_string(n);
        // Never over an earlier one, even one that appears between the look and the move.
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) {
            return aside;
        }
        if (errno == EEXIST) {
            continue;
        }
        if (errno != EINVAL && errno != ENOSYS) {
            return std::nullopt;
        }
        // A file system without that kind of rename: a second name, then the old one goes.
        if (::link(path.c_str(), aside.c_str()) == 0) {
            ::unlink(path.c_str());
            return aside;
        }
        if (errno != EEXIST) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::string temporaryFilePrefix(const std::string& name, pid_t pid) {
    return "." + name + kTemporaryMarker + std::to_string(pid) + "-";
}

std::optional<pid_t> temporaryFileWriter(const std::string& name) {
    if (name.size() < 2 || name[0] != '.') {
        return std::nullopt;
    }
    std::size_t marker = name.rfind(kTemporaryMarker);
    if (marker == std::string::npos || marker == 0) {
        return std::nullopt;
    }
    std::size_t digits = marker + sizeof kTemporaryMarker - 1;
    std::size_t dash = name.find('-', digits);
    if (dash == std::string::npos || dash == digits || dash - digits > 9 ||
        name.size() - dash - 1 != kRandomLength) {
        return std::nullopt;
    }
    pid_t pid = 0;
    for (std::size_t i = digits; i < dash; ++i) {
        if (name[i] < '0' || name[i] > '9') {
            return std::nullopt;
        }
        pid = pid * 10 + (name[i] - '0');
    }
    if (pid <= 0) {
        return std::nullopt;
    }
    return pid;
}

void removeStaleTemporaryFiles(const std::string& folder) {
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) {
        return;
    }
    DIR* dir = ::fdopendir(dirFd);
    if (!dir) {
        ::close(dirFd);
        return;
    }
    std::vector<std::string> stale;
    const std::time_t now = std::time(nullptr);
    while (dirent* entry = ::readdir(dir)) {
        std::optional<pid_t> writer = temporaryFileWriter(entry->d_name);
        if (!writer) {
            continue;
        }
        struct stat st {};
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode)) {
            continue;
        }
        std::time_t age = now - st.st_mtim.tv_sec;
        if (age >= kStaleAlways || (age >= kStaleWhenWriterGone && writerIsGone(*writer))) {
            stale.emplace_back(entry->d_name);
        }
    }
    for (const std::string& name : stale) {
        ::unlinkat(::dirfd(dir), name.c_str(), 0);
    }
    ::closedir(dir);
}

}  // namespace tk
