/*
 * Checks a list of shortcut definitions kept in property list files: how it is read, saved, backed
 * up, edited and searched. A test usually puts a file under home(), loads it into a MiraboSettings
 * and compares names(), which shows a definition as its trigger with a trailing * when it is
 * global. Input that cannot be read shows up as an empty list, while a failed save returns false
 * and logs a message. The globalChanged flag and the single backup are the state that edits,
 * revert and failed saves are checked against. One test also forks writer processes that share a
 * file with the reading parent.
 */
#include "bundle/MiraboSettings.h"

#include <gtest/gtest.h>
#include <plist/plist.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/PropertyList.h"
#include "tests/bundle/ComponentTestSupport.h"
#include "tests/support/HostilePropertyLists.h"

namespace {

using suitetest::definitions;
using suitetest::names;
using suitetest::writeFile;
using Names = std::vector<std::string>;

class MiraboSettingsTest : public suitetest::SuiteTest {
protected:
    std::string file(const std::string& name) const { return home() + "/" + name; }
    // Binary mode keeps zero bytes and line ends as given. Opening truncates the file, so a loop
    // can reuse one path, and the stream is flushed and closed on return, before the path is read.
    void writeBytes(const std::string& path, const std::string& bytes) const {
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }
    // A value that cannot be turned into XML gives an empty string rather than a failed assertion.
    std::string xmlOf(const tk::Value& value) const {
        auto xml = tk::xmlPropertyList(value);
        return xml ? *xml : std::string();
    }
};

// --- reading ------------------------------------------------------------------------------

std::string binaryPlistOfTwoDefinitions() {
    // Built with libplist directly, so the bytes do not pass through the tk writer. Index 0
    // becomes the local "ru" and index 1 the global "rd", which names() shows as "ru", "rd*", the
    // same list as in the XML case.
    plist_t root = plist_new_array();
    for (int i = 0; i < 2; ++i) {
        plist_t dict = plist_new_dict();
        // The dictionary takes ownership of the new node, and the array later takes the
        // dictionary, so freeing the root at the end releases the whole tree.
        plist_dict_set_item(dict, "Path", plist_new_string(i ? "Edit/Paste" : "Edit/Copy"));
        plist_dict_set_item(dict, "Trigger", plist_new_string(i ? "rd" : "ru"));
        plist_dict_set_item(dict, "Selector", plist_new_string(i ? "paste:" : "copy:"));
        plist_dict_set_item(dict, "isGlobal", plist_new_bool(i == 1));
        plist_array_append_item(root, dict);
    }
    char* bin = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bin, &length);
    // The length must be passed: a binary property list contains zero bytes, and a plain C string
    // copy would stop at the first one.
    std::string bytes(bin, length);
    free(bin);
    plist_free(root);
    return bytes;
}

