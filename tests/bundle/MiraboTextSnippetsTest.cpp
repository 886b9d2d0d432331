#include "bundle/MiraboTextSnippets.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "bundle/MiraboCommonUI.h"
#include "tests/bundle/ComponentTestSupport.h"

namespace {

using Names = std::vector<std::string>;

class MiraboTextSnippetsTest : public suitetest::SuiteTest {
protected:
    // A menu as the interface file gives it: two fixed items on top.
    static tk::MenuPtr snippetsMenu() {
        auto menu = tk::Menu::create("Text Snippets");
        menu->addItem("Edit Snippets…", tk::sel("manageTextSnippets:"), "");
        menu->addItem(tk::MenuItem::separatorItem());
        return menu;
    }
    static Names titles(const tk::Menu& menu) {
        Names result;
        for (const auto& item : menu.itemArray()) {
            result.push_back(item->title());
        }
        return result;
    }
};

TEST_F(MiraboTextSnippetsTest, TheMenuListsOneEntryPerDefinitionBelowTheFixedItems) {
    suitetest::writeFile(settingsFile("HeadlessHostTextSnippets.plist"),
                         tk::Value(suitetest::definitions({"sig", "addr*"})));
    suitetest::writeFile(settingsFile("MiraboTextSnippets.plist"),
                         tk::Value(suitetest::definitions({"addr*"})));
    suitetest::setModificationTime(settingsFile("MiraboTextSnippets.plist"), 1'000'000'000);
    auto menu = snippetsMenu();
    menu->addItem("stale", tk::Sel(), "");  // left over: rebuilt away
    auto snippets = MiraboTextSnippets::initForMenu(menu);
    EXPECT_EQ(snippets->myMenu(), menu);
    EXPECT_EQ(titles(*menu), (Names{"Edit Snippets…", "", "sig", "addr"}));
    auto entry = menu->itemAtIndex(2);
    EXPECT_EQ(entry->action(), tk::sel("miraboPerformMenuAction:"));
    EXPECT_EQ(entry->target(), snippets);
    EXPECT_EQ(entry->keyEquivalent(), "");

    // Another application adds a global snippet: it appears at once.
    suitetest::writeFile(settingsFile("MiraboTextSnippets.plist"),
                         tk::Value(suitetest::definitions({"addr*", "date*"})));
    suitetest::setModificationTime(settingsFile("MiraboTextSnippets.plist"), 1'000'000'100);
    snippets->checkGlobals();
    EXPECT_EQ(titles(*menu), (Names{"Edit Snippets…", "", "sig", "addr", "date"}));

    // Confirming an edit rebuilds the menu in the list's order.
    snippets->showPanel();
    snippets->settings()->removeObjectAtIndex(0);
    snippets->ui()->confirm();
    EXPECT_EQ(titles(*menu), (Names{"Edit Snippets…", "", "addr", "date"}));
}

TEST_F(MiraboTextSnippetsTest, ATriggerThatIsNotUTF8IsShownWithReplacementCharacters) {
    // A hand-edited file in Latin-1: the byte E9 alone is no UTF-8.
    std::ofstream(settingsFile("HeadlessHostTextSnippets.plist"))
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array><dict>"
           "<key>Path</key><string>Caf\xE9 au lait</string>"
           "<key>Trigger</key><string>caf\xE9</string>"
           "<key>Selector</key><string></string></dict></array></plist>\n";
    auto menu = snippetsMenu();
    auto snippets = MiraboTextSnippets::initForMenu(menu);
    ASSERT_EQ(snippets->settings()->count(), 1u);
    EXPECT_EQ(titles(*menu), (Names{"Edit Snippets…", "", "caf\uFFFD"}));
    EXPECT_EQ(snippets->settings()->objectAtIndex(0)->path(), "Caf\uFFFD au lait");
    EXPECT_TRUE(loggedContains("Trigger is not UTF-8"));
}

TEST_F(MiraboTextSnippetsTest, WithoutAMenuNothingIsBuilt) {
    suitetest::writeFile(settingsFile("HeadlessHostTextSnippets.plist"),
                         tk::Value(suitetest::definitions({"sig"})));
    auto snippets = MiraboTextSnippets::initForMenu(nullptr);
    EXPECT_EQ(snippets->myMenu(), nullptr);
    EXPECT_EQ(snippets->settings()->count(), 1u);
    snippets->activateSettings();
    // The menu is not owned: once its owner drops it, the component has none.
    auto menu = snippetsMenu();
    auto other = MiraboTextSnippets::initForMenu(menu);
    menu.reset();
    EXPECT_EQ(other->myMenu(), nullptr);
    other->globalsChanged();
}

}  // namespace
