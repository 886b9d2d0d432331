#pragma once

// Reading the small files the loader looks at (Info.plist, the skip list) without ever
// blocking or swallowing more than a bound.
//
// A named pipe would block an ordinary open() until a writer comes, and a device or a huge
// file could hand over without end, all before the host's first window. So a file is
// accepted only when it is a regular file of at most `maxBytes`, checked before it is opened
// (so a device is never opened) and again on the open descriptor, which is opened with
// O_NONBLOCK | O_NOCTTY | O_CLOEXEC and read in a bounded loop.

#include <stddef.h>
#include <sys/types.h>

#ifdef __cplusplus
extern "C" {
#endif

// Reads the whole file at `path`. Returns 0 and sets `*data` (malloc'd, one NUL byte after
// the contents, release with free) and `*length`; or returns an errno value: the one stat or
// open gave (ENOENT for a missing file), EISDIR for a folder, EINVAL for any other file
// that is not regular (then `*type` holds its S_IFMT bits, see miraboFileTypeName), EFBIG
// for a file above `maxBytes`.
int miraboReadRegularFile(const char* path, size_t maxBytes, unsigned char** data, size_t* length,
                          mode_t* type);

// "a named pipe", "a character device", "a socket", ... for a file type's S_IFMT bits.
const char* miraboFileTypeName(mode_t type);

#ifdef __cplusplus
}
#endif
