#include "platform/foundation/FileManager.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/foundation/Log.h"
#include "tests/platform/foundation/TemporaryFolder.h"

namespace {

using tk::Date;
using tk::FileManager;
using tktest::TemporaryFolder;

FileManager& files() {
    return FileManager::defaultManager();
}

std::string contents(const std::string& path) {
    std::optional<tk::Data> data = files().contentsAtPath(path);
    return data ? tktest::text(*data) : "<none>";
}

mode_t modeOf(const std::string& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st.st_mode & 07777;
}

void setModificationTime(const std::string& path, std::int64_t seconds, long nanoseconds,
                         int flags = 0) {
    const struct timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, flags), 0) << path;
}

TEST(FileManagerPathComponentsTest, AppendJoinsWithOneSlash) {
    struct Case {
        const char* base;
        const char* component;
        const char* expected;
    };
    const Case cases[] = {
        {"/tmp", "a.plist", "/tmp/a.plist"},
        {"/tmp/", "a.plist", "/tmp/a.plist"},
        {"/tmp//", "/a.plist", "/tmp/a.plist"},
        {"/tmp", "sub/", "/tmp/sub"},
        {"/tmp", "sub/a", "/tmp/sub/a"},
        {"/", "a", "/a"},
        {"", "a", "a"},
        {"", "/a", "/a"},
        {"rel", "a", "rel/a"},
        {"/tmp", "", "/tmp"},
        {"/tmp/", "", "/tmp/"},
        {"/tmp", "/", "/tmp"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " + " + c.component);
        EXPECT_EQ(tk::appendPathComponent(c.base, c.component), c.expected);
    }
}

TEST(FileManagerPathComponentsTest, LastAndDeletingLastComponent) {
    struct Case {
        const char* path;
        const char* last;
        const char* deleting;
    };
    const Case cases[] = {
        {"/tmp/a.plist", "a.plist", "/tmp"},
        {"/tmp/lock/", "lock", "/tmp"},
        {"/tmp//a", "a", "/tmp"},
        {"/tmp", "tmp", "/"},
        {"/", "/", "/"},
        {"//", "/", "/"},
        {"a.plist", "a.plist", ""},
        {"dir/a", "a", "dir"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(tk::lastPathComponent(c.path), c.last);
        EXPECT_EQ(tk::deletingLastPathComponent(c.path), c.deleting);
    }
}

TEST(FileManagerHomeDirectoryTest, HomeVariableFirstThenPasswordDatabase) {
    const char* saved = std::getenv("HOME");
    std::string old = saved ? saved : "";
    ::setenv("HOME", "/home/somebody", 1);
    EXPECT_EQ(tk::homeDirectory(), "/home/somebody");
    ::unsetenv("HOME");
    std::string fromDatabase = tk::homeDirectory();
    EXPECT_FALSE(fromDatabase.empty());
    EXPECT_NE(fromDatabase, "/home/somebody");
    if (saved) {
        ::setenv("HOME", old.c_str(), 1);
    }
}

class FileManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        tk::setLogSink([this](const std::string& m) { logged_.push_back(m); });
    }
    void TearDown() override { tk::setLogSink(nullptr); }

    TemporaryFolder folder_;
    std::vector<std::string> logged_;
};

