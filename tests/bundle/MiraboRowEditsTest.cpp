#include "bundle/MiraboRowEdits.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/bundle/ComponentTestSupport.h"

namespace {

using Names = std::vector<std::string>;
using Rows = std::vector<int>;

MiraboSettings listOf(const Names& names) {
    return MiraboSettings(suitetest::definitions(names), false);
}

TEST(MiraboRowEditsTest, UniqueNames) {
    struct Case {
        const char* name;
        std::set<std::string> taken;
        std::string expected;
    };
    const Case cases[] = {
        {"NothingTaken", {}, "Untitled"},
        {"BaseTaken", {"Untitled"}, "Untitled 2"},
        {"BaseAndTwoTaken", {"Untitled", "Untitled 2"}, "Untitled 3"},
        {"OnlyTwoTaken", {"Untitled 2"}, "Untitled"},
        {"GapIsFilled", {"Untitled", "Untitled 3"}, "Untitled 2"},
        {"OtherCaseIsNotTaken", {"untitled"}, "Untitled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MiraboRowEdits::uniqueName(
                      "Untitled", [&](const std::string& n) { return c.taken.count(n) > 0; }),
                  c.expected);
    }
}

TEST(MiraboRowEditsTest, DeleteKeepsTheSelectionRule) {
    struct Case {
        const char* name;
        Names before;
        Rows selected;
        Names after;
        int select;
    };
    const Case cases[] = {
        {"RowsOneAndThree", {"A", "B", "C", "D", "E"}, {1, 3}, {"A", "C", "E"}, 1},
        {"TheLastTwoRows", {"A", "B", "C", "D", "E"}, {3, 4}, {"A", "B", "C"}, 2},
        {"EverythingLeavesNoSelection", {"A", "B", "C"}, {0, 1, 2}, {}, -1},
        {"NothingSelectedSelectsTheLastRow", {"A", "B", "C"}, {}, {"A", "B", "C"}, 2},
        {"NothingSelectedInAnEmptyList", {}, {}, {}, -1},
        {"TheFirstRow", {"A", "B"}, {0}, {"B"}, 0},
        {"RowsPastTheEndAreIgnored", {"A", "B"}, {1, 7, -3}, {"A"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MiraboSettings list = listOf(c.before);
        EXPECT_EQ(MiraboRowEdits::deleteRows(list, c.selected), c.select);
        EXPECT_EQ(suitetest::names(list), c.after);
    }
}

TEST(MiraboRowEditsTest, DeletingMarksTheGlobalFileOnlyForGlobalDefinitions) {
    MiraboSettings local = listOf({"a", "g*", "b"});
    MiraboRowEdits::deleteRows(local, {0, 2});
    EXPECT_FALSE(local.globalChanged());
    MiraboRowEdits::deleteRows(local, {0});
    EXPECT_TRUE(local.globalChanged());
}

TEST(MiraboRowEditsTest, MovesRows) {
    struct Case {
        const char* name;
        Rows rows;
        int drop;
        Names after;  // empty: refused, list unchanged
        Rows select;
    };
    const Names abcde{"A", "B", "C", "D", "E"};
    const Case cases[] = {
        {"BAndDAboveE", {1, 3}, 4, {"A", "C", "B", "D", "E"}, {2, 3}},
        {"AAboveItself", {0}, 0, {"A", "B", "C", "D", "E"}, {0}},
        {"AJustBelowItself", {0}, 1, {"A", "B", "C", "D", "E"}, {0}},
        {"EToTheTop", {4}, 0, {"E", "A", "B", "C", "D"}, {0}},
        {"AToTheEnd", {0}, 5, {"B", "C", "D", "E", "A"}, {4}},
        {"AllToTheEnd", {0, 1, 2, 3, 4}, 5, {"A", "B", "C", "D", "E"}, {0, 1, 2, 3, 4}},
        {"RowPastTheEndRefused", {1, 5}, 0, {}, {}},
        {"NegativeRowRefused", {-1}, 0, {}, {}},
        {"DropPastTheEndRefused", {1}, 6, {}, {}},
        {"NegativeDropRefused", {1}, -1, {}, {}},
        {"UnsortedRowsRefused", {3, 1}, 0, {}, {}},
        {"RepeatedRowRefused", {1, 1}, 0, {}, {}},
        {"NoRowsRefused", {}, 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MiraboSettings list = listOf(abcde);
        auto selection = MiraboRowEdits::moveRows(list, c.rows, c.drop);
        if (c.after.empty()) {
            EXPECT_FALSE(selection);
            EXPECT_EQ(suitetest::names(list), abcde);
            continue;
        }
        ASSERT_TRUE(selection);
        EXPECT_EQ(*selection, c.select);
        EXPECT_EQ(suitetest::names(list), c.after);
        EXPECT_FALSE(list.globalChanged());
    }
}

TEST(MiraboRowEditsTest, AMoveKeepsTheDefinitionsThemselves) {
    MiraboSettings list = listOf({"A", "B", "C"});
    MiraboSettingPtr b = list.objectAtIndex(1);
    ASSERT_TRUE(MiraboRowEdits::moveRows(list, {1}, 0));
    EXPECT_EQ(list.objectAtIndex(0), b);
}

}  // namespace
