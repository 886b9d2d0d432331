#include "bundle/MiraboMenuItemAdditions.h"

#include <gtest/gtest.h>

#include "bundle/MiraboUtils.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MenuItem.h"
#include "tests/bundle/ComponentTestSupport.h"

namespace {

using suitetest::addSubmenu;

class MiraboMenuItemAdditionsTest : public suitetest::SuiteTest {};

TEST_F(MiraboMenuItemAdditionsTest, AnswersTheSamePathAsTheUtilityThroughTheRuntime) {
    installMiraboMenuItemAdditions();
    auto bar = tk::Menu::create("MainMenu");
    auto edit = addSubmenu(*bar, "Edit");
    auto find = addSubmenu(*edit, "Find");
    const tk::MenuItemPtr items[] = {
        edit->addItem("Copy", tk::sel("copy:"), "c"),
        find->addItem("Find / Replace", tk::Sel(), ""),
        bar->itemAtIndex(0),
        tk::MenuItem::create("Loose"),
    };
    const tk::Sel selector = tk::sel("miraboMenuItemPath");
    for (const auto& item : items) {
        SCOPED_TRACE(item->title());
        ASSERT_TRUE(item->respondsToSelector(selector));
        tk::Value answer = item->send(selector);
        ASSERT_TRUE(answer.isString());
        EXPECT_EQ(answer.stringValue(), MiraboUtils::menuItemPathFor(*item));
        EXPECT_EQ(miraboMenuItemPath(*item), answer.stringValue());
    }
    EXPECT_EQ(items[1]->send(selector).stringValue(), "Edit/Find/Find / Replace");
}

TEST_F(MiraboMenuItemAdditionsTest, InstallingAgainAddsNothing) {
    installMiraboMenuItemAdditions();
    const std::size_t lists = tk::MenuItem::staticClass()->methodLists().size();
    installMiraboMenuItemAdditions();
    EXPECT_EQ(tk::MenuItem::staticClass()->methodLists().size(), lists);
    // Only menu items learn the operation.
    EXPECT_FALSE(tk::Menu::create("M")->respondsToSelector(tk::sel("miraboMenuItemPath")));
}

}  // namespace
