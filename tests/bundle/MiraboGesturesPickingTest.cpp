#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bundle/MiraboActivationState.h"
#include "bundle/MiraboGestures.h"
#include "bundle/MiraboGesturesUI.h"
#include "bundle/MiraboMouseHandling.h"
#include "platform/ui/Application.h"
#include "platform/ui/PopUpButtonCell.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "tests/bundle/MiraboEditorTestSupport.h"

namespace {

std::vector<std::string>* gPerformed = nullptr;

// The host's target of every item: records the titles of the items that fire.
tk::Class* hostTargetClass() {
    static tk::Class* cls = [] {
        tk::Class* c = tk::Class::define("TestPickingHostTarget", tk::Object::staticClass());
        for (const char* action : {"copy:", "selectAll:", "speak:", "pick:"}) {
            c->addMethod(action, [](tk::Object&, tk::Sel, tk::Args a) -> tk::Value {
                auto item = a.empty() ? nullptr : a[0].object<tk::MenuItem>();
                gPerformed->push_back(item ? item->title() : "?");
                return {};
            });
        }
        return c;
    }();
    return cls;
}

// The gestures editor open over two definitions, with the menu hook in place, in a host whose
// document view has a context menu (Copy, Select All, Speech > Start Speaking), and with the
// lists of a combo box and of a menu button (Ordinary menus the host shows on its own).
class MiraboGesturesPickingTest : public suitetest::EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        gPerformed = &performed_;
        target_ = tk::make<tk::Object>();
        target_->setClass(hostTargetClass());
        for (const tk::MenuItemPtr& item :
             app().mainMenu()->itemWithTitle("Edit")->submenu()->itemArray()) {
            item->setTarget(target_);
        }

        context_ = tk::Menu::create("");
        addItem(*context_, "Copy", "copy:");
        addItem(*context_, "Select All", "selectAll:");
        addItem(*suitetest::addSubmenu(*context_, "Speech"), "Start Speaking", "speak:");
        document_ = tk::Window::create(tk::makeRect(0, 0, 400, 400));
        auto text = tk::make<tk::View>(tk::makeRect(0, 0, 400, 400));
        text->setMenu(context_);
        document_->setContentView(text);
        document_->orderFront();

        auto combo = tk::make<tk::PopUpButtonCell>("Size", false);
        addItem(*combo->menu(), "Select All", "pick:");
        comboMenu_ = combo->menu();
        buttonMenu_ = tk::Menu::create("");
        addItem(*buttonMenu_, "Select All", "pick:");

        handler_ = tk::make<MiraboMouseHandling>();
        handler_->activate();  // puts the menu hook in place

        suitetest::writeFile(
            settingsFile("HeadlessHostGestures.plist"),
            tk::Value(tk::Array{suitetest::definition("Edit/Copy", "ru", "copy:", false),
                                suitetest::definition("Edit/Copy", "ld", "copy:", false)}));
        component_ = MiraboGestures::create();
        component_->showPanel();
        editor_ = std::dynamic_pointer_cast<MiraboGesturesUI>(component_->ui());
        ASSERT_TRUE(editor_ && editor_->tableView() && editor_->preview());
    }
    void TearDown() override {
        gPerformed = nullptr;
        EditorTest::TearDown();
    }

    void addItem(tk::Menu& menu, const std::string& title, const char* action) {
        menu.addItem(title, tk::sel(action), "")->setTarget(target_);
    }
    void select(const std::vector<int>& rows) {
        editor_->tableView()->deselectAll();
        for (int row : rows) {
            editor_->tableView()->selectRow(row, tk::SelectionExtension::Extend);
        }
    }
    // Chooses the item at a path of titles in the menu, as the user's click does.
    static void choose(const tk::MenuPtr& menu, const std::string& path) {
        tk::MenuPtr current = menu;
        std::size_t start = 0;
        while (current) {
            std::size_t slash = path.find('/', start);
            tk::MenuItemPtr item = current->itemWithTitle(path.substr(start, slash - start));
            ASSERT_TRUE(item) << path;
            if (slash == std::string::npos) {
                current->performActionForItemAtIndex(current->indexOfItem(item.get()));
                return;
            }
            current = item->submenu();
            start = slash + 1;
        }
    }
    std::vector<std::string> paths() const {
        std::vector<std::string> result;
        for (std::size_t i = 0; i < component_->settings()->count(); ++i) {
            result.push_back(component_->settings()->objectAtIndex(i)->path());
        }
        return result;
    }

    std::vector<std::string> performed_;
    tk::Id target_;
    tk::MenuPtr context_;
    tk::MenuPtr comboMenu_;
    tk::MenuPtr buttonMenu_;
    tk::WindowPtr document_;
    std::shared_ptr<MiraboMouseHandling> handler_;
    std::shared_ptr<MiraboGestures> component_;
    std::shared_ptr<MiraboGesturesUI> editor_;
};