TEST_F(MiraboSettingsTest, ReadsWhatItCanAndGivesAnEmptyListOtherwise) {
    const std::string good = xmlOf(tk::Value(definitions({"ru", "rd*"})));
    struct Case {
        const char* name;
        std::string bytes;  // written as the file's contents
        Names expected;
    };
    // The 40-byte cut keeps the "bplist00" header but loses the trailer at the end of the file,
    // without which the objects cannot be located. The garbage case passes its length, 15, because
    // the literal starts with a zero byte and would otherwise become an empty string. In the mixed
    // array only the two dictionaries survive, in their original order.
    const Case cases[] = {
        {"XML", good, {"ru", "rd*"}},
        {"binary", binaryPlistOfTwoDefinitions(), {"ru", "rd*"}},
        {"truncated XML", good.substr(0, good.size() / 2), {}},
        {"truncated binary", binaryPlistOfTwoDefinitions().substr(0, 40), {}},
        {"empty file", "", {}},
        {"garbage", std::string("\x00\xff\x13 not a plist", 15), {}},
        {"root is a dictionary", xmlOf(tk::Value(tk::Dictionary{{"Path", tk::Value("x")}})), {}},
        {"root is a string", xmlOf(tk::Value("ru")), {}},
        {"empty array", xmlOf(tk::Value(tk::Array{})), {}},
        {"non-dictionary elements skipped",
         xmlOf(tk::Value(tk::Array{tk::Value("ru"), suitetest::definition("P", "a", "s:", false),
                                   tk::Value(3), tk::Value(tk::Array{}),
                                   suitetest::definition("P", "b", "s:", true)})),
         {"a", "b*"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = file("defs.plist");
        writeBytes(path, c.bytes);
        MiraboSettings settings(path, false);
        EXPECT_EQ(names(settings), c.expected);
        // Loading is not a change: the flag stays false even when the file holds global
        // definitions such as "rd*".
        EXPECT_FALSE(settings.globalChanged());
    }
}

// An absent path and an empty string are separate cases, and neither may be treated as an error. A
// directory exists and can be opened, yet has no contents to parse.
TEST_F(MiraboSettingsTest, MissingUnreadableOrNoPathGivesAnEmptyList) {
    std::filesystem::create_directory(file("folder.plist"));
    // Root reads through permissions; a path that leads through a regular file cannot be read
    // by anyone.
    writeBytes(file("plain"), "x");
    const std::optional<std::string> paths[] = {
        std::nullopt, file("missing.plist"), file("folder.plist"), file("plain/defs.plist"), "",
    };
    for (const auto& path : paths) {
        SCOPED_TRACE(path ? *path : "no path");
        MiraboSettings settings(path, true);
        EXPECT_EQ(settings.count(), 0u);
    }
}

TEST_F(MiraboSettingsTest, ForceGlobalMakesEveryDefinitionGlobal) {
    writeFile(file("g.plist"), tk::Value(definitions({"a", "b*"})));
    // Forcing affects the loaded list and not the file: the next line reads the same path again
    // and still finds "a" local.
    EXPECT_EQ(names(MiraboSettings(file("g.plist"), true)), (Names{"a*", "b*"}));
    EXPECT_EQ(names(MiraboSettings(file("g.plist"), false)), (Names{"a", "b*"}));
}

// --- writing ------------------------------------------------------------------------------

TEST_F(MiraboSettingsTest, SavesAllOrOnlyTheGlobalDefinitionsInListOrder) {
    writeFile(file("in.plist"), tk::Value(definitions({"a", "b*", "c", "d*", "e*"})));
    // One instance serves both saves. The global-only save must therefore leave the local
    // definitions in memory, or the second case would not find all five, and the second save must
    // replace the three-element file whole.
    MiraboSettings settings(file("in.plist"), false);
    struct Case {
        const char* name;
        bool globalOnly;
        Names expected;
    };
    const Case cases[] = {
        {"global flag true", true, {"b*", "d*", "e*"}},
        {"global flag false", false, {"a", "b*", "c", "d*", "e*"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(settings.saveSettingsWithGlobalFlag(c.globalOnly, file("out.plist")));
        EXPECT_EQ(names(MiraboSettings(file("out.plist"), false)), c.expected);
    }
}

TEST_F(MiraboSettingsTest, WritesAllFourKeysAsXmlAndUnsetFieldsComeBackEmpty) {
    MiraboSettings settings;
    // Unset strings are written as empty strings, not left out, so an element has its four keys
    // even when nobody filled it in.
    settings.addObject();  // every field unset
    settings.addObject()->setIsGlobal(true);
    ASSERT_TRUE(settings.saveSettingsWithGlobalFlag(false, file("out.plist")));

    auto data = tk::FileManager::defaultManager().contentsAtPath(file("out.plist"));
    ASSERT_TRUE(data);
    std::string text(data->begin(), data->end());
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(text.rfind("<?xml", 0), 0u);
    EXPECT_NE(text.find("<plist version=\"1.0\">"), std::string::npos);

    auto root = tk::readPropertyList(file("out.plist"));
    ASSERT_TRUE(root && root->isArray());
    ASSERT_EQ(root->arrayValue().size(), 2u);
    for (const tk::Value& element : root->arrayValue()) {
        ASSERT_TRUE(element.isDictionary());
        EXPECT_EQ(element.dictionaryValue().size(), 4u);
        EXPECT_EQ(element["Path"], tk::Value(""));
        EXPECT_EQ(element["Trigger"], tk::Value(""));
        EXPECT_EQ(element["Selector"], tk::Value(""));
        // Checks the stored type as well as the key: the flag must be a real boolean, not a number
        // or a string.
        EXPECT_TRUE(element["isGlobal"].isBool());
    }
    MiraboSettings back(file("out.plist"), false);
    ASSERT_EQ(back.count(), 2u);
    // Equality ignores isGlobal, so the flags are checked separately below.
    EXPECT_TRUE(back.objectAtIndex(0)->isEqualTo(*settings.objectAtIndex(0)));
    EXPECT_FALSE(back.objectAtIndex(0)->isGlobal());
    EXPECT_TRUE(back.objectAtIndex(1)->isGlobal());
}

TEST_F(MiraboSettingsTest, AFailedWriteIsLoggedAndChangesNothing) {
    writeBytes(file("plain"), "a regular file, not a folder");
    // The parent of this path is a regular file, so creating the target fails for any user, root
    // included.
    const std::string target = file("plain/out.plist");
    writeFile(file("in.plist"), tk::Value(definitions({"a", "b*"})));
    MiraboSettings settings(file("in.plist"), false);
    // The backup comes before the edit, so a revert after the failed saves can prove that they did
    // not touch it. The edit hits the global "b" and so sets globalChanged, which a successful
    // save might clear but a failed one must keep.
    settings.createBackup();
    settings.setObject(tk::Value("c"), "Trigger", 1);
    ASSERT_TRUE(settings.globalChanged());
    // Kept to compare identity: a failed save must leave the same list object in place, not an
    // equal copy.
    auto listBefore = settings.array();

    for (bool globalOnly : {false, true}) {
        SCOPED_TRACE(globalOnly ? "global" : "all");
        EXPECT_FALSE(settings.saveSettingsWithGlobalFlag(globalOnly, target));
        ASSERT_FALSE(logged().empty());
        EXPECT_EQ(logged().back(), "Failed to write '" + target + "'!");
        EXPECT_EQ(names(settings), (Names{"a", "c*"}));
        EXPECT_EQ(settings.array(), listBefore);
        EXPECT_TRUE(settings.globalChanged());
        EXPECT_TRUE(settings.hasBackup());
    }
    EXPECT_FALSE(std::filesystem::exists(target));
    // The backup is still the list as it was before the edit.
    EXPECT_TRUE(settings.revert());
    EXPECT_EQ(names(settings), (Names{"a", "b*"}));
}

// Writers in separate processes replace the same global file again and again while this
// process reads it: every read must see one whole file written by one writer.
TEST_F(MiraboSettingsTest, ConcurrentWritersNeverLeaveATornFile) {
    const std::string path = settingsFile("MiraboGestures.plist");
    constexpr int Writers = 3;
    constexpr int Writes = 40;
    // The sizes are 20, 80 and 140 definitions for writers 0, 1 and 2, and triggers look like
    // "w1-0", "w1-1". The reader relies on both to tell who wrote a file, so a change here must be
    // repeated in readOnce. The returned list outlives the local settings object.
    auto listOf = [](int writer) {
        // Sizes differ per writer so that a mixture of two files cannot pass as one.
        MiraboSettings settings;
        for (int i = 0; i < 20 + 60 * writer; ++i) {
            auto s = settings.addObject();
            s->setTrigger("w" + std::to_string(writer) + "-" + std::to_string(i));
            s->setPath(std::string(40, static_cast<char>('a' + writer)));
            s->setIsGlobal(true);
        }
        return settings.array();
    };
    {
        // A whole file has to exist before the first fork. Otherwise the parent's first read could
        // find nothing, and an empty list counts as a bad read.
        MiraboSettings first;
        first.addObjectsFromArray(*listOf(0));
        ASSERT_TRUE(first.saveSettingsWithGlobalFlag(true, path));
    }
    std::vector<pid_t> children;
    for (int w = 0; w < Writers; ++w) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            MiraboSettings settings;
            settings.addObjectsFromArray(*listOf(w));
            // Failures are only counted here, because a gtest assertion in the child would not
            // reach the parent's results. The exit status carries the outcome back.
            int failures = 0;
            for (int i = 0; i < Writes; ++i) {
                failures += settings.saveSettingsWithGlobalFlag(true, path) ? 0 : 1;
            }
            // Leaves at once, without running the parent's exit handlers, static destructors or
            // the remaining tests in the copied process.
            _exit(failures == 0 ? 0 : 1);
        }
        children.push_back(pid);
    }

    int reads = 0;
    std::vector<std::string> bad;
    // The number of definitions picks the writer, then each trigger must carry that writer's
    // number and its own index. A count of 80 means writer 1, so element 5 must be "w1-5". An
    // empty list or any other count leaves writer at -1 and is recorded as bad.
    auto readOnce = [&] {
        MiraboSettings settings(path, true);
        ++reads;
        const std::size_t n = settings.count();
        int writer = -1;
        for (int w = 0; w < Writers; ++w) {
            if (n == static_cast<std::size_t>(20 + 60 * w)) {
                writer = w;
            }
        }
        bool whole = writer >= 0;
        for (std::size_t i = 0; whole && i < n; ++i) {
            whole = settings.objectAtIndex(i)->trigger() ==
                    "w" + std::to_string(writer) + "-" + std::to_string(i);
        }
        if (!whole) {
            bad.push_back("read " + std::to_string(reads) + ": " + std::to_string(n) +
                          " definitions");
        }
    };
    std::size_t running = children.size();
    std::vector<int> statuses;
    // Reads at least once per round while any child is alive. WNOHANG makes waitpid return 0 for a
    // child still running, so polling does not hold up the reads.
    while (running > 0) {
        readOnce();
        for (pid_t& pid : children) {
            int status = 0;
            if (pid > 0 && waitpid(pid, &status, WNOHANG) == pid) {
                statuses.push_back(status);
                // Zero marks the child as reaped. The pid > 0 test then skips it, as waitpid with
                // 0 would mean any child of the process group.
                pid = 0;
                --running;
            }
        }
    }
    // One more read after the last writer has exited, which checks the file that finally stays.
    readOnce();
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty vector.
    EXPECT_TRUE(bad.empty()) << bad.front();
    EXPECT_GT(reads, 1);
    for (int status : statuses) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // No temporary files are left behind.
    EXPECT_EQ(tk::FileManager::defaultManager().contentsOfDirectory(settingsDir()),
              (std::vector<std::string>{"MiraboGestures.plist"}));
}

// --- editing --------------------------------------------------------------------------------

TEST_F(MiraboSettingsTest, RevertRestoresTheBackupOnce) {
    writeFile(file("in.plist"), tk::Value(definitions({"a", "b*", "c"})));
    MiraboSettings settings(file("in.plist"), false);
    EXPECT_FALSE(settings.revert()) << "no backup yet";
    EXPECT_EQ(names(settings), (Names{"a", "b*", "c"}));

    settings.createBackup();
    // Holds on to the working list so that its fate after the revert can be checked.
    auto edited = settings.array();
    settings.setObject(tk::Value("B"), "Trigger", 1);
    settings.removeObjectAtIndex(0);
    settings.addObject()->setTrigger("new");
    // Setting the trigger leaves the other fields alone, hence "B*" is still global. After the
    // removal of index 0 it is the first element.
    EXPECT_EQ(names(settings), (Names{"B*", "c", "new"}));
    EXPECT_TRUE(settings.globalChanged());

    EXPECT_TRUE(settings.revert());
    EXPECT_EQ(names(settings), (Names{"a", "b*", "c"}));
    // The revert also takes back the mark that the edit of "b*" had set, and it uses up the
    // backup.
    EXPECT_FALSE(settings.globalChanged());
    EXPECT_FALSE(settings.hasBackup());
    // Whoever held the working list holds the discarded one.
    EXPECT_NE(settings.array(), edited);
    // The discarded list holds "B", "c" and "new", by chance as many as the restored one, so the
    // trigger check is what tells them apart.
    EXPECT_EQ(edited->size(), 3u);
    EXPECT_EQ((*edited)[0]->trigger(), "B");
    EXPECT_FALSE(settings.revert()) << "second revert";
    EXPECT_EQ(names(settings), (Names{"a", "b*", "c"}));
}

TEST_F(MiraboSettingsTest, TheBackupHoldsCopiesAndDeleteBackupDropsIt) {
    MiraboSettings settings;
    auto s = settings.addObject();
    s->setTrigger("a");
    settings.createBackup();
    // Edits the object directly, without going through the list. A backup that shared its objects
    // would change along with it, and the revert below would give "again".
    s->setTrigger("changed in place");
    settings.createBackup();  // replaces the first backup
    s->setTrigger("again");
    ASSERT_TRUE(settings.revert());
    EXPECT_EQ(names(settings), (Names{"changed in place"}));
    // The restored list contains copies, so a pointer obtained before the revert no longer refers
    // to an element of the list.
    EXPECT_NE(settings.objectAtIndex(0), s);

    settings.createBackup();
    settings.deleteBackup();
    EXPECT_FALSE(settings.revert());
}

TEST_F(MiraboSettingsTest, ChangesToGlobalDefinitionsMarkTheGlobalFile) {
    struct Case {
        const char* name;
        std::function<void(MiraboSettings&)> change;  // on the list "a", "b*"
        bool marks;
    };
    // What counts is whether the content of the global file would differ. A change of isGlobal
    // marks in both directions, since the definition enters or leaves that file, while writing an
    // equal value does not. Index 2 equals the count and is ignored. A newly added definition is
    // local and so marks nothing.
    const Case cases[] = {
        {"trigger of a local one",
         [](MiraboSettings& s) { s.setObject(tk::Value("x"), "Trigger", 0); }, false},
        {"trigger of a global one",
         [](MiraboSettings& s) { s.setObject(tk::Value("x"), "Trigger", 1); }, true},
        {"same trigger of a global one",
         [](MiraboSettings& s) { s.setObject(tk::Value("b"), "Trigger", 1); }, false},
        {"local one made global",
         [](MiraboSettings& s) { s.setObject(tk::Value(true), "isGlobal", 0); }, true},
        {"global one made local",
         [](MiraboSettings& s) { s.setObject(tk::Value(false), "isGlobal", 1); }, true},
        {"same flag", [](MiraboSettings& s) { s.setObject(tk::Value(true), "isGlobal", 1); },
         false},
        {"index out of range", [](MiraboSettings& s) { s.setObject(tk::Value("x"), "Trigger", 2); },
         false},
        {"remove local by index", [](MiraboSettings& s) { s.removeObjectAtIndex(0); }, false},
        {"remove global by index", [](MiraboSettings& s) { s.removeObjectAtIndex(1); }, true},
        {"remove local object", [](MiraboSettings& s) { s.removeObject(s.objectAtIndex(0)); },
         false},
        {"remove global object", [](MiraboSettings& s) { s.removeObject(s.objectAtIndex(1)); },
         true},
        {"add", [](MiraboSettings& s) { s.addObject(); }, false},
        {"set flag", [](MiraboSettings& s) { s.setGlobalChanged(true); }, true},
    };
    writeFile(file("in.plist"), tk::Value(definitions({"a", "b*"})));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Loaded afresh for each case, so a mark or removal from one case cannot leak into the
        // next.
        MiraboSettings settings(file("in.plist"), false);
        c.change(settings);
        EXPECT_EQ(settings.globalChanged(), c.marks);
    }
}

TEST_F(MiraboSettingsTest, IndexedAccessAndEqualitySearch) {
    writeFile(file("in.plist"), tk::Value(definitions({"a", "b*", "a*"})));
    MiraboSettings settings(file("in.plist"), false);
    EXPECT_EQ(settings.count(), 3u);
    EXPECT_EQ(settings.objectAtIndex(2)->trigger(), "a");
    EXPECT_EQ(settings.objectAtIndex(3), nullptr) << "index equal to count";
    // The largest possible index: a bounds check that added one to it would wrap to zero and
    // accept it.
    EXPECT_EQ(settings.objectAtIndex(static_cast<std::size_t>(-1)), nullptr);

    // Two definitions that differ only in isGlobal are equal: the first in list order wins.
    auto probe =
        MiraboSetting::newWithDictionary(suitetest::definition("Edit/a", "a", "a:", true), false);
    // The probe is global while element 0 is local, and element 2 has the same trigger. The result
    // shows both that the flag is ignored and that the search starts at the front.
    EXPECT_EQ(settings.objectEqualTo(*probe), settings.objectAtIndex(0));
    probe->setSelector("other:");
    EXPECT_EQ(settings.objectEqualTo(*probe), nullptr);

    // addObjectsFromArray appends the very objects, also from the list itself.
    MiraboSettings other;
    other.addObjectsFromArray(*settings.array());
    // The argument is the list being extended, so appending must cope with its source growing or
    // moving in memory. Three elements become six, and index 4 is element 1 of the second run.
    other.addObjectsFromArray(*other.array());
    ASSERT_EQ(other.count(), 6u);
    EXPECT_EQ(other.objectAtIndex(4), settings.objectAtIndex(1));
}

// A hostile file, or something that is not a file, in a definition file's place gives an
// empty list; reading it neither crashes nor waits on a pipe.
TEST_F(MiraboSettingsTest, HostileFilesAndNonFilesGiveAnEmptyList) {
    std::vector<std::string> paths;
    for (const auto& hostile : suitetest::hostilePropertyLists()) {
        paths.push_back(suitetest::propertyListFixture(hostile.file));
    }
    // Opening a pipe for reading normally blocks until a writer appears, and none does here, so a
    // plain open would hang the test.
    ASSERT_EQ(::mkfifo(file("pipe.plist").c_str(), 0644), 0);
    // This device delivers zero bytes without end, so a reader that went on to the end of the file
    // would not finish.
    std::filesystem::create_symlink("/dev/zero", file("zero.plist"));
    paths.push_back(file("pipe.plist"));
    paths.push_back(file("zero.plist"));
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        MiraboSettings settings(path, false);
        EXPECT_EQ(settings.count(), 0u);
        EXPECT_FALSE(settings.globalChanged());
    }
}

}  // namespace
