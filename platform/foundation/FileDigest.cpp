/*
 * Hashes a regular file in blocks of 64 KiB, so memory use does not grow with the file. The type
 * is checked on the open descriptor, so the file examined is the file read.
 */
#include "platform/foundation/FileDigest.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace tk {

std::optional<std::string> sha256OfFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    GChecksum* checksum = g_checksum_new(G_CHECKSUM_SHA256);
    std::vector<guchar> buffer(64 * 1024);
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // Zero is the end of the file; a read error gives no digest instead of one for a part.
            ok = n == 0;
            break;
        }
        g_checksum_update(checksum, buffer.data(), n);
    }
    ::close(fd);
    std::optional<std::string> digest;
    if (ok) {
        // The text belongs to the checksum, so it is copied before the checksum is freed.
        digest = g_checksum_get_string(checksum);
    }
    g_checksum_free(checksum);
    return digest;
}

}  // namespace tk
