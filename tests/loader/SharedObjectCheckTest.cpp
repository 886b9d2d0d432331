/*
 * Takes the C library loaded in this process as a known good shared object, alters or replaces its
 * bytes per row, writes them to a temporary folder and runs miraboCheckSharedObject on an open
 * descriptor. The unchanged file must pass; the others must fail with a reason containing the
 * row's text. realSharedObject supplies the bytes, and loadedEnd tells how far the loaded segments
 * reach, which fixes where a cut does harm. A separate test passes descriptors of a pipe, a folder
 * and a device.
 */
#include "platform/backends/gtk/loader/SharedObjectCheck.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "tests/platform/foundation/TemporaryFolder.h"

namespace {

using tktest::TemporaryFolder;

// A real shared object of this process's class and machine: the C library it runs on.
std::string realSharedObject() {
    Dl_info info{};
    // dladdr reports which loaded file contains an address; its own address leads to the library
    // that defines it.
    void* function = reinterpret_cast<void*>(&::dladdr);
    if (::dladdr(function, &info) == 0 || info.dli_fname == nullptr) {
        // An empty result makes the size assertion in the test fail, instead of running rows on no
        // data.
        return {};
    }
    std::ifstream file(info.dli_fname, std::ios::binary);
    std::stringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

// The end of the loaded segment that reaches furthest into the file.
size_t loadedEnd(const std::string& elf) {
    ElfW(Ehdr) header;
    // Copied out, as the string's bytes need not be aligned for an ELF header. The caller must
    // make sure that elf holds whole headers.
    std::memcpy(&header, elf.data(), sizeof header);
    size_t end = 0;
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        ElfW(Phdr) segment;
        std::memcpy(&segment, elf.data() + header.e_phoff + i * sizeof segment, sizeof segment);
        if (segment.p_type == PT_LOAD) {
            // File size, not memory size: zero-filled data at the end of a segment takes no room
            // in the file. Offset 0x3000 with 0x500 bytes in the file ends at 0x3500.
            end = std::max<size_t>(end, segment.p_offset + segment.p_filesz);
        }
    }
    return end;
}

// Field must have the exact width of the header field, hence the ElfW(Half) and ElfW(Off) at the
// calls; a plain int would overwrite the bytes after a 2-byte field.
template <typename Field>
std::string withHeaderField(std::string elf, size_t offset, Field value) {
    std::memcpy(elf.data() + offset, &value, sizeof value);
    return elf;
}

struct Row {
    const char* name;
    std::function<std::string(const std::string& good)> contents;
    const char* reason;  // nullptr: the file passes
};

const Row kRows[] = {
    {"real_shared_object", [](auto& good) { return good; }, nullptr},
    // An interrupted copy: cut inside the last loaded segment, or before it starts.
    {"cut_inside_a_loaded_segment",
     [](auto& good) { return good.substr(0, loadedEnd(good) - 4096); }, "is cut short: segment"},
    {"cut_after_the_headers", [](auto& good) { return good.substr(0, 4096); }, "is cut short"},
    {"cut_inside_the_program_headers", [](auto& good) { return good.substr(0, 80); },
     "program headers"},
    {"cut_inside_the_elf_header", [](auto& good) { return good.substr(0, 20); },
     "is not an ELF file"},
    {"empty_file", [](auto&) { return std::string(); }, "is not an ELF file"},
    {"text_file", [](auto&) { return std::string("not an ELF file\n"); }, "is not an ELF file"},
    {"other_class",
     [](auto& good) {
         std::string elf = good;
         elf[EI_CLASS] = elf[EI_CLASS] == ELFCLASS64 ? ELFCLASS32 : ELFCLASS64;
         return elf;
     },
     "-bit ELF file like this process"},
    {"other_machine",
     [](auto& good) {
         return withHeaderField(good, offsetof(ElfW(Ehdr), e_machine), ElfW(Half){EM_SPARC});
     },
     "another machine"},
    {"executable_not_shared_object",
     [](auto& good) {
         return withHeaderField(good, offsetof(ElfW(Ehdr), e_type), ElfW(Half){ET_EXEC});
     },
     "not a shared object"},
    {"program_headers_past_the_end",
     [](auto& good) {
         // A table that starts at the end of the file has no room for its first entry.
         return withHeaderField(good, offsetof(ElfW(Ehdr), e_phoff),
                                static_cast<ElfW(Off)>(good.size()));
     },
     "is cut short: its program headers"},
    {"absurd_program_header_count",
     [](auto& good) {
         return withHeaderField(good, offsetof(ElfW(Ehdr), e_phnum), ElfW(Half){0xFFFF});
     },
     "impossible program header table"},
};

// Failures name the row rather than dumping its bytes.
void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

class SharedObjectCheckTest : public testing::TestWithParam<Row> {};

TEST_P(SharedObjectCheckTest, PassesOnlyWholeObjectsOfThisProcess) {
    const Row& row = GetParam();
    std::string good = realSharedObject();
    ASSERT_GT(good.size(), 8192u);
    // More than 8192 bytes up to the last loaded segment's end keep the cuts at 4096 and at
    // loadedEnd - 4096 apart, and both short of that end.
    ASSERT_GT(loadedEnd(good), 8192u);
    TemporaryFolder folder;
    std::string path = folder.write("object.so", row.contents(good));
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // Shows up in the failure message if the check refuses a file without giving a reason.
    char reason[256] = "untouched";
    int passed = miraboCheckSharedObject(fd, reason, sizeof reason);
    ::close(fd);
    if (row.reason == nullptr) {
        EXPECT_EQ(passed, 1) << reason;
    } else {
        EXPECT_EQ(passed, 0);
        EXPECT_NE(std::string(reason).find(row.reason), std::string::npos) << reason;
    }
}

INSTANTIATE_TEST_SUITE_P(Loader, SharedObjectCheckTest, testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SharedObjectCheckFilesTest, RefusesWhatIsNotARegularFile) {
    TemporaryFolder folder;
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0644), 0);
    // (path, open flags) of descriptors that are not regular files
    const std::pair<std::string, int> cases[] = {
        {folder / "pipe", O_RDONLY | O_NONBLOCK},
        {folder.path(), O_RDONLY | O_DIRECTORY},
        {"/dev/null", O_RDONLY},
    };
    for (const auto& [path, flags] : cases) {
        // Opening a pipe for reading waits for a writer unless O_NONBLOCK is given, so the flags
        // in the table matter.
        int fd = ::open(path.c_str(), flags | O_CLOEXEC);
        ASSERT_GE(fd, 0) << path;
        char reason[256] = "";
        EXPECT_EQ(miraboCheckSharedObject(fd, reason, sizeof reason), 0) << path;
        EXPECT_STREQ(reason, "is not a regular file") << path;
        ::close(fd);
    }
}

}  // namespace
