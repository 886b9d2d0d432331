/*
 * Prepares one path per row, passes it to miraboReadRegularFile with a bound of 64 bytes and
 * compares the error number, the contents and the reported file type. readFile wraps the call,
 * checks what must hold for the output arguments on success and on failure, and frees the buffer.
 * Rows cover sizes at and just over the bound, a missing path and file types other than regular.
 */
#include "platform/backends/gtk/loader/RegularFile.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "tests/platform/foundation/TemporaryFolder.h"

namespace {

using tktest::TemporaryFolder;

struct Result {
    int error;
    std::string contents;
    mode_t type;
};

Result readFile(const std::string& path, size_t maxBytes) {
    unsigned char* data = nullptr;
    // A nonzero start lets the check below prove that a failed read resets the length to 0.
    size_t length = 12345;
    mode_t type = 0;
    int error = miraboReadRegularFile(path.c_str(), maxBytes, &data, &length, &type);
    Result result{error, {}, type};
    if (error == 0) {
        EXPECT_EQ(data[length], '\0');  // one NUL after the contents, for text readers
        result.contents.assign(reinterpret_cast<char*>(data), length);
    } else {
        EXPECT_EQ(data, nullptr);
        EXPECT_EQ(length, 0u);
    }
    // Also reached after a failure, where data is expected to be null and free does nothing.
    std::free(data);
    return result;
}

// Each row prepares one path in a fresh folder; none of them may block or be read past the
// bound, and only regular files are read.
struct Row {
    const char* name;
    // Creates what the row needs in the given folder and returns the path to read, which may lie
    // outside it, as /dev/zero does.
    std::function<std::string(const TemporaryFolder&)> make;
    int error;
    const char* contents;  // when error is 0
    const char* typeName;  // when error is EINVAL
};

const Row kRows[] = {
    {"regular_file", [](auto& f) { return f.write("a", "two\nlines"); }, 0, "two\nlines", nullptr},
    {"empty_file", [](auto& f) { return f.write("a", ""); }, 0, "", nullptr},
    {"exactly_the_bound", [](auto& f) { return f.write("a", std::string(64, 'x')); }, 0,
     "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", nullptr},
    {"one_byte_over_the_bound", [](auto& f) { return f.write("a", std::string(65, 'x')); }, EFBIG,
     nullptr, nullptr},
    {"missing", [](auto& f) { return f / "missing"; }, ENOENT, nullptr, nullptr},
    {"folder",
     [](auto& f) {
         ::mkdir((f / "d").c_str(), 0755);
         return f / "d";
     },
     EISDIR, nullptr, nullptr},
    // With no writer an ordinary open() of a named pipe would wait for ever.
    {"named_pipe",
     [](auto& f) {
         ::mkfifo((f / "p").c_str(), 0644);
         return f / "p";
     },
     EINVAL, nullptr, "a named pipe"},
    {"link_to_a_named_pipe",
     [](auto& f) {
         ::mkfifo((f / "p").c_str(), 0644);
         ::symlink((f / "p").c_str(), (f / "l").c_str());
         return f / "l";
     },
     EINVAL, nullptr, "a named pipe"},
    {"character_device", [](auto&) { return std::string("/dev/zero"); }, EINVAL, nullptr,
     "a character device"},
    {"socket",
     [](auto& f) {
         std::string path = f / "s";
         int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         // copy adds no terminator; the zeroed struct and the - 1 leave one in place.
         path.copy(address.sun_path, sizeof address.sun_path - 1);
         ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
         ::close(fd);
         // The socket's file outlives the closed descriptor, so the path still names a socket when
         // it is read.
         return path;
     },
     EINVAL, nullptr, "a socket"},
};

// Failures name the row rather than dumping its bytes.
void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

class RegularFileTest : public testing::TestWithParam<Row> {};

TEST_P(RegularFileTest, ReadsOnlyBoundedRegularFiles) {
    const Row& row = GetParam();
    TemporaryFolder folder;
    // 64 has to agree with the row that writes 64 bytes and passes, and the one that writes 65 and
    // gets EFBIG.
    Result result = readFile(row.make(folder), 64);
    EXPECT_EQ(result.error, row.error) << std::strerror(result.error);
    if (row.error == 0) {
        EXPECT_EQ(result.contents, row.contents);
    }
    // The type has to be set even though the read failed, because the name is derived from it.
    if (row.typeName != nullptr) {
        EXPECT_STREQ(miraboFileTypeName(result.type), row.typeName);
    }
}

INSTANTIATE_TEST_SUITE_P(Loader, RegularFileTest, testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
