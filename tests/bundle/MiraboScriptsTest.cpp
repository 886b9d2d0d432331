#include "bundle/MiraboScripts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/bundle/ComponentTestSupport.h"

namespace {

using Names = std::vector<std::string>;

class MiraboScriptsTest : public suitetest::SuiteTest {
protected:
    static tk::MenuPtr fixedMenu(const std::string& title) {
        auto menu = tk::Menu::create(title);
        menu->addItem("Edit " + title + "…", tk::sel("manage:"), "");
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

TEST_F(MiraboScriptsTest, ScriptsAreSnippetsWithTheirOwnFilesAndMenu) {
    suitetest::writeFile(settingsFile("HeadlessHostScripts.plist"),
                         tk::Value(suitetest::definitions({"build"})));
    suitetest::writeFile(settingsFile("MiraboScripts.plist"),
                         tk::Value(suitetest::definitions({"deploy*"})));
    suitetest::writeFile(settingsFile("HeadlessHostTextSnippets.plist"),
                         tk::Value(suitetest::definitions({"sig"})));
    auto scriptsMenu = fixedMenu("Scripts");
    auto snippetsMenu = fixedMenu("Snippets");
    auto scripts = MiraboScripts::initForMenu(scriptsMenu);
    auto snippets = MiraboTextSnippets::initForMenu(snippetsMenu);
    EXPECT_TRUE(scripts->isKindOfClass(MiraboTextSnippets::staticClass()));
    EXPECT_EQ(scripts->getClass()->name(), "MiraboScripts");
    EXPECT_EQ(titles(*scriptsMenu), (Names{"Edit Scripts…", "", "build", "deploy"}));
    EXPECT_EQ(titles(*snippetsMenu), (Names{"Edit Snippets…", "", "sig"}));
    EXPECT_EQ(scriptsMenu->itemAtIndex(3)->target(), scripts);
}

}  // namespace
