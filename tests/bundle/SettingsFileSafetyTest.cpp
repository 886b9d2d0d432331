// Saving never destroys what the suite could not read, never writes anything but the
// user's own regular files, and keeps what a newer version wrote.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bundle/Mirabo.h"
#include "bundle/MiraboDefaults.h"
#include "bundle/MiraboGestures.h"
#include "bundle/MiraboImageFactory.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/SafeWrite.h"
#include "tests/bundle/ComponentTestSupport.h"

namespace {

using suitetest::definition;
using suitetest::definitions;
using suitetest::names;
using suitetest::writeBytes;
using suitetest::writeFile;
using Names = std::vector<std::string>;

// The result of xmlPropertyList is dereferenced unchecked, so pass only values that a property
// list can hold.
std::string xmlOf(const tk::Value& v) {
    return *tk::xmlPropertyList(v);
}

// When contentsAtPath returns no data the result is an empty string, so a caller cannot tell that
// from an empty file.
std::string contentsOf(const std::string& path) {
    auto data = tk::FileManager::defaultManager().contentsAtPath(path);
    return data ? std::string(data->begin(), data->end()) : std::string();
}

// Fifty definitions, "d0" to "d49", every tenth one global.
tk::Array fifty() {
    std::vector<std::string> list;
    for (int i = 0; i < 50; ++i) {
        // The trailing star marks a definition as global, and names() shows the same mark: the
        // list runs "d0*", "d1" and so on, with d0, d10, d20, d30 and d40 global.
        list.push_back("d" + std::to_string(i) + (i % 10 == 0 ? "*" : ""));
    }
    return definitions(list);
}

// The fifty definitions with one byte changed in the middle: a tag no longer closes.
std::string fiftyWithOneDamagedByte() {
    std::string text = xmlOf(tk::Value(fifty()));
    // The search starts halfway through the text, so intact definitions stand before the damage.
    // The byte after the found "<" is the "k" of "<key>"; it becomes "<Xey>", which the following
    // "</key>" does not close. The length of the text stays the same.
    std::size_t at = text.find("<key>Trigger</key>", text.size() / 2);
    text[at + 1] = 'X';
    return text;
}

// Follows links and keeps the permission bits together with set-id and sticky bits, without the
// file type. A failed stat gives 0, which is also what a file of mode 000 gives.
mode_t modeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Each test puts files into the settings folder, creates a component that loads them, changes it
// and saves, then looks at the folder again. A global definition is saved to both files, a local
// one to the application file alone, so the choice of addGlobal or addLocal decides which files a
// save has to write.
class SettingsFileSafetyTest : public suitetest::SuiteTest {
protected:
    std::string appFile() const { return settingsFile("HeadlessHostGestures.plist"); }
    std::string globalFile() const { return settingsFile("MiraboGestures.plist"); }
    // The files moved aside from the given file, oldest name first.
    std::vector<std::string> asideOf(const std::string& path) const {
        std::vector<std::string> found;
        const std::string prefix = tk::lastPathComponent(path) + ".unreadable-";
        for (const std::string& name : tk::FileManager::defaultManager().contentsOfDirectory(
                 tk::deletingLastPathComponent(path))) {
            // rfind with position 0 can match at the start of the name alone, so this is a plain
            // prefix test. The ending after the prefix is left open because the suite chooses it.
            if (name.rfind(prefix, 0) == 0) {
                found.push_back(tk::deletingLastPathComponent(path) + "/" + name);
            }
        }
        return found;
    }
    static void addLocal(MiraboCommon& c, const std::string& trigger) {
        c.settings()->addObject()->setTrigger(trigger);
    }
    static void addGlobal(MiraboCommon& c, const std::string& trigger) {
        auto s = c.settings()->addObject();
        s->setTrigger(trigger);
        // addObject appends, so the new definition is at count() - 1. The flag is set through the
        // list rather than on the object.
        c.settings()->setObject(tk::Value(true), "isGlobal", c.settings()->count() - 1);
    }
};

// A definition file that is there but cannot be read is moved aside before the next save
// writes a new one; the log says where it went; a second unreadable file never replaces the
// first one moved aside.
TEST_F(SettingsFileSafetyTest, AnUnreadableDefinitionFileIsMovedAsideNotOverwritten) {
    // Permission bits do not stop root from reading, so under root the mode 000 file loads
    // normally and that case expects nothing to be moved aside.
    const bool rootReadsAnything = ::geteuid() == 0;
    struct Case {
        const char* name;
        bool globalFile;                                // else the application file
        // Runs twice in an unreadable case, the second time over the file the suite has just
        // saved, so it must cope with a file already at the path.
        std::function<void(const std::string&)> spoil;  // makes the file unreadable
        bool unreadable;                                // whether the suite cannot read it
    };
    const Case cases[] = {
        {"50 definitions with one damaged byte", false,
         [](const std::string& p) { writeBytes(p, fiftyWithOneDamagedByte()); }, true},
        {"a dictionary where the list belongs", false,
         [](const std::string& p) {
             // This file is a well-formed property list; only its top-level type is wrong. Parsing
             // without an error is therefore not enough for a file to count as readable.
             writeFile(p, tk::Value(tk::Dictionary{{"Trigger", tk::Value("x")}}));
         },
         true},
        {"mode 000", false,
         [](const std::string& p) {
             writeFile(p, tk::Value(fifty()));
             ::chmod(p.c_str(), 0);
         },
         !rootReadsAnything},
        {"the global file, damaged", true,
         [](const std::string& p) { writeBytes(p, fiftyWithOneDamagedByte()); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from an empty folder keeps files moved aside in one case out of the counts of
        // the next.
        std::filesystem::remove_all(settingsDir());
        std::filesystem::create_directories(settingsDir());
        const std::string path = c.globalFile ? globalFile() : appFile();
        c.spoil(path);
        const std::string before = contentsOf(path);
        // Taken before the component exists, because the save renames or rewrites what is at the
        // path.
        const mode_t modeBefore = modeOf(path);

        auto component = MiraboGestures::create();
        // A global addition makes the save write the application file and the global file, so the
        // same step serves the cases that spoil either one.
        addGlobal(*component, "new");
        component->save();
        std::vector<std::string> aside = asideOf(path);
        if (c.unreadable) {
            ASSERT_EQ(aside.size(), 1u);
            // The mode has to be compared before the chmod below, which opens the file up so that
            // its contents can be read.
            EXPECT_EQ(modeOf(aside[0]), modeBefore);
            ::chmod(aside[0].c_str(), 0600);
            EXPECT_EQ(contentsOf(aside[0]), before) << "moved aside as it was";
            EXPECT_TRUE(loggedContains(" aside to " + aside[0]));
        } else {
            EXPECT_TRUE(aside.empty());
        }
        // The new file holds the list and its owner can read and write it.
        EXPECT_EQ(modeOf(path) & 0600, 0600u);
        Names saved = names(MiraboSettings(path, false));
        ASSERT_FALSE(saved.empty());
        // The new definition is appended, so it comes last whether the list was lost with the
        // spoiled file or, for mode 000 under root, loaded with all fifty entries before it.
        EXPECT_EQ(saved.back(), "new*");

        // The next save writes over the new file: nothing more is moved aside.
        addLocal(*component, "more");
        component->save();
        // Comparing the whole list covers both outcomes: one file stays one file, and none stays
        // none.
        EXPECT_EQ(asideOf(path), aside);

        // Damaged again within the same second: the first file moved aside stays.
        if (c.unreadable) {
            c.spoil(path);
            addGlobal(*component, "again");
            component->save();
            std::vector<std::string> again = asideOf(path);
            ASSERT_EQ(again.size(), 2u);
            // Looked up by name, since the name given to the second file need not sort after the
            // first.
            EXPECT_TRUE(std::find(again.begin(), again.end(), aside[0]) != again.end());
            ::chmod(aside[0].c_str(), 0600);
            EXPECT_EQ(contentsOf(aside[0]), before);
        }
    }
}

// The preferences file follows the same two rules as the definition files, but here the setters do
// the writing and no save() is called.
TEST_F(SettingsFileSafetyTest, AnUnreadablePreferencesFileIsMovedAsideAndUnknownKeysStay) {
    MiraboImageFactory::setResourceDirectory(std::string(MIRABO_SOURCE_DIR) + "/resources/images");
    tk::Bundle::setSuiteBundle(tk::Bundle::bundleWithPath(MIRABO_BUNDLE_DIR));
    Mirabo::resetForTesting();
    const std::string prefs = settingsFile("MiraboDefaults.plist");

    // The text stops inside a key name, as a file would if its writing had been cut short, so no
    // element is closed.
    writeBytes(prefs, "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>gestureSi");
    auto store = MiraboDefaults::initForMenuItem(nullptr);
    // The setter has written the file by the time it returns, so the cut file must have been moved
    // aside within this call.
    store->setGestureSize(30);
    std::vector<std::string> aside = asideOf(prefs);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(contentsOf(aside[0]).substr(0, 5), "<?xml");
    EXPECT_EQ(tk::readPropertyList(prefs).value()["gestureSize"], tk::Value(30));

    // A key of a newer version survives a change made by this one.
    tk::Dictionary newer = tk::readPropertyList(prefs)->dictionaryValue();
    // The key is added on disk after the store was created. It can survive the next setter only if
    // that write starts from the file's present contents and not just from what the store holds in
    // memory.
    newer["gestureSoundVolume"] = tk::Value(0.25);
    writeFile(prefs, tk::Value(newer));
    store->setFlavor(12.0);
    tk::Value written = *tk::readPropertyList(prefs);
    EXPECT_EQ(written["gestureSoundVolume"], tk::Value(0.25));
    EXPECT_EQ(written["flavor"], tk::Value(12.0));
    // Still the one file from the first half: the rewritten preferences were readable, so the
    // second write had no reason to move anything.
    EXPECT_EQ(asideOf(prefs).size(), 1u);

    Mirabo::resetForTesting();
    tk::Bundle::setSuiteBundle(nullptr);
    // The action table, the suite bundle and the image directory are process-wide, so they are
    // cleared for the tests that run after this one.
    for (auto& action : MiraboActions) {
        action = tk::Sel();
    }
    MiraboImageFactory::setResourceDirectory(std::nullopt);
}

// Keys and elements this version does not know, in the application file and in the global
// file, are written back where they were.
TEST_F(SettingsFileSafetyTest, UnknownKeysAndEntriesSurviveALoadAndASave) {
    tk::Value withColour = definition("Edit/Copy", "a", "copy:", false);
    withColour.dictionaryPtr()->emplace("Colour", tk::Value("red"));
    withColour.dictionaryPtr()->emplace("Added", tk::Value(tk::Dictionary{{"by", tk::Value(3)}}));
    // A known key holding a value of the wrong type: the definition must still load, with its path
    // unset, and the 42 must not be lost.
    tk::Value numberAsPath = definition("", "b", "b:", false);
    (*numberAsPath.dictionaryPtr())["Path"] = tk::Value(42);
    // Definitions stand at elements 1, 3 and 4, between a string, a number and an array. List
    // index 0 is therefore element 1 of the file, and list index 1 is element 3.
    const tk::Array app = {tk::Value("a note"),
                           withColour,
                           tk::Value(7),
                           numberAsPath,
                           definition("Edit/G", "g", "g:", true),
                           tk::Value(tk::Array{tk::Value("nested")})};
    writeFile(appFile(), tk::Value(app));
    tk::Value globalWithColour = definition("Edit/G", "g", "g:", true);
    globalWithColour.dictionaryPtr()->emplace("Colour", tk::Value("blue"));
    writeFile(globalFile(),
              tk::Value(tk::Array{tk::Value("global note"), globalWithColour, tk::Value(false)}));

    auto component = MiraboGestures::create();
    // The definition g is in both files but is listed once, and the elements that are not
    // dictionaries do not show up in the list at all.
    ASSERT_EQ(names(*component->settings()), (Names{"a", "b", "g*"}));
    component->settings()->setObject(tk::Value("a2"), "Trigger", 0);
    addGlobal(*component, "h");
    component->save();

    tk::Value expectedA = withColour;
    (*expectedA.dictionaryPtr())["Trigger"] = tk::Value("a2");
    const tk::Array savedApp = tk::readPropertyList(appFile())->arrayValue();
    // Six elements were read and h is appended, which makes seven; the global file grows from
    // three to four in the same way.
    ASSERT_EQ(savedApp.size(), 7u);
    EXPECT_EQ(savedApp[0], tk::Value("a note"));
    EXPECT_EQ(savedApp[1], expectedA);
    EXPECT_EQ(savedApp[2], tk::Value(7));
    EXPECT_EQ(savedApp[3]["Path"], tk::Value(42)) << "an unset field keeps what it was read with";
    EXPECT_EQ(savedApp[5], tk::Value(tk::Array{tk::Value("nested")}));
    EXPECT_EQ(savedApp[6]["Trigger"], tk::Value("h"));

    const tk::Array savedGlobal = tk::readPropertyList(globalFile())->arrayValue();
    ASSERT_EQ(savedGlobal.size(), 4u);
    EXPECT_EQ(savedGlobal[0], tk::Value("global note"));
    EXPECT_EQ(savedGlobal[1]["Colour"], tk::Value("blue"));
    EXPECT_EQ(savedGlobal[2], tk::Value(false));
    EXPECT_EQ(savedGlobal[3]["Trigger"], tk::Value("h"));

    // Setting a field that was read as something else replaces it.
    component->settings()->setObject(tk::Value("Edit/B"), "Path", 1);
    component->save();
    EXPECT_EQ(tk::readPropertyList(appFile())->arrayValue()[3]["Path"], tk::Value("Edit/B"));
}

// Only the user's own regular files are replaced; anything else is logged and the change
// stays in memory.
TEST_F(SettingsFileSafetyTest, OnlyTheUsersOwnRegularFilesAreWritten) {
    const std::string ownTarget = home() + "/dotfiles/gestures.plist";
    const std::string othersFile = home() + "/others.plist";
    struct Case {
        const char* name;
        std::function<void(const std::string&)> place;  // puts something at the path
        bool written;
    };
    const Case cases[] = {
        {"a link to /dev/null",
         [](const std::string& p) { ASSERT_EQ(::symlink("/dev/null", p.c_str()), 0); }, false},
        {"a named pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         false},
        {"a link to a named pipe",
         [this](const std::string& p) {
             // The pipe lies outside the settings folder, so only the link is at the path. An
             // ordinary blocking open of a pipe without a partner would hang the test, so the kind
             // of file has to be found out before it is opened.
             const std::string fifo = home() + "/pipe";
             ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
             ASSERT_EQ(::symlink(fifo.c_str(), p.c_str()), 0);
         },
         false},
        {"a folder",
         [](const std::string& p) { ASSERT_TRUE(std::filesystem::create_directory(p)); }, false},
        {"a link to nothing",
         [this](const std::string& p) {
             ASSERT_EQ(::symlink((home() + "/missing").c_str(), p.c_str()), 0);
         },
         false},
        {"a link to another user's file",
         [&](const std::string& p) {
             writeFile(othersFile, tk::Value(tk::Array{}));
             // Root can give its file to another user id and could still write to it, so only a
             // check of the owner refuses it. Without root chown is not permitted, and a system
             // file owned by root stands in.
             if (::geteuid() == 0) {
                 ASSERT_EQ(::chown(othersFile.c_str(), 65534, 65534), 0);
                 ASSERT_EQ(::symlink(othersFile.c_str(), p.c_str()), 0);
             } else {
                 ASSERT_EQ(::symlink("/etc/passwd", p.c_str()), 0);
             }
         },
         false},
        {"a link to the user's own file elsewhere",
         [&](const std::string& p) {
             std::filesystem::create_directories(tk::deletingLastPathComponent(ownTarget));
             writeFile(ownTarget, tk::Value(definitions({"old"})));
             ASSERT_EQ(::symlink(ownTarget.c_str(), p.c_str()), 0);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // remove_all deletes links themselves and does not follow them, so /dev/null and
        // /etc/passwd are untouched by the cleaning between cases.
        std::filesystem::remove_all(settingsDir());
        std::filesystem::create_directories(settingsDir());
        std::filesystem::remove_all(home() + "/dotfiles");
        std::filesystem::remove(home() + "/pipe");
        std::filesystem::remove(othersFile);
        c.place(globalFile());
        struct stat before {};
        // An ASSERT inside place() leaves only the lambda, so this check is what ends the test if
        // nothing was put at the path. lstat describes the link itself, not its target.
        ASSERT_EQ(::lstat(globalFile().c_str(), &before), 0);

        auto component = MiraboGestures::create();
        addGlobal(*component, "new");
        component->save();
        struct stat after {};
        ASSERT_EQ(::lstat(globalFile().c_str(), &after), 0);
        // Renaming a new file over the path would change the inode number. In the one case that is
        // written, the link must stay too while its target receives the definitions.
        EXPECT_EQ(after.st_ino, before.st_ino) << "the thing at the path is still there";
        EXPECT_EQ(after.st_mode, before.st_mode);
        if (c.written) {
            EXPECT_FALSE(component->settings()->globalChanged());
            // "old" was written without the global mark and is expected back as "old*": passing
            // true makes every definition read from the file global, while false keeps the flags
            // stored in it.
            EXPECT_EQ(names(MiraboSettings(ownTarget, true)), (Names{"old*", "new*"}));
        } else {
            EXPECT_EQ(logged().back(), "Failed to write '" + globalFile() + "'!");
            EXPECT_TRUE(component->settings()->globalChanged()) << "kept for a later save";
            EXPECT_EQ(names(*component->settings()), (Names{"new*"}));
        }
        // Moving aside is meant for damaged definition files; a pipe, folder or link that is
        // refused stays where it is.
        EXPECT_TRUE(asideOf(globalFile()).empty());
    }
    EXPECT_EQ(contentsOf("/etc/passwd").find("<plist"), std::string::npos);
}

// A writer killed in the middle of a save leaves its temporary file; the next save into
// that folder removes it, but never one a writer may still be writing.
TEST_F(SettingsFileSafetyTest, StaleTemporaryFilesOfKilledWritersAreRemoved) {
    pid_t dead = fork();
    ASSERT_GE(dead, 0);
    if (dead == 0) {
        // _exit leaves the child without running the exit handlers or flushing the output buffers
        // it inherited from the test process.
        _exit(0);
    }
    // Until it is waited for, an ended child remains as a zombie that still holds its process id;
    // after this call the id belongs to no process of the test.
    ASSERT_EQ(waitpid(dead, nullptr, 0), dead);
    const long long hourAgo = static_cast<long long>(std::time(nullptr)) - 3600;
    struct Case {
        std::string name;
        pid_t writer;
        bool old;
        bool removed;
    };
    // In all four rows the age decides: a fresh file stays even if its writer is gone, and an
    // hour-old one goes even if a process with that id is alive.
    const std::vector<Case> cases = {
        {"writer gone, an hour old", dead, true, true},
        {"writer gone, just written", dead, false, false},
        {"writer alive, just written", ::getpid(), false, false},
        {"writer alive, an hour old", ::getpid(), true, true},
    };
    std::vector<std::string> files;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        // The index completes a six-character ending, "Ab12C0" to "Ab12C3", and keeps apart the
        // two files that share a writer and so a prefix.
        std::string file =
            settingsFile(tk::temporaryFilePrefix("HeadlessHostGestures.plist", c.writer) + "Ab12C" +
                         std::to_string(i));
        files.push_back(file);
        writeBytes(file, "<?xml");
        if (c.old) {
            // Set after writing, because writing the bytes would bring the modification time back
            // to now.
            suitetest::setModificationTime(file, hourAgo);
        }
    }
    // It resembles a temporary file in its middle and ending and is made an hour old as well, so
    // its age cannot be what spares it.
    const std::string userFile = settingsFile("notes.mirabo-tmp-1-Ab12Cd");
    writeBytes(userFile, "mine");
    suitetest::setModificationTime(userFile, hourAgo);

    auto component = MiraboGestures::create();
    addLocal(*component, "a");
    component->save();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(std::filesystem::exists(files[i]), !cases[i].removed);
    }
    EXPECT_TRUE(std::filesystem::exists(userFile)) << "not one of the suite's";
}

}  // namespace
