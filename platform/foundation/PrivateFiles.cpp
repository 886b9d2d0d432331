#include "platform/foundation/PrivateFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace tk {

std::optional<std::string> makePrivateDirectory(const std::string& prefix) {
    // A runtime directory that is set but missing or unwritable falls back to /tmp.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    for (const char* base : {runtime, "/tmp"}) {
        if (!base || base[0] != '/') {
            continue;
        }
        std::string pattern = std::string(base) + "/" + prefix + "XXXXXX";
        if (mkdtemp(pattern.data())) {
            return pattern;
        }
    }
    return std::nullopt;
}

bool createPrivateFile(const std::string& path, const std::string& contents, unsigned mode) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
        return false;
    }
    // The umask may have narrowed the mode; the file must carry exactly the one asked for.
    bool ok = fchmod(fd, mode) == 0;
    std::size_t done = 0;
    while (ok && done < contents.size()) {
        ssize_t n = write(fd, contents.data() + done, contents.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        ok = n > 0;
        done += n > 0 ? std::size_t(n) : 0;
    }
    ok = close(fd) == 0 && ok;
    if (!ok) {
        unlink(path.c_str());
    }
    return ok;
}

}  // namespace tk
