/*
 * Takes an exclusive flock by polling, because flock itself has no time limit, and ties it to an
 * object's lifetime. The descriptor is the lock: acquire hands it to a FileLock, moves pass it on
 * and leave -1 behind, and the destructor closes what is still owned.
 */
#include "platform/foundation/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

namespace tk {

std::optional<FileLock> FileLock::acquire(const std::string& lockPath,
                                          std::chrono::milliseconds wait, std::string& error) {
    // Not through a link and without blocking on a pipe someone put there.
    int fd = ::open(lockPath.c_str(),
                    O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, 0600);
    if (fd < 0) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = "the lock file is not a regular file";
        return std::nullopt;
    }
    const auto deadline = std::chrono::steady_clock::now() + wait;
    auto pause = std::chrono::microseconds(500);
    for (;;) {
        // Tried before the deadline is looked at, so a wait of zero still makes one attempt.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            return FileLock(fd);
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno != EWOULDBLOCK) {
            error = std::strerror(errno);
            break;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            error = "another program holds it";
            break;
        }
        // Holders keep it for milliseconds: short pauses first, never past the deadline.
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
        // Pauses run 500, 1000, 2000 microseconds and so on, staying at 16000 from the sixth.
        pause = std::min(pause * 2, std::chrono::microseconds(16000));
    }
    ::close(fd);
    return std::nullopt;
}

FileLock::FileLock(FileLock&& other) noexcept : fd_(other.fd_) {
    // Otherwise both objects would close the same number, which might by then belong to another
    // file.
    other.fd_ = -1;
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        // The lock held so far is released before the other one is taken over.
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

FileLock::~FileLock() {
    if (fd_ >= 0) {
        // Closing the descriptor releases the lock.
        ::close(fd_);
    }
}

}  // namespace tk
