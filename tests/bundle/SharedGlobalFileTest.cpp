// Several host applications share one global definition file: none may lose what another
// wrote, whether they save at the same moment, one after another, or cancel an editor.

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "bundle/MiraboCommon.h"
#include "bundle/MiraboCommonUI.h"
#include "bundle/MiraboGestures.h"
#include "platform/foundation/FileLock.h"
#include "platform/foundation/FileManager.h"
#include "tests/bundle/ComponentTestSupport.h"

namespace {

using suitetest::definitions;
using suitetest::names;
using suitetest::setModificationTime;
using suitetest::writeFile;
using Names = std::vector<std::string>;

using Probe = suitetest::GlobalsProbe;

class SharedGlobalFileTest : public suitetest::SuiteTest {
protected:
    void TearDown() override {
        MiraboCommon::setGlobalLockWait(std::chrono::milliseconds(500));
        SuiteTest::TearDown();
    }
    std::string globalFile() const { return settingsFile("MiraboGestures.plist"); }
    std::string appFile(const std::string& process) const {
        return settingsFile(process + "Gestures.plist");
    }
    Names inGlobalFile() const { return names(MiraboSettings(globalFile(), false)); }
    // A host application of the given name with its gestures component.
    std::shared_ptr<Probe> host(const std::string& process) {
        hb().setProcessName(process);
        return Probe::create();
    }
    // Acts as the named host: the per-application file names follow the process name.
    void as(const std::string& process) { hb().setProcessName(process); }
    static void addGlobal(MiraboCommon& c, const std::string& trigger) {
        auto s = c.settings()->addObject();
        s->setTrigger(trigger);
        s->setPath("Edit/" + trigger);
        s->setSelector(trigger + ":");
        c.settings()->setObject(tk::Value(true), "isGlobal", c.settings()->count() - 1);
    }
    static Names sorted(Names n) {
        std::sort(n.begin(), n.end());
        return n;
    }
    static Names sortedGlobals(const MiraboCommon& c) {
        Names n;
        for (const std::string& name : names(*c.settings())) {
            if (name.back() == '*') {
                n.push_back(name);
            }
        }
        return sorted(n);
    }
    static void removeTrigger(MiraboCommon& c, const std::string& trigger) {
        c.settings()->removeObject(c.findTrigger(trigger));
    }
};

// Open B's editor, add a global in A, return to B (it merges A's definition), close B's
// editor without confirming, save later in B: A's definition stays in the file and in B.
TEST_F(SharedGlobalFileTest, ACancelledEditorKeepsWhatAnotherHostAddedMeanwhile) {
    writeFile(globalFile(), tk::Value(definitions({"g*"})));
    setModificationTime(globalFile(), 1'000'000'000);
    auto a = host("Alpha");
    auto b = host("Beta");

    as("Beta");
    b->showPanel();
    b->settings()->addObject()->setTrigger("edit-in-b");

    as("Alpha");
    addGlobal(*a, "from-a");
    a->save();
    ASSERT_EQ(inGlobalFile(), (Names{"g*", "from-a*"}));
    setModificationTime(globalFile(), 1'000'000'100);

    as("Beta");
    b->checkGlobals();
    ASSERT_EQ(names(*b->settings()), (Names{"g*", "edit-in-b", "from-a*"}));
    b->ui()->close();
    EXPECT_EQ(names(*b->settings()), (Names{"g*", "from-a*"}))
        << "the edit is undone, A's definition is not";
    EXPECT_FALSE(b->settings()->globalChanged());

    // A later, unrelated save of B.
    b->showPanel();
    addGlobal(*b, "later");
    b->ui()->confirm();
    EXPECT_EQ(inGlobalFile(), (Names{"g*", "from-a*", "later*"}));
    EXPECT_EQ(names(*b->settings()), (Names{"g*", "from-a*", "later*"}));
    as("Alpha");
    a->checkGlobals();
    EXPECT_EQ(names(*a->settings()), (Names{"g*", "from-a*", "later*"}));
}

// The cancelled edit removed a definition another host had merged meanwhile, and another
// host deleted one while the editor was open: both facts survive the revert.
TEST_F(SharedGlobalFileTest, ARevertTakesInOtherHostsRemovalsToo) {
    writeFile(globalFile(), tk::Value(definitions({"g1*", "g2*"})));
    setModificationTime(globalFile(), 1'000'000'000);
    auto a = host("Alpha");
    auto b = host("Beta");
    as("Beta");
    b->showPanel();
    removeTrigger(*b, "g1");

    as("Alpha");
    removeTrigger(*a, "g2");
    addGlobal(*a, "g3");
    a->save();
    ASSERT_EQ(inGlobalFile(), (Names{"g1*", "g3*"}));

    as("Beta");
    b->ui()->close();  // without a merge in between: the file is read anyway
    EXPECT_EQ(names(*b->settings()), (Names{"g1*", "g3*"}));
    EXPECT_EQ(b->globalsChangedCalls, 1);
    EXPECT_FALSE(b->settings()->globalChanged());
    b->save();
    EXPECT_EQ(inGlobalFile(), (Names{"g1*", "g3*"}));
}

TEST_F(SharedGlobalFileTest, HostsSavingOneAfterAnotherKeepEachOthersChanges) {
    struct Case {
        const char* name;
        std::function<void(MiraboCommon&)> inA;
        std::function<void(MiraboCommon&)> inB;  // B has not seen A's save
        Names file;
    };
    const Case cases[] = {
        {"each removes another definition", [](MiraboCommon& c) { removeTrigger(c, "g1"); },
         [](MiraboCommon& c) { removeTrigger(c, "g2"); }, Names{"g3*"}},
        {"each adds one",
         [](MiraboCommon& c) { addGlobal(c, "a"); },
         [](MiraboCommon& c) { addGlobal(c, "b"); },
         {"g1*", "g2*", "g3*", "a*", "b*"}},
        {"one changes, the other removes",
         [](MiraboCommon& c) { c.settings()->setObject(tk::Value("G2"), "Trigger", 1); },
         [](MiraboCommon& c) { removeTrigger(c, "g3"); },
         {"g1*", "G2*"}},
        {"both remove the same one", [](MiraboCommon& c) { removeTrigger(c, "g2"); },
         [](MiraboCommon& c) { removeTrigger(c, "g2"); }, Names{"g1*", "g3*"}},
        {"a local change in B rewrites nothing global",
         [](MiraboCommon& c) { addGlobal(c, "a"); },
         [](MiraboCommon& c) { c.settings()->addObject()->setTrigger("local"); },
         {"g1*", "g2*", "g3*", "a*"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(settingsDir());
        std::filesystem::create_directories(settingsDir());
        writeFile(globalFile(), tk::Value(definitions({"g1*", "g2*", "g3*"})));
        auto a = host("Alpha");
        auto b = host("Beta");
        as("Alpha");
        c.inA(*a);
        a->save();
        as("Beta");
        c.inB(*b);
        b->save();
        EXPECT_EQ(inGlobalFile(), c.file);
        // Both agree with the file once they become active again.
        b->checkGlobals();
        EXPECT_EQ(sortedGlobals(*b), sorted(c.file));
        as("Alpha");
        a->checkGlobals();
        EXPECT_EQ(sortedGlobals(*a), sorted(c.file));
    }
}

TEST_F(SharedGlobalFileTest, ALockHeldElsewhereKeepsTheChangeForTheNextSave) {
    writeFile(globalFile(), tk::Value(definitions({"g*"})));
    auto a = host("Alpha");
    MiraboCommon::setGlobalLockWait(std::chrono::milliseconds(0));
    std::string error;
    std::optional<tk::FileLock> held =
        tk::FileLock::acquire(a->globalLockFileName(), std::chrono::milliseconds(0), error);
    ASSERT_TRUE(held) << error;

    addGlobal(*a, "new");
    a->save();
    EXPECT_TRUE(loggedContains("Could not lock " + a->globalLockFileName()));
    EXPECT_EQ(logged().back(), "Failed to write '" + globalFile() + "'!");
    EXPECT_TRUE(a->settings()->globalChanged()) << "kept for the next save";
    EXPECT_EQ(inGlobalFile(), (Names{"g*"}));
    EXPECT_EQ(names(MiraboSettings(appFile("Alpha"), false)), (Names{"g*", "new*"}));

    held.reset();
    a->save();
    EXPECT_FALSE(a->settings()->globalChanged());
    EXPECT_EQ(inGlobalFile(), (Names{"g*", "new*"}));
    // The host's own write is not merged again on its next activation.
    EXPECT_EQ(a->timeStamp(), tk::FileManager::defaultManager().modificationDate(globalFile()));
    auto list = a->settings()->array();
    auto first = a->settings()->objectAtIndex(0);
    a->checkGlobals();
    EXPECT_EQ(a->settings()->objectAtIndex(0), first);
    EXPECT_EQ(a->globalsChangedCalls, 0);
}

// A global definition B added in its open editor is B's own, not one deleted elsewhere:
// another host's save, merged when B becomes active again, leaves it in place, and B's
// confirmation writes it beside the other host's.
TEST_F(SharedGlobalFileTest, AnUnsavedGlobalSurvivesAnotherHostsSave) {
    writeFile(globalFile(), tk::Value(definitions({"g*"})));
    setModificationTime(globalFile(), 1'000'000'000);
    auto a = host("Alpha");
    auto b = host("Beta");

    as("Beta");
    b->showPanel();
    addGlobal(*b, "from-b");

    as("Alpha");
    addGlobal(*a, "from-a");
    a->save();
    setModificationTime(globalFile(), 1'000'000'100);

    as("Beta");
    b->checkGlobals();
    EXPECT_EQ(names(*b->settings()), (Names{"g*", "from-b*", "from-a*"}));
    b->ui()->confirm();
    EXPECT_EQ(sorted(inGlobalFile()), (Names{"from-a*", "from-b*", "g*"}));
}

// A damaged global file says nothing about which definitions exist: the hosts keep theirs,
// and the next save moves the file aside and writes them all.
TEST_F(SharedGlobalFileTest, ADamagedGlobalFileDropsNoDefinition) {
    writeFile(globalFile(), tk::Value(definitions({"g1*", "g2*"})));
    setModificationTime(globalFile(), 1'000'000'000);
    auto a = host("Alpha");
    suitetest::writeBytes(globalFile(), "<?xml version=\"1.0\"?><plist><array><dict><key>Pa");
    setModificationTime(globalFile(), 1'000'000'100);

    a->checkGlobals();
    EXPECT_EQ(names(*a->settings()), (Names{"g1*", "g2*"}));
    EXPECT_TRUE(loggedContains("could not be read"));

    addGlobal(*a, "g3");
    a->save();
    EXPECT_EQ(inGlobalFile(), (Names{"g1*", "g2*", "g3*"}));
    EXPECT_TRUE(loggedContains(".unreadable-"));
}

// Three host processes, released together, each add 150 global definitions and save after
// every one; every definition is in the file at the end.
TEST_F(SharedGlobalFileTest, ThreeProcessesAddingConcurrentlyKeepEveryDefinition) {
    constexpr int Hosts = 3;
    constexpr int Each = 150;
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    std::vector<pid_t> children;
    for (int h = 0; h < Hosts; ++h) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(go[1]);
            auto c = host("Host" + std::to_string(h));
            char start = 0;
            pollfd pfd{go[0], POLLIN, 0};
            // A guard against a parent that died, not a delay.
            if (poll(&pfd, 1, 60000) != 1 || read(go[0], &start, 1) != 1) {
                _exit(2);
            }
            for (int i = 0; i < Each; ++i) {
                addGlobal(*c, "h" + std::to_string(h) + "-" + std::to_string(i));
                c->save();
            }
            // A save that waited too long for the lock left its change for the next one.
            for (int tries = 0; c->settings()->globalChanged() && tries < 100; ++tries) {
                c->save();
            }
            _exit(c->settings()->globalChanged() ? 1 : 0);
        }
        children.push_back(pid);
    }
    close(go[0]);
    ASSERT_EQ(write(go[1], "ggg", Hosts), Hosts);
    close(go[1]);
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }

    Names file = inGlobalFile();
    std::set<std::string> expected;
    for (int h = 0; h < Hosts; ++h) {
        for (int i = 0; i < Each; ++i) {
            expected.insert("h" + std::to_string(h) + "-" + std::to_string(i) + "*");
        }
    }
    EXPECT_EQ(file.size(), expected.size()) << "no definition twice";
    EXPECT_EQ(std::set<std::string>(file.begin(), file.end()), expected);
    // A fourth host starting now has all of them.
    EXPECT_EQ(host("Host3")->settings()->count(), expected.size());
}

}  // namespace