TEST_F(FileManagerTest, CreatesFoldersAndTellsFilesFromFolders) {
    std::string one = folder_ / "One";
    std::string deep = folder_ / "A//B/C/";
    EXPECT_TRUE(files().createDirectory(one));
    EXPECT_FALSE(files().createDirectory(one));  // it exists
    EXPECT_FALSE(files().createDirectory(folder_ / "Missing/Child"));
    EXPECT_TRUE(files().createDirectories(deep));
    EXPECT_TRUE(files().createDirectories(deep));  // existing folders are fine
    std::string file = folder_.write("File", "x");
    EXPECT_FALSE(files().createDirectories(file + "/Below"));
    EXPECT_FALSE(files().createDirectories(file));

    bool isDirectory = false;
    EXPECT_TRUE(files().fileExists(folder_ / "A/B/C", &isDirectory));
    EXPECT_TRUE(isDirectory);
    EXPECT_TRUE(files().fileExists(file, &isDirectory));
    EXPECT_FALSE(isDirectory);
    EXPECT_FALSE(files().fileExists(folder_ / "Missing"));
    EXPECT_FALSE(files().fileExists(""));
    EXPECT_TRUE(files().isWritable(file));
    EXPECT_FALSE(files().isWritable(folder_ / "Missing"));
}

TEST_F(FileManagerTest, ModificationDateKeepsNanosecondsAndCanStopAtLinks) {
    std::string file = folder_.write("Settings.plist", "x");
    std::string link = folder_ / "Link.plist";
    ASSERT_EQ(::symlink(file.c_str(), link.c_str()), 0);
    setModificationTime(file, 1234567890, 123456789);
    setModificationTime(link, 1000000000, 5, AT_SYMLINK_NOFOLLOW);

    Date fileDate{1234567890123456789};
    EXPECT_EQ(files().modificationDate(file), fileDate);
    EXPECT_EQ(files().modificationDate(link), fileDate);
    EXPECT_EQ(files().modificationDate(link, tk::SymbolicLinks::DoNotTraverse),
              Date{1000000000000000005});
    EXPECT_FALSE(files().modificationDate(folder_ / "Missing").has_value());
    EXPECT_FALSE(files().modificationDate("").has_value());
}

TEST_F(FileManagerTest, ContentsOnlyOfRegularFilesWithinTheLimit) {
    std::string file = folder_.write("File", "twelve bytes");
    std::string pipe = folder_ / "Pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);

    EXPECT_EQ(files().contentsAtPath(file), tktest::bytes("twelve bytes"));
    EXPECT_EQ(files().contentsAtPath(file, 12), tktest::bytes("twelve bytes"));
    EXPECT_FALSE(files().contentsAtPath(file, 11).has_value());
    EXPECT_EQ(files().contentsAtPath(folder_.write("Empty", "")), tk::Data{});
    EXPECT_FALSE(files().contentsAtPath(folder_.path()).has_value());
    EXPECT_FALSE(files().contentsAtPath(pipe).has_value());  // and does not wait for a writer
    EXPECT_FALSE(files().contentsAtPath(folder_ / "Missing").has_value());
}

TEST_F(FileManagerTest, CreateFileReplacesWholeFilesAndKeepsModesAndLinks) {
    std::string fresh = folder_ / "Fresh";
    ASSERT_TRUE(files().createFile(fresh, tktest::bytes("new")));
    EXPECT_EQ(contents(fresh), "new");
    mode_t mask = ::umask(022);
    ::umask(mask);
    EXPECT_EQ(modeOf(fresh), 0666 & ~mask);

    std::string private_ = folder_.write("Private", "old");
    ::chmod(private_.c_str(), 0600);
    ASSERT_TRUE(files().createFile(private_, tktest::bytes("replaced")));
    EXPECT_EQ(contents(private_), "replaced");
    EXPECT_EQ(modeOf(private_), 0600u);

    // Writing through a link replaces the file it points to and keeps the link.
    std::string link = folder_ / "Link";
    ASSERT_EQ(::symlink(fresh.c_str(), link.c_str()), 0);
    ASSERT_TRUE(files().createFile(link, tktest::bytes("through the link")));
    struct stat st {};
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(contents(fresh), "through the link");

    EXPECT_FALSE(files().createFile(folder_ / "Missing/File", tktest::bytes("x")));
    ASSERT_EQ(logged_.size(), 1u);
    EXPECT_NE(logged_[0].find("Could not write " + folder_ / "Missing/File"), std::string::npos);
    EXPECT_EQ(files().contentsOfDirectory(folder_.path()),
              (std::vector<std::string>{"Fresh", "Link", "Private"}));
}

