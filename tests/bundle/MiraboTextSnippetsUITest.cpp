#include "bundle/MiraboTextSnippetsUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bundle/MiraboGlobalFlagCell.h"
#include "bundle/MiraboScripts.h"
#include "bundle/MiraboScriptsUI.h"
#include "bundle/MiraboTextSnippets.h"
#include "tests/bundle/MiraboEditorTestSupport.h"

namespace {

using Names = std::vector<std::string>;

// The snippet editor over the host's snippets, with the snippets menu the component fills.
class MiraboTextSnippetsUITest : public suitetest::EditorTest {
protected:
    std::string appFile() const { return settingsFile("HeadlessHostTextSnippets.plist"); }

    std::shared_ptr<MiraboTextSnippetsUI> open(const Names& names) {
        suitetest::writeFile(appFile(), tk::Value(suitetest::definitions(names)));
        // As in the suite's menu: the editor's item and a separator above the snippets.
        menu_ = tk::Menu::create("Text Snippets");
        menu_->addItem("Edit Snippets…", tk::sel("manageTextSnippets:"), "");
        menu_->addItem(tk::MenuItem::separatorItem());
        component_ = MiraboTextSnippets::initForMenu(menu_);
        component_->showPanel();
        return std::dynamic_pointer_cast<MiraboTextSnippetsUI>(component_->ui());
    }
    Names listNames() const { return suitetest::names(*component_->settings()); }
    // The snippets' entries, below the fixed items.
    Names menuTitles() const {
        Names titles;
        for (int i = 2; i < menu_->numberOfItems(); ++i) {
            titles.push_back(menu_->itemAtIndex(i)->title());
        }
        return titles;
    }
    std::string textOf(std::size_t index) const {
        return component_->settings()->objectAtIndex(index)->path();
    }

