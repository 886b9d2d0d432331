#pragma once

// Whether a bundle's shared object can be handed to dlopen without taking the host down.
//
// dlopen maps each loaded segment (PT_LOAD) of the file; a page of a segment that lies past
// the end of the file (an interrupted copy) raises SIGBUS in the host the moment it is
// touched. So before dlopen the file is checked: a regular file, an ELF shared object of this
// process's class, byte order and machine, whose program headers and every segment's bytes
// (p_offset + p_filesz) lie inside the file. The check reads the headers only.
//
//   a copy of libfoo.so cut at half its size -> "is cut short: segment 3 (loaded) needs
//   241664 bytes, the file has 120832"

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
    // Real shared objects have a dozen program headers; a table this long is not one.
    kMiraboMaxProgramHeaders = 256,
};

// Checks the file open at `fd`. Returns 1 when it passes; otherwise 0 with the reason
// written to `reason` (`size` bytes, at least 128 is enough), to follow the file's name in a
// log line ("is not an ELF file").
int miraboCheckSharedObject(int fd, char* reason, size_t size);

#ifdef __cplusplus
}
#endif
