#include "bundle/MiraboUtils.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/Menu.h"
#include "platform/ui/MenuItem.h"
#include "tests/bundle/ComponentTestSupport.h"

namespace {

using suitetest::addSubmenu;

class MiraboUtilsTest : public suitetest::SuiteTest {
protected:
    void SetUp() override {
        SuiteTest::SetUp();
        bar_ = tk::Menu::create("MainMenu");
        auto edit = addSubmenu(*bar_, "Edit");
        edit->addItem("Copy", tk::sel("copy:"), "c");
        edit->addItem(tk::MenuItem::separatorItem());
        edit->addItem("Duplicate Line / Selection", tk::sel("duplicate:"), "");
        edit->addItem("Ends in /", tk::Sel(), "");
        auto find = addSubmenu(*edit, "Find");
        find->addItem("Find Next", tk::sel("performFindPanelAction:"), "g");
        auto slashed = addSubmenu(*edit, "Lines/Blocks");
        slashed->addItem("Join", tk::sel("join:"), "");
        auto untitled = addSubmenu(*edit, "");
        untitled->addItem("Hidden", tk::Sel(), "");
        bar_->addItem("Top Leaf", tk::sel("top:"), "");
        items_ = {
            {"Edit/Copy", edit->itemAtIndex(0)},
            {"Edit", edit->itemAtIndex(1)},  // a separator has an empty title
            {"Edit/Duplicate Line / Selection", edit->itemAtIndex(2)},
            {"Edit/Ends in /", edit->itemAtIndex(3)},
            {"Edit/Find/Find Next", find->itemAtIndex(0)},
            {"Edit/Find", edit->itemAtIndex(4)},
            {"Edit/Lines/Blocks/Join", slashed->itemAtIndex(0)},
            {"Edit/Hidden", untitled->itemAtIndex(0)},
            {"Edit", bar_->itemAtIndex(0)},
            {"Top Leaf", bar_->itemAtIndex(1)},
            {"Loose", tk::MenuItem::create("Loose")},
        };
        // An item of a menu that hangs nowhere: that menu counts as the top.
        auto detached = tk::Menu::create("Detached");
        detached->addItem("Alone", tk::Sel(), "");
        items_.push_back({"Alone", detached->itemAtIndex(0)});
        detachedMenu_ = detached;
    }
    struct Row {
        std::string path;
        tk::MenuItemPtr item;
    };
    tk::MenuPtr bar_, detachedMenu_;
    std::vector<Row> items_;
};

TEST_F(MiraboUtilsTest, PathsAreTheTitlesBelowTheMenuBarJoinedWithSlashes) {
    for (const auto& row : items_) {
        SCOPED_TRACE(row.path);
        ASSERT_TRUE(row.item);
        EXPECT_EQ(MiraboUtils::menuItemPathFor(*row.item), row.path);
    }
}

TEST_F(MiraboUtilsTest, PathsFollowRenamedMenus) {
    auto edit = bar_->itemAtIndex(0)->submenu();
    auto copy = edit->itemAtIndex(0);
    edit->setTitle("Bearbeiten");
    EXPECT_EQ(MiraboUtils::menuItemPathFor(*copy), "Bearbeiten/Copy");
    copy->setTitle("Kopieren");
    EXPECT_EQ(MiraboUtils::menuItemPathFor(*copy), "Bearbeiten/Kopieren");
    // Taken out of its menu, the item is only its title.
    edit->removeItem(copy);
    EXPECT_EQ(MiraboUtils::menuItemPathFor(*copy), "Kopieren");
}

}  // namespace
