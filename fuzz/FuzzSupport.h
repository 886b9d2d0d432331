#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/foundation/Log.h"

// What the fuzz targets share: the log silenced (every refused input logs a line, which would
// slow the run down to the speed of the terminal), and a file in memory whose path the
// readers can open like any file in the settings folder.
namespace fuzzsupport {

inline void silenceLog() {
    tk::setLogSink([](const std::string&) {});
}

// A regular file without a name on disk, reachable as /proc/self/fd/N, rewritten per input.
class MemoryFile {
public:
    MemoryFile() : fd_(::memfd_create("mirabo-fuzz", MFD_CLOEXEC)) {}
    ~MemoryFile() { ::close(fd_); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    // The path of the file now holding exactly the bytes given; empty if that failed.
    std::string hold(const std::uint8_t* data, std::size_t size) {
        if (fd_ < 0 || ::ftruncate(fd_, 0) != 0) {
            return "";
        }
        std::size_t done = 0;
        while (done < size) {
            ssize_t n = ::pwrite(fd_, data + done, size - done, static_cast<off_t>(done));
            if (n <= 0) {
                return "";
            }
            done += static_cast<std::size_t>(n);
        }
        return "/proc/self/fd/" + std::to_string(fd_);
    }

private:
    int fd_;
};

}  // namespace fuzzsupport
