// Bounded reads of small regular files: see RegularFile.h.

#define _GNU_SOURCE

#include "platform/backends/gtk/loader/RegularFile.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

enum {
    // Interrupted reads retried before giving up; each retry is a signal to this thread.
    kMaxInterruptedReads = 16,
};

static int checkType(const struct stat* info, size_t maxBytes, mode_t* type) {
    *type = info->st_mode & S_IFMT;
    if (S_ISDIR(info->st_mode)) {
        return EISDIR;
    }
    if (!S_ISREG(info->st_mode)) {
        return EINVAL;
    }
    if (info->st_size < 0 || (unsigned long long)info->st_size > maxBytes) {
        return EFBIG;
    }
    return 0;
}

int miraboReadRegularFile(const char* path, size_t maxBytes, unsigned char** data, size_t* length,
                          mode_t* type) {
    *data = NULL;
    *length = 0;
    *type = 0;
    struct stat info;
    if (stat(path, &info) != 0) {
        return errno;
    }
    int error = checkType(&info, maxBytes, type);
    if (error != 0) {
        return error;
    }
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return errno;
    }
    // The path may have been replaced between stat and open: the descriptor decides.
    if (fstat(fd, &info) != 0) {
        error = errno;
    } else {
        error = checkType(&info, maxBytes, type);
    }
    unsigned char* buffer = NULL;
    size_t size = error == 0 ? (size_t)info.st_size : 0;
    if (error == 0) {
        buffer = malloc(size + 1);
        error = buffer == NULL ? ENOMEM : 0;
    }
    size_t done = 0;
    int interrupted = 0;
    while (error == 0 && done < size) {
        ssize_t got = read(fd, buffer + done, size - done);
        if (got < 0 && errno == EINTR && ++interrupted < kMaxInterruptedReads) {
            continue;
        }
        if (got < 0) {
            error = errno;
        } else if (got == 0) {
            break;  // The file shrank while being read: what is there is all there is.
        } else {
            done += (size_t)got;
        }
    }
    close(fd);
    if (error != 0) {
        free(buffer);
        return error;
    }
    buffer[done] = '\0';
    *data = buffer;
    *length = done;
    return 0;
}

const char* miraboFileTypeName(mode_t type) {
    switch (type & S_IFMT) {
        case S_IFREG:
            return "a regular file";
        case S_IFDIR:
            return "a folder";
        case S_IFIFO:
            return "a named pipe";
        case S_IFCHR:
            return "a character device";
        case S_IFBLK:
            return "a block device";
        case S_IFSOCK:
            return "a socket";
        case S_IFLNK:
            return "a symbolic link";
        default:
            return "a special file";
    }
}