TEST_F(FileManagerTest, RemoveTakesWholeFoldersButNeverFollowsLinks) {
    std::string outside = folder_.write("Outside", "keep me");
    ASSERT_TRUE(files().createDirectories(folder_ / "Tree/Sub/Deeper"));
    folder_.write("Tree/a", "1");
    folder_.write("Tree/Sub/Deeper/b", "2");
    std::string link = folder_ / "Tree/Sub/LinkToOutside";
    ASSERT_EQ(::symlink(folder_.path().c_str(), link.c_str()), 0);

    EXPECT_TRUE(files().removeItem(folder_ / "Tree"));
    EXPECT_FALSE(files().fileExists(folder_ / "Tree"));
    EXPECT_EQ(contents(outside), "keep me");
    EXPECT_TRUE(files().removeItem(outside));
    EXPECT_FALSE(files().removeItem(outside));
    EXPECT_TRUE(files().contentsOfDirectory(folder_.path()).empty());
}

TEST_F(FileManagerTest, CopyTakesContentsDatesAndLinksButNeverOverwrites) {
    ASSERT_TRUE(files().createDirectories(folder_ / "From/Sub"));
    std::string file = folder_.write("From/Sub/a", "contents");
    setModificationTime(file, 1500000000, 42);
    ASSERT_EQ(::symlink("Sub/a", (folder_ / "From/link").c_str()), 0);

    ASSERT_TRUE(files().copyItem(folder_ / "From", folder_ / "To"));
    EXPECT_EQ(files().contentsOfDirectory(folder_ / "To"),
              (std::vector<std::string>{"Sub", "link"}));
    EXPECT_EQ(contents(folder_ / "To/Sub/a"), "contents");
    EXPECT_EQ(contents(folder_ / "To/link"), "contents");
    EXPECT_EQ(files().modificationDate(folder_ / "To/Sub/a"), Date{1500000000000000042});
    char target[64] = {};
    EXPECT_GT(::readlink((folder_ / "To/link").c_str(), target, sizeof target - 1), 0);
    EXPECT_STREQ(target, "Sub/a");

    std::string other = folder_.write("Other", "other");
    EXPECT_FALSE(files().copyItem(file, other));
    EXPECT_EQ(contents(other), "other");
    EXPECT_FALSE(files().copyItem(folder_ / "From", folder_ / "From/Sub/Inside"));
    EXPECT_FALSE(files().fileExists(folder_ / "From/Sub/Inside"));
    EXPECT_FALSE(files().copyItem(folder_ / "Missing", folder_ / "Copy"));
}

TEST_F(FileManagerTest, MoveRenamesButNeverOverwrites) {
    std::string from = folder_.write("From", "moved");
    std::string existing = folder_.write("Existing", "stays");
    EXPECT_FALSE(files().moveItem(from, existing));
    EXPECT_EQ(contents(existing), "stays");
    EXPECT_TRUE(files().moveItem(from, folder_ / "To"));
    EXPECT_EQ(contents(folder_ / "To"), "moved");
    EXPECT_FALSE(files().fileExists(from));
    EXPECT_FALSE(files().moveItem(from, folder_ / "Again"));
}

TEST_F(FileManagerTest, ListsFolderContentsSorted) {
    folder_.write("b", "");
    folder_.write("a", "");
    folder_.write(".hidden", "");
    files().createDirectory(folder_ / "c");
    EXPECT_EQ(files().contentsOfDirectory(folder_.path()),
              (std::vector<std::string>{".hidden", "a", "b", "c"}));
    EXPECT_TRUE(files().contentsOfDirectory(folder_ / "Missing").empty());
    EXPECT_TRUE(files().contentsOfDirectory(folder_ / "a").empty());
}

}  // namespace
