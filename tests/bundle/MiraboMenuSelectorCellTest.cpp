#include "bundle/MiraboMenuSelectorCell.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "bundle/MiraboSetting.h"
#include "bundle/MiraboUtils.h"
#include "tests/bundle/ComponentTestSupport.h"

namespace {

// Counts the performances of the host item it is the target of.
class PerformRecorder : public tk::Object {
    TK_OBJECT(PerformRecorder)
public:
    int performed = 0;
};

}  // namespace

TK_DEFINE_CLASS(PerformRecorder, "MenuSelectorTestPerformRecorder", tk::Object, {
    cls->addMethod(
        "countCopy:",
        [](tk::Object& self, tk::Sel, tk::Args) -> tk::Value {
            ++static_cast<PerformRecorder&>(self).performed;
            return {};
        },
        "v@:@");
})

namespace {

// Host menus: an application menu without a title, an Edit menu with a separator, a
// disabled item with a key equivalent and a submenu, and an item without a title inside.
class MiraboMenuSelectorCellTest : public suitetest::SuiteTest {
protected:
    void SetUp() override {
        SuiteTest::SetUp();
        hb().setProcessName("sample-host");
        main_ = tk::Menu::create("Main");
        auto appMenu = tk::Menu::create("");
        appMenu->addItem("About", tk::sel("about:"), "");
        appItem_ = tk::MenuItem::create("", tk::Sel(), "");
        appItem_->setSubmenu(appMenu);
        main_->addItem(appItem_);
        auto edit = tk::Menu::create("Edit");
        copy_ = edit->addItem("Copy", tk::sel("copy:"), "c");
        copy_->setEnabled(false);
        edit->addItem(tk::MenuItem::separatorItem());
        auto find = tk::Menu::create("Find");
        findNext_ = find->addItem("Find Next", tk::sel("findNext:"), "g");
        find->addItem("", tk::sel("untitled:"), "");
        auto findItem = edit->addItem("Find", tk::Sel(), "");
        findItem->setSubmenu(find);
        auto editItem = tk::MenuItem::create("Edit", tk::Sel(), "");
        editItem->setSubmenu(edit);
        main_->addItem(editItem);
        app().setMainMenu(main_);
        MiraboMenuSelectorCell::menuItemSelected(nullptr);
    }
    void TearDown() override {
        MiraboMenuSelectorCell::menuItemSelected(nullptr);
        SuiteTest::TearDown();
    }

    // Every entry of the copy that stands for a host item, depth first.
    static void forEachEntry(const tk::Menu& menu,
                             const std::function<void(const tk::MenuItem&)>& visit) {
        for (const auto& item : menu.itemArray()) {
            if (!item->isSeparatorItem()) {
                visit(*item);
            }
            if (item->hasSubmenu()) {
                forEachEntry(*item->submenu(), visit);
            }
        }
    }
    static std::shared_ptr<MiraboMenuItem> entryAt(const tk::MenuPtr& menu,
                                                   std::initializer_list<int> indexes) {
        tk::MenuPtr level = menu;
        tk::MenuItemPtr item;
        for (int index : indexes) {
            item = level ? level->itemAtIndex(index) : nullptr;
            level = item ? item->submenu() : nullptr;
        }
        return std::dynamic_pointer_cast<MiraboMenuItem>(item);
    }

    tk::MenuPtr main_;
    tk::MenuItemPtr appItem_;
    tk::MenuItemPtr copy_;
    tk::MenuItemPtr findNext_;
};

TEST_F(MiraboMenuSelectorCellTest, TheCopysPathsAreTheHostItemsPaths) {
    auto cell = MiraboMenuSelectorCell::initTextCell("", true);
    const tk::MenuPtr& menu = cell->menu();
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->numberOfItems(), 3);
    EXPECT_EQ(menu->itemAtIndex(0)->title(), "title") << "placeholder";
    EXPECT_FALSE(menu->itemAtIndex(0)->action());
    int entries = 0;
    forEachEntry(*menu, [&](const tk::MenuItem& entry) {
        if (&entry == menu->itemAtIndex(0).get()) {
            return;
        }
        ++entries;
        SCOPED_TRACE(entry.title());
        ASSERT_NE(dynamic_cast<const MiraboMenuItem*>(&entry), nullptr);
        auto host = entry.representedObject().object<tk::MenuItem>();
        ASSERT_TRUE(host);
        EXPECT_TRUE(entry.isEnabled());
        EXPECT_EQ(entry.keyEquivalent(), "");
        EXPECT_EQ(entry.action(), tk::sel("menuItemSelected:"));
        if (host != appItem_) {
            EXPECT_EQ(MiraboUtils::menuItemPathFor(entry), MiraboUtils::menuItemPathFor(*host));
        }
    });
    EXPECT_EQ(entries, 7);
    EXPECT_EQ(MiraboUtils::menuItemPathFor(*entryAt(menu, {2, 2, 0})), "Edit/Find/Find Next");
}

