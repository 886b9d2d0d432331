/*
 * Gives a test a scratch directory that lives as long as a C++ object: the constructor makes it,
 * the destructor deletes it through the file manager, and the helpers build paths inside it and
 * put files there. Two free functions convert between strings and the byte container of the
 * platform layer, so that tests can compare contents as text.
 */
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/foundation/FileManager.h"

namespace tktest {

// A fresh folder under $TMPDIR (or /tmp) for one test, removed with everything in it.
class TemporaryFolder {
public:
    TemporaryFolder() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/mirabo-test-XXXXXX";
        // mkdtemp replaces the X characters in place, so it needs a writable buffer that ends in a
        // NUL.
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (::mkdtemp(name.data())) {
            path_ = name.data();
        }
    }
    ~TemporaryFolder() {
        // The path stays empty when mkdtemp failed, and then there is nothing to remove.
        if (!path_.empty()) {
            tk::FileManager::defaultManager().removeItem(path_);
        }
    }
    // Two copies would share one path, and the first to die would remove the folder under the
    // other.
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const {
        return tk::appendPathComponent(path_, name);
    }
    // Writes a file directly, without the code under test.
    std::string write(const std::string& name, const std::string& contents) const {
        std::string file = *this / name;
        int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ssize_t written = ::write(fd, contents.data(), contents.size());
            (void)written;
            ::close(fd);
        }
        return file;
    }

private:
    std::string path_;
};

inline std::string text(const tk::Data& data) {
    return std::string(data.begin(), data.end());
}

inline tk::Data bytes(const std::string& text) {
    return tk::Data(text.begin(), text.end());
}

}  // namespace tktest
