#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace tk {

// An exclusive lock that separate processes take around a read-modify-write of a file they
// share. It is an advisory lock (flock) on a lock file of its own, which is created when
// missing and never removed: removing it would let two processes hold locks on two
// different files of the same name.
//
// Taking it waits at most a short, given time, polling; the suite runs inside other people's
// applications and must never hang one because another holds the lock (or died holding it
// on a file system that keeps the lock). A holder that dies releases the lock with its file
// descriptors.
//
//     if (auto lock = tk::FileLock::acquire(folder + "/.Mirabo.lock", 500ms)) { ... }
class FileLock {
public:
    // The lock, or nothing (with the reason in `error`) when the lock file cannot be opened,
    // is not a regular file, or another holder keeps the lock longer than `wait`.
    static std::optional<FileLock> acquire(const std::string& lockPath,
                                           std::chrono::milliseconds wait, std::string& error);

    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();  // releases

private:
    explicit FileLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace tk
