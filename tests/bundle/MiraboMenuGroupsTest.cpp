#include "bundle/MiraboMenuGroups.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bundle/MiraboMenuSelectorCell.h"
#include "bundle/MiraboShortcuts.h"
#include "bundle/MiraboTextSnippets.h"
#include "bundle/MiraboUtils.h"
#include "platform/backends/headless/HeadlessHost.h"
#include "platform/ui/Application.h"
#include "platform/ui/Event.h"
#include "tests/bundle/ComponentTestSupport.h"

namespace {

using Names = std::vector<std::string>;
using Range = MiraboMenuGroups::Range;

std::string entryTitle(std::size_t i) {
    return "E" + std::to_string(i);
}

// A list of `count` entries "E0", "E1", ...; counts the items made.
struct CountingList {
    explicit CountingList(std::size_t count)
        : entries(std::make_shared<MiraboMenuGroups::Entries>()) {
        entries->count = count;
        entries->title = entryTitle;
        entries->make = [made = made](std::size_t i) {
            ++*made;
            return tk::MenuItem::create(entryTitle(i), tk::sel("pick:"), "");
        };
    }
    std::shared_ptr<MiraboMenuGroups::Entries> entries;
    std::shared_ptr<int> made = std::make_shared<int>(0);
};

Names titlesOf(const tk::Menu& menu) {
    Names titles;
    for (const auto& item : menu.itemArray()) {
        titles.push_back(item->title());
    }
    return titles;
}

// ------------------------------------------------------------------ how a list is shared out

TEST(MiraboMenuGroupsTest, AListIsSharedOutInGroupsOfAtMostTheLimit) {
    struct Row {
        const char* name;
        std::size_t count;
        std::size_t groups;    // 0: no groups
        std::size_t smallest;  // entries of the smallest and largest group
        std::size_t largest;
    };
    const Row rows[] = {
        {"empty", 0, 0, 0, 0},
        {"one", 1, 0, 0, 0},
        {"exactly the limit", 100, 0, 0, 0},
        {"one over the limit: two halves", 101, 2, 50, 51},
        {"the end-to-end list", 1202, 13, 92, 93},
        {"ten thousand: a hundred of a hundred", 10000, 100, 100, 100},
        {"one more: groups of groups", 10001, 2, 5000, 5001},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<Range> ranges = MiraboMenuGroups::groupsFor(row.count);
        ASSERT_EQ(ranges.size(), row.groups);
        if (ranges.empty()) {
            continue;
        }
        std::size_t next = 0, smallest = row.count, largest = 0;
        for (const Range& range : ranges) {
            EXPECT_EQ(range.begin, next);  // in order, without gaps
            next = range.end;
            smallest = std::min(smallest, range.end - range.begin);
            largest = std::max(largest, range.end - range.begin);
        }
        EXPECT_EQ(next, row.count);
        EXPECT_EQ(smallest, row.smallest);
        EXPECT_EQ(largest, row.largest);
    }
    EXPECT_EQ(MiraboMenuGroups::groupsFor(101), (std::vector<Range>{{0, 50}, {50, 101}}));
}

TEST(MiraboMenuGroupsTest, AGroupIsTitledByItsFirstAndLastEntries) {
    EXPECT_EQ(MiraboMenuGroups::groupTitle("Snippet 0", "Snippet 99"),
              "Snippet 0 \u2013 Snippet 99");
    EXPECT_EQ(MiraboMenuGroups::groupTitle("dup", "dup"), "dup \u2013 dup");
}

class MiraboMenuGroupsMenuTest : public tktest::HeadlessTest {};

TEST_F(MiraboMenuGroupsMenuTest, AShortListGoesInWholeALongOneInGroupsFilledWhenFirstOpened) {
    struct Row {
        const char* name;
        std::size_t count;
        Names shown;  // the menu's titles after its one fixed item
    };
    const Row rows[] = {
        {"empty", 0, {}},
        {"one", 1, {"E0"}},
        {"one over the limit", 101, {"E0 \u2013 E49", "E50 \u2013 E100"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto menu = tk::Menu::create("List");
        menu->addItem("Fixed", tk::Sel(), "");
        CountingList list(row.count);
        MiraboMenuGroups::append(*menu, list.entries);
        Names shown = titlesOf(*menu);
        shown.erase(shown.begin());
        EXPECT_EQ(shown, row.shown);
        const bool grouped = row.count > MiraboMenuGroups::Limit;
        EXPECT_EQ(*list.made, grouped ? 0 : static_cast<int>(row.count));
    }
    auto menu = tk::Menu::create("List");
    CountingList limit(MiraboMenuGroups::Limit);
    MiraboMenuGroups::append(*menu, limit.entries);
    EXPECT_EQ(menu->numberOfItems(), 100);
    EXPECT_FALSE(menu->itemAtIndex(99)->hasSubmenu());
}

TEST_F(MiraboMenuGroupsMenuTest, GroupsNestWhenEvenTheGroupsWouldBeTooMany) {
    auto menu = tk::Menu::create("List");
    CountingList list(10001);
    MiraboMenuGroups::append(*menu, list.entries);
    EXPECT_EQ(titlesOf(*menu), (Names{"E0 \u2013 E4999", "E5000 \u2013 E10000"}));
    tk::MenuPtr outer = menu->itemAtIndex(1)->submenu();
    ASSERT_TRUE(outer && outer->isListGroup() && outer->awaitsFill());
    EXPECT_EQ(outer->title(), "E5000 \u2013 E10000");
    outer->fillIfNeeded();
    EXPECT_EQ(*list.made, 0);  // only groups so far
    ASSERT_EQ(outer->numberOfItems(), 51);
    tk::MenuPtr inner = outer->itemAtIndex(50)->submenu();
    ASSERT_TRUE(inner && inner->isListGroup());
    EXPECT_EQ(outer->itemAtIndex(50)->title(), "E9902 \u2013 E10000");
    inner->fillIfNeeded();
    EXPECT_EQ(*list.made, 99);
    EXPECT_EQ(inner->itemAtIndex(0)->title(), "E9902");
    EXPECT_EQ(inner->itemAtIndex(98)->title(), "E10000");
    EXPECT_FALSE(inner->fillIfNeeded());  // once only
    EXPECT_EQ(*list.made, 99);
}

TEST_F(MiraboMenuGroupsMenuTest, TenThousandEntriesCostAHundredGroupItemsUntilOneIsOpened) {
    auto menu = tk::Menu::create("List");
    CountingList list(10000);
    MiraboMenuGroups::append(*menu, list.entries);
    ASSERT_EQ(menu->numberOfItems(), 100);
    EXPECT_EQ(*list.made, 0);
    EXPECT_EQ(menu->itemAtIndex(0)->title(), "E0 \u2013 E99");
    EXPECT_EQ(menu->itemAtIndex(99)->title(), "E9900 \u2013 E9999");
    tk::MenuPtr group = menu->itemAtIndex(42)->submenu();
    group->update();  // opened
    group->update();
    EXPECT_EQ(*list.made, 100);
    EXPECT_EQ(group->itemAtIndex(0)->title(), "E4200");
}

// ------------------------------------------------------------------ the snippets menu

// A host with the suite's menu and a snippets list of 1,202 entries, in 13 groups.
class MiraboMenuGroupsSnippetsTest : public suitetest::SuiteTest {
protected:
    static constexpr int Count = 1202;
    void SetUp() override {
        SuiteTest::SetUp();
        host_ = tk::HeadlessHost::create("TextPad");
        tk::MenuPtr mirabo = suitetest::addSubmenu(*host_->mainMenu(), "Mirabo");
        menu_ = suitetest::addSubmenu(*mirabo, "Text Snippets");
        menu_->addItem("Edit Text Snippets…", tk::sel("manageTextSnippets:"), "");
        menu_->addItem(tk::MenuItem::separatorItem());
        tk::Array array;
        for (int i = 0; i < Count; ++i) {
            array.push_back(suitetest::definition("Text of snippet " + std::to_string(i),
                                                  "Snippet " + std::to_string(i), "", false));
        }
        suitetest::writeFile(settingsFile("TextPadTextSnippets.plist"), tk::Value(array));
        snippets_ = MiraboTextSnippets::initForMenu(menu_);
    }
    int filledGroups() const {
        int filled = 0;
        for (const auto& item : menu_->itemArray()) {
            filled += item->hasSubmenu() && !item->submenu()->awaitsFill() ? 1 : 0;
        }
        return filled;
    }
    static tk::EventPtr commandKey(const std::string& key) {
        return tk::Event::keyEventWithType(tk::KeyDown, {0, 0}, tk::CommandKeyMask, 0, 0, nullptr,
                                           key, key, false, 0);
    }
    std::vector<std::string> insertedTexts() {
        std::vector<std::string> texts;
        for (const auto& e : hb().hostEvents()) {
            if (e->type() == tk::KeyDown && e->isSynthetic()) {
                texts.push_back(e->characters());
            }
        }
        return texts;
    }

    std::shared_ptr<tk::HeadlessHost> host_;
    tk::MenuPtr menu_;
    std::shared_ptr<MiraboTextSnippets> snippets_;
};

TEST_F(MiraboMenuGroupsSnippetsTest, EntriesInGroupsKeepThePathsTheyHaveWithoutGroups) {
    ASSERT_EQ(menu_->numberOfItems(), 2 + 13);
    EXPECT_EQ(menu_->itemAtIndex(2)->title(), "Snippet 0 \u2013 Snippet 91");
    EXPECT_EQ(filledGroups(), 0);
    tk::MenuItemPtr entry =
        host_->itemAtPath("Mirabo/Text Snippets/Snippet 647 \u2013 Snippet 738/Snippet 700");
    ASSERT_TRUE(entry);
    EXPECT_EQ(MiraboUtils::menuItemPathFor(*entry), "Mirabo/Text Snippets/Snippet 700");
    EXPECT_EQ(MiraboUtils::menuPathFor(*entry->menu()), "Mirabo/Text Snippets");
    EXPECT_EQ(filledGroups(), 1);
    // Chosen in its group, it inserts its own text.
    tk::MenuPtr group = entry->menu();
    group->performActionForItemAtIndex(group->indexOfItem(entry.get()));
    EXPECT_EQ(insertedTexts(), (std::vector<std::string>{"Text of snippet 700"}));
}

TEST_F(MiraboMenuGroupsSnippetsTest,
       AShortcutFindsItsEntryThroughTheGroupsFillingOnlyWhereItCouldBe) {
    auto def = [](const std::string& path, const std::string& trigger, const std::string& sel) {
        return suitetest::definition(path, trigger, sel, false);
    };
    suitetest::writeFile(settingsFile("TextPadShortcuts.plist"),
                         tk::Value(tk::Array{def("Mirabo/Text Snippets/Snippet 1201", "8j",
                                                 "miraboPerformMenuAction:"),
                                             def("Edit/Copy", "8k", "copy:")}));
    // An item elsewhere with the entries' action: a definition whose path names nothing finds
    // no one item by that action alone, since the list holds 1,202 more.
    tk::MenuPtr edit = host_->itemAtPath("Edit")->submenu();
    edit->addItem("Lonely", tk::sel("miraboPerformMenuAction:"), "");
    auto shortcuts = MiraboShortcuts::create();
    EXPECT_EQ(filledGroups(), 13);  // the start wrote the shortcut: searched to the last group
    EXPECT_EQ(
        host_->itemAtPath("Mirabo/Text Snippets/Snippet 1109 \u2013 Snippet 1201/Snippet 1201")
            ->keyEquivalent(),
        "j");
    EXPECT_TRUE(shortcuts->handleEvent(*commandKey("j")));
    EXPECT_EQ(insertedTexts(), (std::vector<std::string>{"Text of snippet 1201"}));

    // After a rebuild no group is filled; a search elsewhere leaves them so.
    snippets_->activateSettings();
    EXPECT_EQ(filledGroups(), 0);
    EXPECT_TRUE(shortcuts->handleEvent(*commandKey("k")));
    EXPECT_EQ(filledGroups(), 0);
    MiraboSetting lonely;
    lonely.setPath(std::string("Renamed/Lonely"));
    lonely.setSelector(std::string("miraboPerformMenuAction:"));
    EXPECT_EQ(shortcuts->findMenuItem(lonely), nullptr);
    EXPECT_EQ(filledGroups(), 13);
}

TEST_F(MiraboMenuGroupsSnippetsTest, TheEditorsMenuCopyShowsTheGroupsAndNamesEntriesByTheirPaths) {
    tk::MenuPtr copy = MiraboMenuSelectorCell::cloneMenu(*host_->mainMenu());
    hb().answerNextPopUpMenu("Mirabo/Text Snippets/Snippet 92 \u2013 Snippet 183/Snippet 100");
    tk::MenuItemPtr chosen = hb().popUpMenu(copy, 0, {}, nullptr);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(MiraboUtils::menuItemPathFor(*chosen), "Mirabo/Text Snippets/Snippet 100");
    EXPECT_EQ(filledGroups(), 1);  // the host's group, filled to be copied
    auto host = chosen->representedObject().object<tk::MenuItem>();
    ASSERT_TRUE(host);
    EXPECT_EQ(MiraboUtils::menuItemPathFor(*host), "Mirabo/Text Snippets/Snippet 100");
}

}  // namespace