    tk::MenuPtr menu_;
    std::shared_ptr<MiraboTextSnippets> component_;
};

TEST_F(MiraboTextSnippetsUITest, ThePanelHasNamesGlobesAndATextArea) {
    auto editor = open({});
    ASSERT_TRUE(editor && editor->panel() && editor->textArea());
    for (const auto& line : logged()) {
        ADD_FAILURE() << "logged: " << line;
    }
    EXPECT_TRUE(editor->panel()->isVisible());
    EXPECT_EQ(editor->panel()->title(), "Text Snippets");
    EXPECT_EQ(column(*editor, "Path"), -1) << "no menu-item column";
    EXPECT_GE(column(*editor, "Trigger"), 0);
    ASSERT_TRUE(editor->globalFlagTC());
    EXPECT_TRUE(
        std::dynamic_pointer_cast<MiraboGlobalFlagCell>(editor->globalFlagTC()->dataCell()));
    EXPECT_TRUE(editor->tableView()->registeredDraggedTypes().empty()) << "rows are not dragged";
    EXPECT_TRUE(editor->textArea()->usesFixedPitchFont());
    EXPECT_EQ(editor->textArea()->fontSize(), 11.0);
    EXPECT_FALSE(editor->textArea()->isEditable());
    EXPECT_FALSE(editor->gesturePreviewDrawer());
}

TEST_F(MiraboTextSnippetsUITest, NewSnippetsGetTheNextFreeUntitledName) {
    auto editor = open({});
    auto add = button(*editor, "Add");
    ASSERT_TRUE(add);
    add->performClick();
    add->performClick();
    add->performClick();
    EXPECT_EQ(listNames(), (Names{"Untitled", "Untitled 2", "Untitled 3"}));
    editor->tableView()->selectRow(1, tk::SelectionExtension::Replace);
    button(*editor, "Delete")->performClick();
    add->performClick();
    EXPECT_EQ(listNames(), (Names{"Untitled", "Untitled 3", "Untitled 2"}));
}

TEST_F(MiraboTextSnippetsUITest, TheTextAreaEditsTheSelectedSnippet) {
    auto editor = open({"sig", "addr"});
    auto& table = *editor->tableView();
    auto& area = *editor->textArea();

    table.selectRow(0, tk::SelectionExtension::Replace);
    EXPECT_EQ(area.string(), "Edit/sig");
    EXPECT_TRUE(area.isEditable());
    area.userReplacedText("Best regards,\nAnn");
    EXPECT_EQ(textOf(0), "Best regards,\nAnn") << "every change goes in at once";

    table.selectRow(1, tk::SelectionExtension::Replace);
    EXPECT_EQ(area.string(), "Edit/addr");
    area.userTyped("!");
    EXPECT_EQ(textOf(1), "Edit/addr!");
    table.selectRow(0, tk::SelectionExtension::Replace);
    EXPECT_EQ(area.string(), "Best regards,\nAnn") << "coming back shows the typed text";

    // With no row selected the area keeps the last text, and typing changes nothing.
    table.deselectAll();
    EXPECT_EQ(area.string(), "Best regards,\nAnn");
    EXPECT_TRUE(area.isEditable());
    area.userTyped("zzz");
    EXPECT_EQ(textOf(0), "Best regards,\nAnn");
    EXPECT_EQ(textOf(1), "Edit/addr!");
}

TEST_F(MiraboTextSnippetsUITest, ASnippetWithoutTextShowsNothing) {
    auto editor = open({"a"});
    editor->addDefinition(tk::Value());
    EXPECT_EQ(editor->tableView()->selectedRow(), 1);
    EXPECT_EQ(editor->textArea()->string(), "");
    EXPECT_TRUE(editor->textArea()->isEditable());
}

TEST_F(MiraboTextSnippetsUITest, OkRebuildsTheMenuAndTheCloseBoxRevertsIt) {
    auto editor = open({"sig"});
    ASSERT_EQ(menuTitles(), (Names{"sig"}));
    button(*editor, "Add")->performClick();
    editor->textArea()->userReplacedText("Line one\nLine two");
    button(*editor, "OK")->performClick();
    EXPECT_EQ(menuTitles(), (Names{"sig", "Untitled"}));
    EXPECT_EQ(suitetest::names(MiraboSettings(appFile(), false)), (Names{"sig", "Untitled"}));
    runFor(0.1);

    component_->showPanel();
    auto second = std::dynamic_pointer_cast<MiraboTextSnippetsUI>(component_->ui());
    ASSERT_TRUE(second && second != editor);
    second->tableView()->selectRow(1, tk::SelectionExtension::Replace);
    EXPECT_EQ(second->textArea()->string(), "Line one\nLine two");
    second->textArea()->userReplacedText("changed");
    second->panel()->performClose();
    EXPECT_EQ(textOf(1), "Line one\nLine two");
    EXPECT_EQ(MiraboSettings(appFile(), false).objectAtIndex(1)->path(), "Line one\nLine two");
    EXPECT_EQ(menuTitles(), (Names{"sig", "Untitled"}));
}

TEST_F(MiraboTextSnippetsUITest, TheScriptEditorIsTheSnippetEditorTitledScripts) {
    auto menu = tk::Menu::create("Scripts");
    auto scripts = MiraboScripts::initForMenu(menu);
    scripts->showPanel();
    auto editor = std::dynamic_pointer_cast<MiraboScriptsUI>(scripts->ui());
    ASSERT_TRUE(editor && editor->panel() && editor->textArea());
    EXPECT_EQ(editor->panel()->title(), "Scripts");
    editor->addDefinition(tk::Value(editor->panel()));
    EXPECT_EQ(suitetest::names(*scripts->settings()), (Names{"Untitled"}));
    editor->textArea()->userReplacedText("#!/bin/sh\necho hi");
    EXPECT_EQ(scripts->settings()->objectAtIndex(0)->path(), "#!/bin/sh\necho hi");
}

}  // namespace