TEST_F(MiraboGesturesPickingTest, OnlyAContextMenuChoiceWithOneRowSelectedIsTaken) {
    enum class Menu { Context, MainMenu, ComboBox, MenuButton };
    struct Case {
        const char* name;
        Menu menu;
        std::string item;
        std::vector<int> rows;
        std::vector<std::string> paths;      // of the two definitions afterwards
        std::vector<std::string> performed;  // by the host
    };
    const std::vector<std::string> untouched{"Edit/Copy", "Edit/Copy"};
    const Case cases[] = {
        {"context menu, one row",
         Menu::Context,
         "Select All",
         {1},
         {"Edit/Copy", "Context Menu: Select All"},
         {}},
        {"context submenu, one row",
         Menu::Context,
         "Speech/Start Speaking",
         {0},
         {"Context Menu: Speech/Start Speaking", "Edit/Copy"},
         {}},
        {"main menu, one row", Menu::MainMenu, "Edit/Select All", {1}, untouched, {"Select All"}},
        {"combo box list, one row", Menu::ComboBox, "Select All", {1}, untouched, {"Select All"}},
        {"menu button, one row", Menu::MenuButton, "Select All", {0}, untouched, {"Select All"}},
        {"context menu, no row", Menu::Context, "Select All", {}, untouched, {"Select All"}},
        {"context menu, two rows", Menu::Context, "Copy", {0, 1}, untouched, {"Copy"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::size_t i = 0; i < 2; ++i) {
            component_->settings()->setObject(tk::Value("Edit/Copy"), "Path", i);
        }
        editor_->tableView()->reloadData();
        performed_.clear();
        select(c.rows);
        const tk::MenuPtr menus[] = {context_, app().mainMenu(), comboMenu_, buttonMenu_};
        choose(menus[static_cast<int>(c.menu)], c.item);
        EXPECT_EQ(paths(), c.paths);
        EXPECT_EQ(performed_, c.performed);
    }
}

TEST_F(MiraboGesturesPickingTest, ATakenChoiceShowsInTheRowAndThePane) {
    select({0});
    choose(context_, "Speech/Start Speaking");
    MiraboSettingPtr first = component_->settings()->objectAtIndex(0);
    EXPECT_EQ(first->path(), "Context Menu: Speech/Start Speaking");
    EXPECT_EQ(first->selector(), "speak:");
    EXPECT_EQ(shown(*editor_, "Path")[0], "Context Menu: Speech/Start Speaking");
    EXPECT_EQ(selection(*editor_), std::vector<int>{0}) << "the row stays selected";
    EXPECT_EQ(editor_->preview()->note(), "Picked from the context menu: Speech/Start Speaking");
    // The note belongs to that row: another selection clears it.
    select({1});
    EXPECT_EQ(editor_->preview()->note(), "");

    // A closed editor takes nothing, whatever was selected.
    select({1});
    editor_->close();
    choose(context_, "Copy");
    EXPECT_EQ(performed_, std::vector<std::string>{"Copy"});
}

TEST_F(MiraboGesturesPickingTest, APickedItemFiresThroughItsGestureAndIsNotTakenAgain) {
    select({1});
    choose(context_, "Select All");
    ASSERT_EQ(paths()[1], "Context Menu: Select All");
    ASSERT_TRUE(performed_.empty());
    // The gesture starts over the document: its context menu's item fires, also while the
    // editor still has the row selected (the gesture's choice is no choice of the user's).
    document_->makeKeyAndOrderFront();
    MiraboGestureStartPoint = tk::Point{100, 100};
    component_->processGesture("ld", false);
    EXPECT_EQ(performed_, std::vector<std::string>{"Select All"});
    EXPECT_EQ(paths()[1], "Context Menu: Select All");
    EXPECT_EQ(hb().beeps(), 0);
}

}  // namespace
