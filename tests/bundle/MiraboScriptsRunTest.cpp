#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bundle/MiraboScripts.h"
#include "platform/foundation/PrivateFiles.h"
#include "tests/bundle/ComponentTestSupport.h"

namespace {

namespace fs = std::filesystem;

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Scripts run for real in processes; their private directories go to a runtime directory of
// the test's own, so that what they leave behind can be seen.
class MiraboScriptsRunTest : public suitetest::SuiteTest {
protected:
    void SetUp() override {
        SuiteTest::SetUp();
        if (const char* old = std::getenv("XDG_RUNTIME_DIR")) {
            oldRuntime_ = old;
        }
        runtime_ = home() + "/runtime";
        fs::create_directories(runtime_);
        setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
    }
    void TearDown() override {
        if (oldRuntime_.empty()) {
            unsetenv("XDG_RUNTIME_DIR");
        } else {
            setenv("XDG_RUNTIME_DIR", oldRuntime_.c_str(), 1);
        }
        SuiteTest::TearDown();
    }
    std::shared_ptr<MiraboScripts> scriptsWith(
        const std::vector<std::pair<std::string, std::string>>& definitions) {
        tk::Array array;
        for (const auto& [name, text] : definitions) {
            array.push_back(suitetest::definition(text, name, "", false));
        }
        suitetest::writeFile(settingsFile("HeadlessHostScripts.plist"), tk::Value(array));
        menu_ = tk::Menu::create("Scripts");
        menu_->addItem("Edit Scripts…", tk::sel("manage:"), "");
        menu_->addItem(tk::MenuItem::separatorItem());
        return MiraboScripts::initForMenu(menu_);
    }
    std::vector<std::string> leftInRuntime() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(runtime_)) {
            names.push_back(entry.path().string());
        }
        return names;
    }
    std::string out(const std::string& name) const { return home() + "/" + name; }

    tk::MenuPtr menu_;
    std::string runtime_;
    std::string oldRuntime_;
};

TEST_F(MiraboScriptsRunTest, ScriptFilesArePrivateUnchangedAndGoneAfterwards) {
    // A descriptor the host holds open (like its X connection) must not reach the script.
    int hostFd = open("/dev/null", O_RDONLY);
    ASSERT_GE(hostFd, 3);
    const std::string report = out("report");
    const std::string text =
        "#!/bin/sh\n"
        "stat -c %a \"$0\" > '" +
        report +
        "'\n"
        "stat -c %a \"$(dirname \"$0\")\" >> '" +
        report +
        "'\n"
        "basename \"$0\" | cut -c1-14 >> '" +
        report +
        "'\n"
        "[ -e /proc/$$/fd/" +
        std::to_string(hostFd) + " ] && echo leaked >> '" + report +
        "'\n"
        "printf '%s\\n' 'Café ✓' >> '" +
        report + "'\n";
    auto scripts = scriptsWith({{"report", text}});
    menu_->performActionForItemAtIndex(2);
    runFor(1);
    close(hostFd);
    EXPECT_EQ(readAll(report), "700\n700\n_miraboScript_\nCafé ✓\n");
    EXPECT_TRUE(leftInRuntime().empty());
    EXPECT_TRUE(logged().empty());
}

