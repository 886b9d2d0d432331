/*
 * Exercises file replacement, moving files aside, temporary file names and file locks against real
 * files in a temporary folder. A write goes in two steps: writeTargetFor decides whether a path
 * may be written and where the bytes belong, and replaceFile acts on that decision or returns its
 * refusal as the error. The lock test forks a child and keeps the two processes in step through a
 * pair of pipes, so that the order of events does not depend on timing.
 */
#include "platform/foundation/SafeWrite.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "platform/foundation/FileLock.h"
#include "platform/foundation/FileManager.h"
#include "tests/platform/foundation/TemporaryFolder.h"

namespace {

using tktest::TemporaryFolder;

std::string contentsOf(const std::string& path) {
    auto data = tk::FileManager::defaultManager().contentsAtPath(path);
    return data ? tktest::text(*data) : "<none>";
}

// Follows links and keeps the permission bits with setuid, setgid and sticky. If stat fails, the
// zeroed struct makes the result 0.
mode_t modeOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

TEST(SafeWriteTest, OnlyRegularFilesAndLinksToTheUsersOwnAreWriteTargets) {
    TemporaryFolder folder;
    const std::string own = folder.write("own", "mine");
    const std::string others = folder.write("others", "theirs");
    // Only root can give a file away, so as root the test makes its own foreign file; otherwise
    // the link case below points at /etc/passwd, which belongs to root.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(others.c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    struct Case {
        const char* name;
        // Sets up the file system at the given path. It returns void because gtest's ASSERT macros
        // need that; a failing one leaves the closure, not the test.
        std::function<void(const std::string&)> place;
        // The word "path" stands for the case's own path, which is known only inside the loop.
        std::string target;  // "" when refused
        bool exists;
    };
    const Case cases[] = {
        {"missing", [](const std::string&) {}, "path", false},
        {"regular file", [](const std::string& p) { std::ofstream(p) << "x"; }, "path", true},
        {"link to own regular file",
         [&](const std::string& p) { ASSERT_EQ(::symlink(own.c_str(), p.c_str()), 0); }, own, true},
        {"link to /dev/null",
         [](const std::string& p) { ASSERT_EQ(::symlink("/dev/null", p.c_str()), 0); }, "", false},
        {"link to a pipe",
         [&](const std::string& p) {
             ASSERT_EQ(::symlink((folder / "fifo").c_str(), p.c_str()), 0);
         },
         "", false},
        {"link to nothing",
         [&](const std::string& p) {
             // Refused, although a plain missing path is allowed: a dangling link is not treated
             // as a free name.
             ASSERT_EQ(::symlink((folder / "none").c_str(), p.c_str()), 0);
         },
         "", false},
        {"link to a folder",
         [&](const std::string& p) { ASSERT_EQ(::symlink(folder.path().c_str(), p.c_str()), 0); },
         "", false},
        {"link to another user's file",
         [&](const std::string& p) {
             ASSERT_EQ(::symlink(root ? others.c_str() : "/etc/passwd", p.c_str()), 0);
         },
         "", false},
        {"pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "", false},
        {"folder", [](const std::string& p) { ASSERT_EQ(::mkdir(p.c_str(), 0700), 0); }, "", false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / ("case" + std::to_string(++n));
        c.place(path);
        tk::WriteTarget target = tk::writeTargetFor(path);
        // A refused target must also stop replaceFile, with the same text, so a caller that
        // doesn't ask allowed() first still writes nothing.
        if (c.target.empty()) {
            EXPECT_FALSE(target.allowed());
            std::string error;
            EXPECT_FALSE(tk::replaceFile(target, tktest::bytes("new"), error));
            EXPECT_EQ(error, target.refusal);
        } else {
            ASSERT_TRUE(target.allowed()) << target.refusal;
            // For a link the target is the file it leads to, so a write reaches that file and not
            // the link's own name.
            EXPECT_EQ(target.path, c.target == "path" ? path : c.target);
            EXPECT_EQ(target.exists, c.exists);
        }
    }
    EXPECT_EQ(contentsOf(others), "theirs");
}

TEST(SafeWriteTest, TheOwnerCanReadAndWriteWhatIsWrittenAndOtherModeBitsStay) {
    TemporaryFolder folder;
    // The expected mode is the old one with owner read and write added: 0400 | 0600 = 0600, while
    // 0640 already has both and stays.
    const struct {
        mode_t before;
        mode_t after;
    } cases[] = {{0000, 0600}, {0400, 0600}, {0640, 0640}, {0755, 0755}, {0604, 0604}};
    for (const auto& c : cases) {
        // The trace shows the mode in decimal, so 0640 appears as 416.
        SCOPED_TRACE(c.before);
        const std::string path = folder.write("file", "old");
        ASSERT_EQ(::chmod(path.c_str(), c.before), 0);
        std::string error;
        ASSERT_TRUE(tk::replaceFile(tk::writeTargetFor(path), tktest::bytes("new"), error))
            << error;
        EXPECT_EQ(modeOf(path), c.after);
        EXPECT_EQ(contentsOf(path), "new");
    }
    EXPECT_EQ(tk::FileManager::defaultManager().contentsOfDirectory(folder.path()),
              (std::vector<std::string>{"file"}))
        << "no temporary file left";
}

TEST(SafeWriteTest, MovingAsideNeverOverwritesAnEarlierFileMovedAside) {
    TemporaryFolder folder;
    std::vector<std::string> moved;
    // Each round uses the same path and reason, so the part after the prefix has to keep the names
    // apart.
    for (int i = 0; i < 3; ++i) {
        const std::string path = folder.write("Defs.plist", "version " + std::to_string(i));
        std::optional<std::string> aside = tk::moveAside(path, "unreadable");
        ASSERT_TRUE(aside);
        // rfind with position 0 matches only at the start, which makes this a prefix test.
        EXPECT_EQ(aside->rfind(path + ".unreadable-", 0), 0u) << *aside;
        EXPECT_FALSE(tk::FileManager::defaultManager().fileExists(path));
        moved.push_back(*aside);
    }
    // Read back only after the last move, so that a later move replacing an earlier file would
    // show.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(contentsOf(moved[i]), "version " + std::to_string(i));
    }
    EXPECT_FALSE(tk::moveAside(folder / "missing", "unreadable"));
}

TEST(SafeWriteTest, TemporaryFileNamesCarryTheirWriter) {
    EXPECT_EQ(tk::temporaryFilePrefix("A.plist", 42), ".A.plist.mirabo-tmp-42-");
    // The last marker in a name decides: the second case is a temporary file for one itself called
    // ".mirabo-tmp-7-x", so its writer is 9, not 7. An empty, non-numeric or zero process number
    // gives no writer.
    const std::pair<std::string, std::optional<pid_t>> cases[] = {
        {".A.plist.mirabo-tmp-42-Ab12Cd", 42},
        {"..mirabo-tmp-7-x.mirabo-tmp-9-abcdef", 9},
        {".A.plist.mirabo-tmp-42-Ab12C", std::nullopt},  // not six random characters
        {".A.plist.mirabo-tmp--Ab12Cd", std::nullopt},
        {".A.plist.mirabo-tmp-4x2-Ab12Cd", std::nullopt},
        {"A.plist.mirabo-tmp-42-Ab12Cd", std::nullopt},  // not hidden
        {".A.plist.Ab12Cd", std::nullopt},
        {".A.plist.mirabo-tmp-0-Ab12Cd", std::nullopt},
    };
    for (const auto& [name, pid] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(tk::temporaryFileWriter(name), pid);
    }
}

TEST(SafeWriteFileLockTest, OneHolderAtATimeAndNoWaitPastTheBound) {
    TemporaryFolder folder;
    const std::string path = folder / ".lock";
    std::string error;
    std::optional<tk::FileLock> first =
        tk::FileLock::acquire(path, std::chrono::milliseconds(0), error);
    ASSERT_TRUE(first) << error;
    // A second attempt fails even within the same process; locks owned per process, such as fcntl
    // record locks, would let it through.
    EXPECT_FALSE(tk::FileLock::acquire(path, std::chrono::milliseconds(0), error));
    EXPECT_EQ(error, "another program holds it");

    // Another process holding it: the wait gives up.
    int ready[2];
    int release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    // Has to come before the fork: the child tries with no wait and would otherwise find the lock
    // taken.
    first.reset();
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::string e;
        auto held = tk::FileLock::acquire(path, std::chrono::milliseconds(0), e);
        char c = held ? 'y' : 'n';
        // Reports the outcome, then blocks, holding the lock until the parent writes to release.
        if (write(ready[1], &c, 1) != 1 || read(release[0], &c, 1) != 1) {
            _exit(2);
        }
        // _exit skips destructors, so the child neither cleans up the parent's folder nor goes on
        // with the test run. The lock goes with the process.
        _exit(0);
    }
    char c = 0;
    // Blocks until the child has tried, so the timed attempt below surely meets a held lock.
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    EXPECT_FALSE(tk::FileLock::acquire(path, std::chrono::milliseconds(20), error));
    ASSERT_EQ(write(release[1], "x", 1), 1);
    int status = 0;
    // Without waiting for the child's end, the next attempt, which has no wait of its own, could
    // come too early.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // Its end released the lock.
    EXPECT_TRUE(tk::FileLock::acquire(path, std::chrono::milliseconds(0), error)) << error;

    // A lock file that is a link or a pipe is not used.
    ASSERT_EQ(::symlink(path.c_str(), (folder / "link").c_str()), 0);
    // The lock it points to is free again by now, so being a link is the reason for the refusal.
    EXPECT_FALSE(tk::FileLock::acquire(folder / "link", std::chrono::milliseconds(0), error));
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    EXPECT_FALSE(tk::FileLock::acquire(folder / "fifo", std::chrono::milliseconds(0), error));
}

}  // namespace
