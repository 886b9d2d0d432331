#pragma once

#include <memory>
#include <string>
#include <vector>

#include "bundle/MiraboCommonUI.h"
#include "bundle/MiraboMnemonics.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/Button.h"
#include "platform/ui/Event.h"
#include "platform/ui/TableView.h"
#include "tests/bundle/ComponentTestSupport.h"

namespace suitetest {

// The suite's bundle (interface files, images) and host menus with an Edit menu, so the
// editors load their real panels and the menu selector has something to copy.
class EditorTest : public SuiteTest {
protected:
    void SetUp() override {
        SuiteTest::SetUp();
        tk::Bundle::setSuiteBundle(tk::Bundle::bundleWithPath(MIRABO_BUNDLE_DIR));
        auto main = tk::Menu::create("Main");
        addSubmenu(*main, "HeadlessHost")->addItem("About", tk::sel("about:"), "");
        tk::MenuPtr edit = addSubmenu(*main, "Edit");
        edit->addItem("Copy", tk::sel("copy:"), "c");
        edit->addItem("Select All", tk::sel("selectAll:"), "a");
        app().setMainMenu(main);
    }
    void TearDown() override {
        tk::Bundle::setSuiteBundle(nullptr);
        SuiteTest::TearDown();
    }

    // The column of the editor's table with that identifier, by index (-1 if none).
    static int column(const MiraboCommonUI& editor, const std::string& identifier) {
        return editor.tableView() ? editor.tableView()->columnWithIdentifier(identifier) : -1;
    }
    static std::vector<int> selection(const MiraboCommonUI& editor) {
        return editor.tableView()->selectedRowIndexes();
    }
    // A press (and release) of the left button on the cell, as the user's click reaches the
    // panel; clickCount 2 is a double click.
    static void clickCell(const MiraboCommonUI& editor, int column, int row, int clickCount = 1,
                          std::uint32_t flags = 0) {
        const auto& table = *editor.tableView();
        tk::Rect cell = table.frameOfCellAtColumn(column, row);
        tk::Point inWindow = table.convertPointToWindow(
            {cell.origin.x + cell.size.width / 2, cell.origin.y + cell.size.height / 2});
        tk::Point onScreen = editor.panel()->convertBaseToScreen(inWindow);
        for (int type : {tk::LeftMouseDown, tk::LeftMouseUp}) {
            tk::EventData d = mouse(type, onScreen.x, onScreen.y, flags);
            d.windowNumber = editor.panel()->windowNumber();
            d.clickCount = clickCount;
            editor.panel()->sendEvent(*tk::Event::create(d));
        }
    }
    // The button of the panel with that title (Add, Delete, OK), or none.
    static std::shared_ptr<tk::Button> button(const MiraboCommonUI& editor,
                                              const std::string& title) {
        std::vector<tk::ViewPtr> pending{editor.panel()->contentView()};
        while (!pending.empty()) {
            tk::ViewPtr view = pending.back();
            pending.pop_back();
            if (auto b = std::dynamic_pointer_cast<tk::Button>(view); b && b->title() == title) {
                return b;
            }
            pending.insert(pending.end(), view->subviews().begin(), view->subviews().end());
        }
        return nullptr;
    }

    // What the table shows in a column, row by row.
    static std::vector<std::string> shown(const MiraboCommonUI& editor,
                                          const std::string& identifier) {
        std::vector<std::string> result;
        const auto& table = *editor.tableView();
        for (int row = 0; row < table.numberOfRows(); ++row) {
            result.push_back(table.objectValueAt(column(editor, identifier), row).stringValue());
        }
        return result;
    }
};

}  // namespace suitetest