TEST_F(MiraboMenuSelectorCellTest, SeparatorsAndEmptyTitles) {
    auto cell = MiraboMenuSelectorCell::initTextCell("", true);
    const tk::MenuPtr& menu = cell->menu();
    EXPECT_EQ(menu->itemAtIndex(1)->title(), "sample-host") << "first item of the main menu";
    EXPECT_EQ(entryAt(menu, {1, 0})->title(), "About");
    tk::MenuItemPtr separator = menu->itemAtIndex(2)->submenu()->itemAtIndex(1);
    EXPECT_TRUE(separator->isSeparatorItem());
    EXPECT_EQ(entryAt(menu, {2, 2, 1})->title(), "") << "not the first item: stays empty";
    EXPECT_FALSE(menu->itemAtIndex(2)->submenu()->autoenablesItems());
}

TEST_F(MiraboMenuSelectorCellTest, ChoosingRecordsWithoutPerformingAndIsUsedOnce) {
    auto recorder = tk::make<PerformRecorder>();
    copy_->setAction(tk::sel("countCopy:"));
    copy_->setTarget(recorder);
    copy_->setEnabled(true);
    copy_->menu()->performActionForItemAtIndex(0);
    ASSERT_EQ(recorder->performed, 1) << "the recorder sees the host item performed";
    copy_->setEnabled(false);
    auto cell = MiraboMenuSelectorCell::initTextCell("", true);
    tk::MenuPtr edit = cell->menu()->itemAtIndex(2)->submenu();
    edit->performActionForItemAtIndex(0);  // Copy, disabled in the host, enabled in the copy
    EXPECT_EQ(recorder->performed, 1) << "choosing an entry does not perform the host item";
    auto chosen = cell->objectValue().object<MiraboMenuItem>();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->hostItem(), copy_);
    EXPECT_TRUE(cell->objectValue().isNil()) << "a choice is used once";

    MiraboSetting setting;
    edit->performActionForItemAtIndex(0);
    setting.setObject(cell->objectValue(), "Path");
    EXPECT_EQ(setting.path(), "Edit/Copy");
    EXPECT_EQ(setting.selector(), "countCopy:");
}

TEST_F(MiraboMenuSelectorCellTest, AChoiceBelongsToThePopUpItWasMadeIn) {
    auto first = MiraboMenuSelectorCell::initTextCell("", true);
    auto second = MiraboMenuSelectorCell::initTextCell("", true);
    first->menu()->itemAtIndex(2)->submenu()->performActionForItemAtIndex(0);
    EXPECT_TRUE(second->objectValue().isNil()) << "made in another editor's pop-up";
    first->popUpWillOpen();
    EXPECT_TRUE(first->objectValue().isNil()) << "a pop-up dismissed without a choice";
}

TEST_F(MiraboMenuSelectorCellTest, TheCopyIsTakenWhenTheCellIsMade) {
    auto cell = MiraboMenuSelectorCell::initTextCell("", true);
    main_->addItem("Late", tk::sel("late:"), "");
    EXPECT_EQ(cell->menu()->numberOfItems(), 3);
    EXPECT_EQ(MiraboMenuSelectorCell::initTextCell("", true)->menu()->numberOfItems(), 4);
}

TEST_F(MiraboMenuSelectorCellTest, ShownValue) {
    auto cell = MiraboMenuSelectorCell::initTextCell("", true);
    struct Case {
        const char* name;
        tk::Value value;
        std::string shown;
    };
    const Case cases[] = {
        {"APathString", tk::Value("Edit/Copy"), "Edit/Copy"},
        {"NoneChangesNothing", tk::Value(), "Edit/Copy"},
        {"AHostItemShowsItsPath", tk::Value(tk::Id(findNext_)), "Edit/Find/Find Next"},
        {"ANumberAsText", tk::Value(std::int64_t{7}), "7"},
        {"TheEmptyString", tk::Value(""), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cell->setObjectValue(c.value);
        EXPECT_EQ(cell->title(), c.shown);
    }
}

TEST_F(MiraboMenuSelectorCellTest, AHostWithoutAMainMenuGivesOnlyThePlaceholder) {
    app().setMainMenu(nullptr);
    auto cell = MiraboMenuSelectorCell::initTextCell("", true);
    ASSERT_EQ(cell->menu()->numberOfItems(), 1);
    cell->setObjectValue(tk::Value("Edit/Copy"));
    EXPECT_EQ(cell->title(), "Edit/Copy");
}

}  // namespace