TEST_F(MiraboScriptsRunTest, WhatRunsAndWhatIsLogged) {
    struct Case {
        const char* name;
        std::string text;
        bool marksFile;
        std::vector<std::string> logs;
    };
    const Case cases[] = {
        {"a shell script runs as a process", "#!/bin/sh\ntouch MARK\n", true, {}},
        {"a failing one logs the failure",
         "#!/bin/sh\ntouch MARK\nexit 3\n",
         true,
         {"Script failed."}},
        {"an interpreter that does not exist fails",
         "#!/no/such/shell\ntouch MARK\n",
         false,
         {"Script failed."}},
        {"\"#!\" counts only at the very start", " #!/bin/sh\ntouch MARK\n", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string mark = out("mark");
        fs::remove(mark);
        std::string text = c.text;
        text.replace(text.find("MARK"), 4, "'" + mark + "'");
        auto scripts = scriptsWith({{"s", text}});
        std::size_t before = logged().size();
        menu_->performActionForItemAtIndex(2);
        runFor(1);
        EXPECT_EQ(fs::exists(mark), c.marksFile);
        std::vector<std::string> logs(logged().begin() + long(before), logged().end());
        if (c.text[0] == ' ') {
            // Not a file to execute: it went to the script stand-in, which rejects it.
            ASSERT_EQ(logs.size(), 1u);
            EXPECT_NE(logs[0].find("Applescript execution error"), std::string::npos) << logs[0];
        } else {
            EXPECT_EQ(logs, c.logs);
        }
        EXPECT_TRUE(leftInRuntime().empty());
    }
}

TEST_F(MiraboScriptsRunTest, TwoQuickChoicesRunBothEachAfterTheDelay) {
    const std::string log = out("order");
    auto scripts = scriptsWith({{"a", "#!/bin/sh\necho a >> '" + log + "'\n"},
                                {"b", "#!/bin/sh\necho b >> '" + log + "'\n"}});
    const double t0 = now();
    std::vector<std::pair<double, std::string>> seen;
    auto look = [&](double at) {
        hb().scheduleAction(at, [&, at] { seen.emplace_back(at - t0, readAll(log)); });
    };
    hb().scheduleAction(t0, [&] { menu_->performActionForItemAtIndex(2); });
    hb().scheduleAction(t0 + 0.05, [&] { menu_->performActionForItemAtIndex(3); });
    look(t0 + 0.199);
    look(t0 + 0.201);
    look(t0 + 0.249);
    look(t0 + 0.251);
    runFor(1);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].second, "");
    EXPECT_EQ(seen[1].second, "a\n");
    EXPECT_EQ(seen[2].second, "a\n");
    EXPECT_EQ(seen[3].second, "a\nb\n");
}

TEST_F(MiraboScriptsRunTest, AScriptThatNeverEndsIsLeftRunningAndWatchedWhileTheHostGoesOn) {
    // The child gets no real time to end: the wait runs out at once on the virtual clock.
    hb().setChildWaitAllowance(0);
    auto scripts = scriptsWith({{"forever", "#!/bin/sh\nexec sleep 100000\n"}});
    const double t0 = now();
    menu_->performActionForItemAtIndex(2);
    int ticks = 0;
    auto tick = tk::Timer::scheduledTimer(
        0.1, [&](tk::Timer&) { ++ticks; }, true);
    runFor(0.25);
    EXPECT_EQ(logged(), (std::vector<std::string>{"Script didn't stop..."}));
    EXPECT_GE(now() - t0, 0.2 + MiraboScripts::ScriptWaitBound);
    ASSERT_EQ(scripts->watchedScripts(), 1u);
    EXPECT_EQ(leftInRuntime().size(), 2u);  // the directory and the script in it
    runFor(2);
    EXPECT_GE(ticks, 15);  // the host's loop goes on
    EXPECT_EQ(scripts->watchedScripts(), 1u);

    // It ends: the watch notices and removes its file and directory.
    pid_t pid = scripts->watchedProcess(0);
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    siginfo_t info{};
    ASSERT_EQ(waitid(P_PID, id_t(pid), &info, WEXITED | WNOWAIT), 0);
    runFor(1);
    EXPECT_EQ(scripts->watchedScripts(), 0u);
    EXPECT_TRUE(leftInRuntime().empty());
    EXPECT_EQ(logged().size(), 1u);
    tick->invalidate();
}

TEST_F(MiraboScriptsRunTest, AScriptFileIsNeverWrittenThroughALinkOrOverAFile) {
    const std::string target = out("victim");
    suitetest::writeBytes(target, "precious");
    const std::string link = runtime_ + "/planted";
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    EXPECT_FALSE(tk::createPrivateFile(link, "#!/bin/sh\n", 0700));
    EXPECT_FALSE(tk::createPrivateFile(target, "#!/bin/sh\n", 0700));
    EXPECT_EQ(readAll(target), "precious");

    mode_t old = umask(077);
    const std::string fresh = runtime_ + "/fresh";
    EXPECT_TRUE(tk::createPrivateFile(fresh, "x", 0700));
    umask(old);
    struct stat st {};
    ASSERT_EQ(lstat(fresh.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);

    auto dir = tk::makePrivateDirectory("p-");
    ASSERT_TRUE(dir);
    EXPECT_EQ(dir->rfind(runtime_ + "/p-", 0), 0u);
    ASSERT_EQ(lstat(dir->c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
}

}  // namespace
