/*
 * Tests how global definitions are merged between a host's own list and the file that several
 * hosts share. merge is compared with a reference merge on random lists. applyOwnChanges gives the
 * array to write to the file, and applyOthersChanges brings the file's news into the host's list.
 * Both of these also take a snapshot of the file as last read, which tells a change made here from
 * one made elsewhere. In the tables a name stands for a definition, and a star marks it as global.
 */
#include "bundle/MiraboGlobalMerge.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/bundle/ComponentTestSupport.h"
#include "tests/support/ReferenceMerge.h"

namespace {

using suitetest::definitions;
using suitetest::names;
using Names = std::vector<std::string>;

// A random list over a small set of definitions, so that lists share definitions and hold
// some twice; "isGlobal" at random, and definitions that differ only in the flag.
tk::Array randomList(std::mt19937& random, int maxLength) {
    std::uniform_int_distribution<int> length(0, maxLength);
    // With eight names to draw from, a list of nine or more entries must repeat at least one.
    std::uniform_int_distribution<int> which(0, 7);
    std::uniform_int_distribution<int> coin(0, 1);
    tk::Array list;
    // The length is drawn once, when the loop starts, and may be 0, so empty lists are tried as
    // well.
    for (int n = length(random); n > 0; --n) {
        std::string t = "d" + std::to_string(which(random));
        list.push_back(suitetest::definition("P/" + t, t, t + ":", coin(random) == 1));
    }
    return list;
}

TEST(MiraboGlobalMergeTest, TheLinearMergeGivesWhatTheSearchingMergeGave) {
    // The fixed seed gives the same rounds on every run with the same standard library, so a
    // failing round number can be reproduced.
    std::mt19937 random(20261216);
    for (int round = 0; round < 2000; ++round) {
        SCOPED_TRACE(round);
        const tk::Array own = randomList(random, 12);
        const tk::Array file = randomList(random, 12);
        MiraboSettings expected(own, false);
        MiraboSettings expectedGlobals(file, true);
        MiraboSettings actual(own, false);
        MiraboSettings actualGlobals(file, true);
        // The same objects on both sides, so that identity can be compared.
        actual.removeObjectsAtIndexes(std::vector<bool>(actual.count(), true));
        actual.addObjectsFromArray(*expected.array());
        // Emptying and refilling the list may count as a change. Clearing the flag makes its final
        // value speak for the merge alone.
        actual.setGlobalChanged(false);
        const MiraboSettings::List globalObjects = *expectedGlobals.array();
        actualGlobals.removeObjectsAtIndexes(std::vector<bool>(actualGlobals.count(), true));
        actualGlobals.addObjectsFromArray(globalObjects);

        // Both merges see the same definition objects, but in separate lists, so the first run
        // must not alter the objects that the second one reads.
        const bool expectedResult = suitetest::referenceMerge(expected, expectedGlobals);
        const bool actualResult = MiraboGlobalMerge::merge(actual, *actualGlobals.array());
        ASSERT_EQ(actualResult, expectedResult);
        ASSERT_EQ(*actual.array(), *expected.array()) << "same objects in the same order";
        ASSERT_EQ(actual.globalChanged(), expected.globalChanged());
    }
}

TEST(MiraboGlobalMergeTest, TheWorkingListStaysTheSameListObject) {
    MiraboSettings settings(definitions({"a", "g1*", "g2*"}), false);
    MiraboSettings globals(definitions({"g2*", "g3*"}), true);
    const MiraboSettings::ListPtr list = settings.array();
    // The local "a" is left alone, "g1" goes because the file lacks it, "g2" stays, and "g3" is
    // appended from the file.
    EXPECT_TRUE(MiraboGlobalMerge::merge(settings, *globals.array()));
    EXPECT_EQ(settings.array(), list);
    EXPECT_EQ(names(settings), (Names{"a", "g2*", "g3*"}));
    EXPECT_TRUE(settings.globalChanged());
}

// File elements by name: definitions as in suitetest::definitions, "#text" for an element
// that is no definition.
tk::Array fileOf(const Names& list) {
    // Names must not be empty, since the first character is read. "#7" becomes the string "7", and
    // "g1" becomes a global definition.
    tk::Array array;
    for (const std::string& n : list) {
        if (n.front() == '#') {
            array.emplace_back(n.substr(1));
        } else {
            array.push_back(definitions({n + "*"}).front());
        }
    }
    return array;
}

Names namesOf(const tk::Array& array) {
    Names result;
    for (const tk::Value& v : array) {
        // Reverses fileOf: a definition gives its trigger, and other elements get their "#" back,
        // so results compare directly with the tables.
        result.push_back(v.isDictionary() ? v["Trigger"].stringValue() : "#" + v.stringValue());
    }
    return result;
}

TEST(MiraboGlobalMergeTest, ASaveAppliesOnlyTheHostsOwnChangesToTheFile) {
    struct Case {
        const char* name;
        Names base;  // the file as the host last read it
        Names own;   // the host's list ("*" global)
        Names file;  // the file now
        Names expected;
    };
    // An entry counts as added here if it is in own but not in base, and as removed here if it is
    // in base but not in own. In the "changed here" case, "g2" is therefore removed and "G2"
    // added: the file's g1, g2, x turns into g1, x, G2. Duplicates are counted one by one, so base
    // d, d with own d takes a single d out of the file.
    const Case cases[] = {
        {"nobody else wrote: the host's list in its order",
         {"g1", "g2"},
         {"g2*", "a", "n*", "g1*"},
         {"g1", "g2"},
         {"g2", "n", "g1"}},
        {"another host's addition stays after the entry it followed",
         {"g1", "g2"},
         {"g1*", "g2*", "n*"},
         {"g1", "x", "g2"},
         {"g1", "x", "g2", "n"}},
        {"an addition at the file's start stays first", {"g1"}, {"g1*"}, {"x", "g1"}, {"x", "g1"}},
        {"removed here", {"g1", "g2"}, {"g1*"}, {"g1", "g2", "x"}, {"g1", "x"}},
        {"removed elsewhere is not brought back", {"g1", "g2"}, {"g1*", "g2*"}, {"g1"}, {"g1"}},
        {"changed here: the other host's addition stays after g1",
         {"g1", "g2"},
         {"g1*", "G2*"},
         {"g1", "g2", "x"},
         {"g1", "x", "G2"}},
        {"elements that are no definitions stay",
         {"g1"},
         {"g1*", "n*"},
         {"#note", "g1", "#7"},
         {"#note", "g1", "#7", "n"}},
        {"a local definition is never written", {}, {"a", "n*"}, {}, {"n"}},
        {"the file is gone: the host's own list", {"g1"}, {"g1*", "n*"}, {}, {"n"}},
        {"a definition twice, one removed here", {"d", "d"}, {"d*"}, {"d", "d"}, {"d"}},
        {"added here and elsewhere", {}, {"d*"}, {"d"}, {"d", "d"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Names baseList;
        for (const std::string& n : c.base) {
            baseList.push_back(n + "*");
        }
        MiraboSettings own(definitions(c.own), false);
        // The settings object is a temporary that ends with this statement, so the snapshot must
        // stay usable without it.
        const MiraboGlobalMerge::Snapshot base =
            MiraboGlobalMerge::snapshotOf(*MiraboSettings(definitions(baseList), true).array());
        tk::Array result = MiraboGlobalMerge::applyOwnChanges(fileOf(c.file), base, *own.array());
        EXPECT_EQ(namesOf(result), c.expected);
    }
}

TEST(MiraboGlobalMergeTest, KeysTheHostDoesNotKnowStayInTheFile) {
    tk::Array file = fileOf({"g1"});
    file[0].dictionaryPtr()->emplace("Colour", tk::Value("red"));
    (*file[0].dictionaryPtr())["isGlobal"] = tk::Value(false);
    // The same list serves as base and as own, so the host has changed nothing. The file's entry
    // must still be matched with "g1", although it has an extra key and its flag is off; otherwise
    // it would not come back as one merged element.
    MiraboSettings own(definitions({"g1*"}), false);
    tk::Array result = MiraboGlobalMerge::applyOwnChanges(
        file, MiraboGlobalMerge::snapshotOf(*own.array()), *own.array());
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(result[0]["Colour"], tk::Value("red"));
    EXPECT_EQ(result[0]["isGlobal"], tk::Value(true)) << "the host's own fields win";
}

TEST(MiraboGlobalMergeTest, AfterACancelledEditOtherHostsChangesComeInAndOwnOnesStay) {
    struct Case {
        const char* name;
        Names base, own, file;
        Names expected;
        bool added;
    };
    // The snapshot decides the unclear cases. "x" is in the file but not in base, so another host
    // added it and it comes in. "n" is in neither, so it is this host's unwritten addition and
    // stays. "g2" in the last case is in base and file but not in own, so it was removed here and
    // stays out.
    const Case cases[] = {
        {"added elsewhere", {"g1"}, {"g1*", "a"}, {"g1", "x"}, {"g1*", "a", "x*"}, true},
        {"removed elsewhere", {"g1", "g2"}, {"g1*", "g2*"}, {"g2"}, {"g2*"}, false},
        {"not yet written here: stays", {"g1"}, {"g1*", "n*"}, {"g1"}, {"g1*", "n*"}, false},
        {"removed here, not yet written: not brought back",
         {"g1", "g2"},
         {"g1*"},
         {"g1", "g2"},
         {"g1*"},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Names baseList;
        for (const std::string& n : c.base) {
            baseList.push_back(n + "*");
        }
        Names fileList;
        for (const std::string& n : c.file) {
            fileList.push_back(n + "*");
        }
        MiraboSettings own(definitions(c.own), false);
        MiraboSettings file(definitions(fileList), true);
        const bool added = MiraboGlobalMerge::applyOthersChanges(
            own,
            MiraboGlobalMerge::snapshotOf(*MiraboSettings(definitions(baseList), true).array()),
            *file.array());
        // The result reports additions only: the case in which "g1" disappears still expects
        // false.
        EXPECT_EQ(added, c.added);
        EXPECT_EQ(names(own), c.expected);
    }
}

}  // namespace
