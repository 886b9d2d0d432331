#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bundle/MiraboCommon.h"
#include "bundle/MiraboCommonUI.h"
#include "bundle/MiraboGestures.h"
#include "platform/foundation/FileManager.h"
#include "tests/bundle/ComponentTestSupport.h"

// Becoming active reads a changed global file away from the main thread. On the headless
// backend the reading happens at once and arrives on the loop's next pass, or after the set
// background time, so each test decides what changes while a reading is under way.

namespace {

using suitetest::definitions;
using suitetest::names;
using suitetest::setModificationTime;
using suitetest::writeFile;
using Names = std::vector<std::string>;

using Probe = suitetest::GlobalsProbe;

class MiraboCommonBackgroundTest : public suitetest::SuiteTest {
protected:
    std::string appFile() const { return settingsFile("HeadlessHostGestures.plist"); }
    std::string globalFile() const { return settingsFile("MiraboGestures.plist"); }
    // The global file as another host leaves it, with a date of its own.
    void otherHostWrites(const Names& globals, long long seconds) {
        writeFile(globalFile(), tk::Value(definitions(globals)));
        setModificationTime(globalFile(), seconds);
    }
    // A component that knows the file as {g1}, with a reading of {g1, g2} under way for half
    // a virtual second.
    std::shared_ptr<Probe> readingUnderWay() {
        otherHostWrites({"g1*"}, 1'000'000'000);
        auto probe = Probe::create();
        hb().setBackgroundWorkSeconds(0.5);
        otherHostWrites({"g1*", "g2*"}, 1'000'000'100);
        probe->checkGlobalsInBackground();
        return probe;
    }
    static std::string bytesOf(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(MiraboCommonBackgroundTest,
       AChangedFileIsMergedWhenTheReadingArrivesAndAnUnchangedOneNotRead) {
    otherHostWrites({"g1*"}, 1'000'000'000);
    auto probe = Probe::create();
    probe->showPanel();
    const int shown = probe->ui()->displayCount();

    otherHostWrites({"g1*", "g2*"}, 1'000'000'100);
    probe->checkGlobalsInBackground();
    EXPECT_TRUE(probe->readingGlobals());
    EXPECT_EQ(names(*probe->settings()), (Names{"g1*"})) << "nothing merged inside the call";
    EXPECT_EQ(probe->globalsChangedCalls, 0);

    runFor(0.1);
    EXPECT_FALSE(probe->readingGlobals());
    EXPECT_EQ(names(*probe->settings()), (Names{"g1*", "g2*"}));
    EXPECT_EQ(probe->globalsChangedCalls, 1);
    EXPECT_EQ(probe->ui()->displayCount(), shown + 1);
    EXPECT_EQ(probe->timeStamp()->secondsSince1970(), 1'000'000'100.0);

    // The same date again: not even a reading starts.
    probe->checkGlobalsInBackground();
    EXPECT_FALSE(probe->readingGlobals());
}

TEST_F(MiraboCommonBackgroundTest, ChangesWhileAReadingIsUnderWayAreReadWhenItArrives) {
    struct Case {
        const char* name;
        // What another host does to the file while the first reading is under way.
        std::function<void()> meanwhile;
        // The list once the first reading arrived, where a second one is still under way
        // (a removed file needs no reading: it is merged at once).
        std::optional<Names> afterFirst;
        Names afterSecond;
        int globalsChangedCalls;
    };
    const Case cases[] = {
        {"another change",
         [this] {
             otherHostWrites({"g1*", "g2*", "g3*"}, 1'000'000'200);
         },
         Names{"a", "g1*", "g2*"},
         {"a", "g1*", "g2*", "g3*"},
         2},
        {"the file removed",
         [this] { std::filesystem::remove(globalFile()); },
         std::nullopt,
         {"a"},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(appFile(), tk::Value(definitions({"a", "g1*"})));
        auto probe = readingUnderWay();
        hb().scheduleAction(now() + 0.2, [&] {
            c.meanwhile();
            probe->checkGlobalsInBackground();
        });
        runFor(0.6);
        if (c.afterFirst) {
            EXPECT_EQ(names(*probe->settings()), *c.afterFirst) << "the first reading as it was";
            EXPECT_TRUE(probe->readingGlobals());
        }
        runFor(1);
        EXPECT_FALSE(probe->readingGlobals());
        EXPECT_EQ(names(*probe->settings()), c.afterSecond);
        EXPECT_EQ(probe->globalsChangedCalls, c.globalsChangedCalls);
    }
}

TEST_F(MiraboCommonBackgroundTest, ADamagedFileKeepsTheListIsNotReadAgainAndIsNeverOverwritten) {
    writeFile(appFile(), tk::Value(definitions({"a", "g1*"})));
    otherHostWrites({"g1*"}, 1'000'000'000);
    auto probe = Probe::create();

    const std::string damaged = "<?xml version=\"1.0\"?><plist><array><dict><key>Pa";
    suitetest::writeBytes(globalFile(), damaged);
    setModificationTime(globalFile(), 1'000'000'100);
    probe->checkGlobalsInBackground();
    runFor(0.1);
    EXPECT_EQ(names(*probe->settings()), (Names{"a", "g1*"}));
    EXPECT_TRUE(loggedContains("could not be read"));
    EXPECT_FALSE(probe->settings()->globalChanged());
    EXPECT_EQ(bytesOf(globalFile()), damaged);
    for (const auto& entry : std::filesystem::directory_iterator(settingsFile(""))) {
        EXPECT_EQ(entry.path().string().find("unreadable"), std::string::npos)
            << "moved aside: " << entry.path();
    }

    probe->checkGlobalsInBackground();
    EXPECT_FALSE(probe->readingGlobals()) << "its date is known";
}

TEST_F(MiraboCommonBackgroundTest, AReadingOvertakenByAnOwnSaveIsDropped) {
    auto probe = readingUnderWay();
    // This host saves a global definition of its own before the reading arrives; merging the
    // reading (which does not hold it) against what the save wrote would delete it again.
    hb().scheduleAction(now() + 0.2, [&] {
        probe->showPanel();
        probe->settings()->addObject()->setTrigger("mine");
        probe->settings()->setObject(tk::Value(true), "isGlobal", 1);
        probe->ui()->confirm();
    });
    runFor(1);
    EXPECT_FALSE(probe->readingGlobals());
    EXPECT_EQ(names(*probe->settings()), (Names{"g1*", "mine*", "g2*"}));
    EXPECT_EQ(names(MiraboSettings(globalFile(), true)), (Names{"g1*", "g2*", "mine*"}));
}

}  // namespace
