// The check of a shared object before dlopen: see SharedObjectCheck.h.

#define _GNU_SOURCE

#include "platform/backends/gtk/loader/SharedObjectCheck.h"

#include <elf.h>
#include <errno.h>
#include <link.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

// link.h names the ELF types of this process's class.
typedef ElfW(Ehdr) Header;
typedef ElfW(Phdr) ProgramHeader;

#if __SIZEOF_POINTER__ == 8
#define PROCESS_CLASS ELFCLASS64
#define PROCESS_CLASS_NAME "64-bit"
#else
#define PROCESS_CLASS ELFCLASS32
#define PROCESS_CLASS_NAME "32-bit"
#endif

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#define PROCESS_DATA ELFDATA2LSB
#else
#define PROCESS_DATA ELFDATA2MSB
#endif

// The machine this process runs on, where the compiler says; 0 leaves the machine unchecked
// (dlopen still refuses a foreign one, cleanly).
#if defined(__x86_64__)
#define PROCESS_MACHINE EM_X86_64
#elif defined(__aarch64__)
#define PROCESS_MACHINE EM_AARCH64
#elif defined(__i386__)
#define PROCESS_MACHINE EM_386
#elif defined(__arm__)
#define PROCESS_MACHINE EM_ARM
#elif defined(__riscv)
#define PROCESS_MACHINE EM_RISCV
#elif defined(__powerpc64__)
#define PROCESS_MACHINE EM_PPC64
#else
#define PROCESS_MACHINE 0
#endif

// Reads exactly `size` bytes at `offset`; 0 when the file ends first or a read fails.
static int readAt(int fd, void* buffer, size_t size, off_t offset) {
    size_t done = 0;
    int interrupted = 0;
    while (done < size) {
        ssize_t got = pread(fd, (char*)buffer + done, size - done, offset + (off_t)done);
        if (got < 0 && errno == EINTR && ++interrupted < 16) {
            continue;
        }
        if (got <= 0) {
            return 0;
        }
        done += (size_t)got;
    }
    return 1;
}

static int fail(char* reason, size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
static int fail(char* reason, size_t size, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(reason, size, format, arguments);
    va_end(arguments);
    return 0;
}

int miraboCheckSharedObject(int fd, char* reason, size_t size) {
    struct stat info;
    if (fstat(fd, &info) != 0) {
        return fail(reason, size, "cannot be examined: %s", strerror(errno));
    }
    if (!S_ISREG(info.st_mode)) {
        return fail(reason, size, "is not a regular file");
    }
    uint64_t fileSize = (uint64_t)info.st_size;
    Header header;
    if (fileSize < sizeof header || !readAt(fd, &header, sizeof header, 0) ||
        memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) {
        return fail(reason, size, "is not an ELF file");
    }
    if (header.e_ident[EI_CLASS] != PROCESS_CLASS) {
        return fail(reason, size, "is not a " PROCESS_CLASS_NAME " ELF file like this process");
    }
    if (header.e_ident[EI_DATA] != PROCESS_DATA || header.e_ident[EI_VERSION] != EV_CURRENT) {
        return fail(reason, size, "is an ELF file of another byte order or version");
    }
    if (PROCESS_MACHINE != 0 && header.e_machine != PROCESS_MACHINE) {
        return fail(reason, size, "is an ELF file for another machine (%u)",
                    (unsigned)header.e_machine);
    }
    if (header.e_type != ET_DYN) {
        return fail(reason, size, "is an ELF file but not a shared object");
    }
    if (header.e_phentsize != sizeof(ProgramHeader) || header.e_phnum == 0 ||
        header.e_phnum > kMiraboMaxProgramHeaders) {
        return fail(reason, size, "has an impossible program header table");
    }
    uint64_t tableSize = (uint64_t)header.e_phnum * sizeof(ProgramHeader);
    if (header.e_phoff > fileSize || tableSize > fileSize - header.e_phoff) {
        return fail(reason, size,
                    "is cut short: its program headers need %llu bytes, the file has %llu",
                    (unsigned long long)header.e_phoff + (unsigned long long)tableSize,
                    (unsigned long long)fileSize);
    }
    int loaded = 0;
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        ProgramHeader entry;
        if (!readAt(fd, &entry, sizeof entry, (off_t)(header.e_phoff + i * sizeof entry))) {
            return fail(reason, size, "cannot be read: its program headers are missing");
        }
        const ProgramHeader* segment = &entry;
        // Every segment's bytes must be there: the loaded ones are mapped, the others (the
        // dynamic section, notes) are read through those mappings.
        if (segment->p_offset > fileSize || segment->p_filesz > fileSize - segment->p_offset) {
            return fail(
                reason, size, "is cut short: segment %u%s needs %llu bytes, the file has %llu", i,
                segment->p_type == PT_LOAD ? " (loaded)" : "",
                (unsigned long long)segment->p_offset + (unsigned long long)segment->p_filesz,
                (unsigned long long)fileSize);
        }
        if (segment->p_type == PT_LOAD) {
            if (segment->p_filesz > segment->p_memsz) {
                return fail(reason, size, "has a loaded segment larger on disk than in memory");
            }
            loaded = 1;
        }
    }
    if (!loaded) {
        return fail(reason, size, "has no loaded segment");
    }
    return 1;
}
