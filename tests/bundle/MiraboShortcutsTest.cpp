#include "bundle/MiraboShortcuts.h"

#include <gtest/gtest.h>

#include "bundle/MiraboCommonUI.h"
#include "tests/bundle/ComponentTestSupport.h"

namespace {

// Fills its menu when asked, the way lazily built host menus do.
class LazyMenu : public tk::Object {
    TK_OBJECT(LazyMenu)
public:
    int updates = 0;
};
TK_DEFINE_CLASS(LazyMenu, "MiraboShortcutsTestLazyMenu", tk::Object, {
    cls->addMethod(
        "menuNeedsUpdate:",
        [](tk::Object& self, tk::Sel, tk::Args a) -> tk::Value {
            ++static_cast<LazyMenu&>(self).updates;
            if (auto menu = a.empty() ? nullptr : a[0].object<tk::Menu>()) {
                if (menu->numberOfItems() == 0) {
                    menu->addItem("Recent Document", tk::sel("openRecent:"), "");
                }
            }
            return {};
        },
        "v@:@");
})

class MiraboShortcutsTest : public suitetest::SuiteTest {};

TEST_F(MiraboShortcutsTest, ShowingTheEditorFillsLazyHostMenusFirst) {
    auto bar = tk::Menu::create("MainMenu");
    auto file = suitetest::addSubmenu(*bar, "File");
    auto recent = suitetest::addSubmenu(*file, "Open Recent");
    auto lazy = tk::make<LazyMenu>();
    recent->setDelegate(lazy);
    tk::App().setMainMenu(bar);

    auto shortcuts = MiraboShortcuts::create();
    EXPECT_TRUE(shortcuts->shortcutsToSet().empty());
    EXPECT_FALSE(shortcuts->settingKeys());
    shortcuts->showPanel();
    EXPECT_EQ(lazy->updates, 1);
    EXPECT_EQ(recent->numberOfItems(), 1);
    ASSERT_TRUE(shortcuts->ui());
    EXPECT_TRUE(shortcuts->ui()->isVisible());
    EXPECT_TRUE(shortcuts->settings()->hasBackup());
    // With the item there, a definition that names it finds it.
    auto s = MiraboSetting::newSetting();
    s->setPath("File/Open Recent/Recent Document");
    EXPECT_EQ(shortcuts->findMenuItem(*s), recent->itemAtIndex(0));
}

}  // namespace
