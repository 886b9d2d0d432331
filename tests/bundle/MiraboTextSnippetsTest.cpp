#include "bundle/MiraboTextSnippets.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "bundle/MiraboCommonUI.h"
#include "platform/foundation/NotificationCenter.h"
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

// What reached the host's own dispatch: one row per key event.
struct SentKey {
    int type;
    std::string characters;
    unsigned keyCode;
    bool operator==(const SentKey&) const = default;
};
using SentKeys = std::vector<SentKey>;

class MiraboTextSnippetsInsertionTest : public MiraboTextSnippetsTest {
protected:
    // A snippets menu built from (name, text) definitions.
    std::shared_ptr<MiraboTextSnippets> snippetsWith(
        const std::vector<std::pair<std::string, std::string>>& definitions) {
        tk::Array array;
        for (const auto& [name, text] : definitions) {
            array.push_back(suitetest::definition(text, name, "", false));
        }
        // The per-application file is named after the host's process.
        suitetest::writeFile(settingsFile(hb().processName() + "TextSnippets.plist"),
                             tk::Value(array));
        menu_ = snippetsMenu();
        return MiraboTextSnippets::initForMenu(menu_);
    }
    SentKeys sent() const {
        SentKeys result;
        for (const auto& e :
             const_cast<MiraboTextSnippetsInsertionTest*>(this)->hb().hostEvents()) {
            EXPECT_TRUE(e->isSynthetic());
            EXPECT_EQ(e->characters(), e->charactersIgnoringModifiers());
            EXPECT_EQ(e->modifierFlags(), 0u);
            EXPECT_EQ(e->windowNumber(), 0);
            EXPECT_FALSE(e->isARepeat());
            result.push_back({e->type(), e->characters(), e->keyCode()});
        }
        return result;
    }
    tk::MenuPtr menu_;
};

TEST_F(MiraboTextSnippetsInsertionTest, EachEntryInsertsItsOwnDefinitionsText) {
    struct Case {
        const char* name;
        std::string process;
        std::vector<std::pair<std::string, std::string>> definitions;
        int chosenIndex;
        SentKeys expected;
    };
    const std::string multi = "Dear Ms Ünal,\n\tthanks 👍";
    const Case cases[] = {
        {"whole text in one pair",
         "HeadlessHost",
         {{"sig", multi}},
         2,
         {{tk::KeyDown, multi, 0}, {tk::KeyUp, multi, 0}}},
        {"second of two same names inserts its own text",
         "HeadlessHost",
         {{"dup", "first"}, {"dup", "second"}},
         3,
         {{tk::KeyDown, "second", 0}, {tk::KeyUp, "second", 0}}},
        {"first of two same names",
         "HeadlessHost",
         {{"dup", "first"}, {"dup", "second"}},
         2,
         {{tk::KeyDown, "first", 0}, {tk::KeyUp, "first", 0}}},
        {"empty name is an entry like any other",
         "HeadlessHost",
         {{"", "nameless"}},
         2,
         {{tk::KeyDown, "nameless", 0}, {tk::KeyUp, "nameless", 0}}},
        {"empty text sends one empty pair",
         "HeadlessHost",
         {{"e", ""}},
         2,
         {{tk::KeyDown, "", 0}, {tk::KeyUp, "", 0}}},
        {"java host: one pair per character with its key code",
         "JavaApplicationStub",
         {{"j", "a\nb"}},
         2,
         {{tk::KeyDown, "a", 0},
          {tk::KeyUp, "a", 0},
          {tk::KeyDown, "\n", 0x24},
          {tk::KeyUp, "\n", 0x24},
          {tk::KeyDown, "b", 0},
          {tk::KeyUp, "b", 0}}},
        {"java host: space, tab, non-ASCII and a character outside the basic plane",
         "JavaApplicationStub",
         {{"j", " \té👍"}},
         2,
         {{tk::KeyDown, " ", 0x31},
          {tk::KeyUp, " ", 0x31},
          {tk::KeyDown, "\t", 0x30},
          {tk::KeyUp, "\t", 0x30},
          {tk::KeyDown, "é", 0},
          {tk::KeyUp, "é", 0},
          {tk::KeyDown, "👍", 0},
          {tk::KeyUp, "👍", 0}}},
        {"java host: empty text sends nothing", "JavaApplicationStub", {{"e", ""}}, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hb().setProcessName(c.process);
        hb().clearHostEvents();
        auto snippets = snippetsWith(c.definitions);
        ASSERT_EQ(menu_->numberOfItems(), int(2 + c.definitions.size()));
        menu_->performActionForItemAtIndex(c.chosenIndex);
        EXPECT_EQ(sent(), c.expected);
    }
}

TEST_F(MiraboTextSnippetsInsertionTest, KeyEventsGoThroughTheApplicationsOwnSendEvent) {
    auto snippets = snippetsWith({{"sig", "text"}});
    // An exchanged sendEvent: (as the suite's interception installs) sees the snippet's
    // events before the host's own dispatch does.
    Names seen;
    auto* list = new tk::MethodList;
    list->methods.push_back(tk::Method{
        tk::sel("sendEvent:"), "v@:@",
        std::make_shared<const tk::IMP>([&](tk::Object& self, tk::Sel, tk::Args a) -> tk::Value {
            seen.push_back(a[0].object<tk::Event>()->characters());
            static_cast<tk::Application&>(self).sendEventImpl(a[0].object<tk::Event>());
            return {};
        })});
    tk::class_addMethods(tk::Application::staticClass(), list);
    menu_->performActionForItemAtIndex(2);
    tk::class_removeMethods(tk::Application::staticClass(), list);
    EXPECT_EQ(seen, (Names{"text", "text"}));
    EXPECT_EQ(sent().size(), 2u);
}

TEST_F(MiraboTextSnippetsInsertionTest,
       AnEntryWhoseDefinitionIsGoneFallsBackToItsTitleOrDoesNothing) {
    auto snippets = snippetsWith({{"a", "text a"}, {"b", "text b"}});
    // Cancelling an edit restores copies of the definitions without a rebuild: the entry
    // finds its definition by title.
    snippets->showPanel();
    snippets->settings()->setObject(tk::Value("changed"), "Path", 0);
    snippets->ui()->close();
    menu_->performActionForItemAtIndex(2);
    EXPECT_EQ(sent(), (SentKeys{{tk::KeyDown, "text a", 0}, {tk::KeyUp, "text a", 0}}));
    hb().clearHostEvents();
    // A title that matches nothing: nothing is sent.
    menu_->itemAtIndex(3)->setTitle("gone");
    snippets->settings()->removeObjectAtIndex(1);
    menu_->performActionForItemAtIndex(3);
    EXPECT_TRUE(sent().empty());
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
    EXPECT_TRUE(loggedContains("ill-formed UTF-8 read as U+FFFD"));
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

// A peer that takes batches, as the host's menus do: it counts what it hears.
struct BatchCounter : tk::MenuPeer {
    bool takesBatches() const override { return true; }
    void itemInserted(int) override { ++single; }
    void itemRemoved(int) override { ++single; }
    void itemsReplaced(const std::vector<tk::MenuItemPtr>&) override { ++batches; }
    int single = 0;
    int batches = 0;
};

// Every rebuild is one batch: the fixed items stay the same objects, the entries follow the
// list in order (duplicates and empty names included), and every removal and addition is
// still announced to the rest of the suite.
TEST_F(MiraboTextSnippetsTest, EachRebuildIsOneBatchWithEveryEntryInOrderAndAnnounced) {
    struct Row {
        const char* name;
        Names before;
        Names after;
    };
    const std::vector<Row> rows = {
        {"more entries", {"a", "b"}, {"a", "b", "c", "d"}},
        {"fewer entries", {"a", "b", "c"}, {"c"}},
        {"none left", {"a", "b"}, {}},
        {"from none", {}, {"x", "y"}},
        {"duplicate and empty names", {"a"}, {"a", "", "a", "b", ""}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        suitetest::writeFile(settingsFile("HeadlessHostTextSnippets.plist"),
                             tk::Value(suitetest::definitions(row.before)));
        auto menu = snippetsMenu();
        auto fixed = menu->itemArray();
        auto counter = std::make_unique<BatchCounter>();
        BatchCounter* peer = counter.get();
        menu->setPeer(std::move(counter));
        auto snippets = MiraboTextSnippets::initForMenu(menu);
        Names expected = {"Edit Snippets…", ""};
        expected.insert(expected.end(), row.before.begin(), row.before.end());
        EXPECT_EQ(titles(*menu), expected);

        std::vector<std::pair<std::string, std::int64_t>> heard;
        std::vector<tk::Id> observers;
        for (const auto& name :
             {tk::MenuDidAddItemNotification, tk::MenuDidRemoveItemNotification}) {
            observers.push_back(tk::NotificationCenter::defaultCenter().addObserver(
                name, menu.get(), [&](const tk::Notification& n) {
                    heard.emplace_back(n.name(), n.userInfo()["NSMenuItemIndex"].intValue());
                }));
        }
        while (snippets->settings()->count() > 0) {
            snippets->settings()->removeObjectAtIndex(0);
        }
        for (const std::string& name : row.after) {
            snippets->settings()->addObject()->setTrigger(name);
        }
        snippets->activateSettings();

        expected = {"Edit Snippets…", ""};
        expected.insert(expected.end(), row.after.begin(), row.after.end());
        EXPECT_EQ(titles(*menu), expected);
        EXPECT_EQ(menu->itemAtIndex(0), fixed[0]);
        EXPECT_EQ(menu->itemAtIndex(1), fixed[1]);
        for (int i = 2; i < menu->numberOfItems(); ++i) {
            EXPECT_EQ(menu->itemAtIndex(i)->action(), tk::sel("miraboPerformMenuAction:"));
            EXPECT_EQ(menu->itemAtIndex(i)->target(), snippets);
        }
        EXPECT_EQ(peer->batches, 2);  // built at creation, rebuilt once
        EXPECT_EQ(peer->single, 0);
        std::vector<std::pair<std::string, std::int64_t>> announced;
        for (std::size_t i = 0; i < row.before.size(); ++i) {
            announced.emplace_back(tk::MenuDidRemoveItemNotification, 2);
        }
        for (std::size_t i = 0; i < row.after.size(); ++i) {
            announced.emplace_back(tk::MenuDidAddItemNotification, 2 + static_cast<int>(i));
        }
        EXPECT_EQ(heard, announced);
        for (const tk::Id& observer : observers) {
            tk::NotificationCenter::defaultCenter().removeObserver(*observer);
        }
    }
}

}  // namespace
