/*
 * Checks menus and their items: links between them, change notifications, actions, enabling, key
 * equivalents, batches and lazy filling. Changes to a menu are heard on two paths, through the
 * notification center and through a peer attached to the menu, and the batch tests compare the
 * two. Targets are objects of a class defined at run time that answers only "copy:", and they note
 * the titles of the items that called them. The lazy filling tests build on batches, since a fill
 * reaches the peer as a single replacement.
 */
#include "platform/ui/Menu.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/Event.h"
#include "tests/support/HeadlessTest.h"

namespace {

class MenuTest : public tktest::HeadlessTest {
protected:
    // Holds the titles of the items whose action arrived, in order of arrival. Every target has
    // its own list although all share one run-time class.
    struct Target : tk::Object {
        std::vector<std::string> performed;
    };
    std::shared_ptr<Target> makeTarget() {
        // The static local runs the definition once per process, however many targets the tests
        // make, so the class name is not defined twice.
        static tk::Class* cls = [] {
            tk::Class* c = tk::Class::define("TestMenuTarget", tk::Object::staticClass());
            c->addMethod("copy:", [](tk::Object& self, tk::Sel, tk::Args a) -> tk::Value {
                // The cast holds because this class is given only to objects made as Target below.
                // The first argument is the sender, here always a menu item.
                static_cast<Target&>(self).performed.push_back(
                    a[0].object<tk::MenuItem>()->title());
                return {};
            });
            return c;
        }();
        auto t = tk::make<Target>();
        // Without this the object would keep the class it was made with and have no "copy:" method
        // to call.
        t->setClass(cls);
        return t;
    }
};

TEST_F(MenuTest, InsertAndRemoveKeepLinksAndAnnounceChanges) {
    std::vector<std::pair<std::string, std::int64_t>> heard;
    auto& c = tk::NotificationCenter::defaultCenter();
    for (const auto& name : {tk::MenuDidAddItemNotification, tk::MenuDidChangeItemNotification,
                             tk::MenuDidRemoveItemNotification}) {
        // A null object means that changes of all menus are heard, so the bar and its submenu
        // report into the same list.
        c.addObserver(name, nullptr, [&](const tk::Notification& n) {
            heard.emplace_back(n.name(), n.userInfo()["NSMenuItemIndex"].intValue());
        });
    }
    auto bar = tk::Menu::create("Main");
    auto edit = tk::Menu::create("Edit");
    auto editItem = bar->addItem("Edit", tk::Sel(), "");
    editItem->setSubmenu(edit);
    EXPECT_EQ(edit->supermenu(), bar);
    auto copy = tk::MenuItem::create("Copy", tk::sel("copy:"), "c");
    edit->addItem(copy);
    // Inserting in front moves the existing item from 0 to 1, and the change and removal announced
    // later carry that new index.
    edit->insertItem(tk::MenuItem::separatorItem(), 0);
    EXPECT_EQ(edit->indexOfItem(copy.get()), 1);
    EXPECT_EQ(copy->menu(), edit);
    edit->insertItem(copy, 0);  // already in a menu: refused
    EXPECT_EQ(edit->numberOfItems(), 2);
    copy->setTitle("Copy Text");
    edit->removeItem(copy);
    EXPECT_FALSE(copy->menu());
    // An index past the end or below zero gives an empty item and not an error.
    EXPECT_FALSE(edit->itemAtIndex(5));
    EXPECT_FALSE(edit->itemAtIndex(-1));
    // In order: "Edit" is added to the bar, its submenu is set, "Copy" is added, the separator
    // goes in front, the title changes at index 1 and the item leaves from index 1. The refused
    // insertion leaves no trace.
    std::vector<std::pair<std::string, std::int64_t>> expected = {
        {tk::MenuDidAddItemNotification, 0},    {tk::MenuDidChangeItemNotification, 0},
        {tk::MenuDidAddItemNotification, 0},    {tk::MenuDidAddItemNotification, 0},
        {tk::MenuDidChangeItemNotification, 1}, {tk::MenuDidRemoveItemNotification, 1}};
    EXPECT_EQ(heard, expected);
}

TEST_F(MenuTest, PerformSendsTheActionToTheTargetOrTheResponderChain) {
    auto target = makeTarget();
    auto menu = tk::Menu::create("Edit");
    auto copy = menu->addItem("Copy", tk::sel("copy:"), "c");
    copy->setTarget(target);
    auto disabled = menu->addItem("Copy Too", tk::sel("copy:"), "");
    disabled->setTarget(target);
    disabled->setEnabled(false);
    menu->performActionForItemAtIndex(0);
    // The item at 1 is disabled and index 7 does not exist; neither may reach the target, so one
    // title is expected in all.
    menu->performActionForItemAtIndex(1);
    menu->performActionForItemAtIndex(7);
    EXPECT_EQ(target->performed, std::vector<std::string>{"Copy"});

    // Without a target the application's delegate answers.
    auto delegate = makeTarget();
    app().setDelegate(delegate);
    menu->addItem("Copy Chain", tk::sel("copy:"), "");
    // This item is the third in the menu, after the disabled one, hence index 2. It has no target,
    // so its action has to look for a receiver.
    menu->performActionForItemAtIndex(2);
    EXPECT_EQ(delegate->performed, std::vector<std::string>{"Copy Chain"});
}

// Items the suite puts into the host's menus are enabled by their targets like any other;
// items mirroring the host's own keep the host's state.
TEST_F(MenuTest, UpdateEnablesByTargetExceptItemsMirroringTheHost) {
    // Stands in for the host's side of an item and answers only whether that item mirrors one of
    // the host's.
    struct Peer : tk::MenuItemPeer {
        explicit Peer(bool host) : host(host) {}
        bool mirrorsHostItem() const override { return host; }
        bool host;
    };
    auto target = makeTarget();
    auto menu = tk::Menu::create("Edit");
    auto own = menu->addItem("Own", tk::sel("paste:"), "");
    own->setTarget(target);
    // Having a peer is not enough to be left alone by the update; the peer must also say that it
    // mirrors a host item.
    own->setPeer(std::make_unique<Peer>(false));
    auto host = menu->addItem("Host", tk::sel("paste:"), "");
    host->setPeer(std::make_unique<Peer>(true));
    auto plain = menu->addItem("Plain", tk::sel("copy:"), "");
    plain->setTarget(target);
    // Starting from disabled shows that the update also turns items on when their target answers
    // the action, and does not only turn them off.
    plain->setEnabled(false);

    menu->update();
    EXPECT_FALSE(own->isEnabled());  // its target cannot paste
    EXPECT_TRUE(host->isEnabled());  // as the host left it
    EXPECT_TRUE(plain->isEnabled());
}

TEST_F(MenuTest, KeyEquivalentsMatchCharactersAndModifiers) {
    auto target = makeTarget();
    auto bar = tk::Menu::create("Main");
    auto edit = tk::Menu::create("Edit");
    // The search below starts at the bar, whose only item has no key, so a match proves that
    // submenus are searched too.
    bar->addItem("Edit", tk::Sel(), "")->setSubmenu(edit);
    auto copy = edit->addItem("Copy", tk::sel("copy:"), "c");
    copy->setTarget(target);
    auto upper = edit->addItem("Copy Style", tk::sel("copy:"), "C");
    upper->setTarget(target);
    struct Case {
        const char* chars;
        std::uint32_t flags;
        bool handled;
    };
    // The letter pressed is the same "c" in the first four rows, and the flags alone decide. With
    // Command it finds "Copy", with Shift added it finds the item whose key is "C", and with
    // Alternate added or no flag at all it finds nothing.
    const Case cases[] = {
        {"c", tk::CommandKeyMask, true},
        {"c", tk::CommandKeyMask | tk::ShiftKeyMask, true},  // "C" means Shift
        {"c", 0, false},
        {"c", tk::CommandKeyMask | tk::AlternateKeyMask, false},
        {"x", tk::CommandKeyMask, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.chars) + " " + std::to_string(c.flags));
        auto e = tk::Event::create(key(c.chars, c.flags));
        EXPECT_EQ(bar->performKeyEquivalent(*e), c.handled);
    }
    // The two handled rows each perform one action, in row order, and the other three add nothing.
    EXPECT_EQ(target->performed, (std::vector<std::string>{"Copy", "Copy Style"}));
}

// What a peer hears of a menu's changes, one line each.
struct RecordingPeer : tk::MenuPeer {
    // The peer belongs to the menu but writes into the test's own list, so that list must still
    // exist whenever the menu changes.
    RecordingPeer(std::vector<std::string>& heard, bool batches) : heard(heard), batches(batches) {}
    void itemInserted(int index) override { heard.push_back("inserted " + std::to_string(index)); }
    void itemRemoved(int index) override { heard.push_back("removed " + std::to_string(index)); }
    bool takesBatches() const override { return batches; }
    // A removed item that has a menu again by the time the batch ends is marked "(back)", so its
    // peer can tell it from items that are really gone.
    void itemsReplaced(const std::vector<tk::MenuItemPtr>& removed) override {
        std::string line = "replaced, gone:";
        for (const auto& item : removed) {
            line += " " + item->title() + (item->menu() ? "(back)" : "");
        }
        // The line is stored before the throw, so a test can see that the call arrived even when
        // it fails.
        heard.push_back(line);
        if (throws) {
            throw std::runtime_error("the screen is gone");
        }
    }
    std::vector<std::string>& heard;
    bool batches;
    bool throws = false;
};

// Separators appear as empty strings, so they keep their place in the list.
std::vector<std::string> titlesOf(const tk::Menu& menu) {
    std::vector<std::string> titles;
    for (const auto& item : menu.itemArray()) {
        titles.push_back(item->title());
    }
    return titles;
}

// A list rebuilt inside a batch: the menu and its notifications change exactly as without
// one; only a peer that takes batches hears of it once, at the end of the outermost batch.
TEST_F(MenuTest, ABatchChangesTheMenuAsAlwaysButItsPeerHearsOfItOnce) {
    struct Row {
        const char* name;
        bool peerTakesBatches;
        std::vector<std::string> peerHears;
    };
    // Both rows make the same changes. Three items leave from index 2 one after another, each time
    // the one that has moved up into that place, and then three arrive at 2, 3 and 4. The batching
    // peer gets a single line for all of it.
    const Row rows[] = {
        {"peer takes batches", true, {"replaced, gone: b c(back) d"}},
        {"peer follows each change",
         false,
         {"removed 2", "removed 2", "removed 2", "inserted 2", "inserted 3", "inserted 4"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto menu = tk::Menu::create("Text Snippets");
        menu->addItem("Edit…", tk::sel("edit:"), "");
        menu->addItem(tk::MenuItem::separatorItem());
        auto submenu = tk::Menu::create("b");
        menu->addItem("b", tk::Sel(), "")->setSubmenu(submenu);
        auto c = menu->addItem("c", tk::Sel(), "");
        menu->addItem("d", tk::Sel(), "");
        auto fixed = menu->itemAtIndex(0);
        std::vector<std::string> peerHeard;
        // The peer and the observers join after the menu is filled, so the five items added above
        // are not among what they hear.
        menu->setPeer(std::make_unique<RecordingPeer>(peerHeard, row.peerTakesBatches));
        std::vector<std::pair<std::string, std::int64_t>> notified;
        std::vector<tk::Id> observers;
        for (const auto& name :
             {tk::MenuDidAddItemNotification, tk::MenuDidRemoveItemNotification}) {
            observers.push_back(tk::NotificationCenter::defaultCenter().addObserver(
                name, menu.get(), [&](const tk::Notification& n) {
                    notified.emplace_back(n.name(), n.userInfo()["NSMenuItemIndex"].intValue());
                }));
        }
        {
            // The batch lasts as long as this object. The enclosing braces end it before the
            // checks that follow them.
            tk::MenuChangeBatch batch(menu);
            EXPECT_TRUE(menu->isBatchingChanges());
            menu->removeItemsFromIndex(2);
            // The submenu loses its link at once, while the batch is still open, because only the
            // peer's news is held back.
            EXPECT_FALSE(submenu->supermenu());
            {
                tk::MenuChangeBatch inner(menu);  // nested: nothing reaches the peer yet
                menu->addItem("x", tk::Sel(), "");
                menu->addItem(c);  // a removed item may come back
            }
            // The end of the inner batch must not release anything to a peer that takes batches.
            // The other peer has already heard several changes here, so it is exempt.
            EXPECT_TRUE(peerHeard.empty() || !row.peerTakesBatches);
            menu->addItem("y", tk::Sel(), "");
        }
        EXPECT_FALSE(menu->isBatchingChanges());
        EXPECT_EQ(titlesOf(*menu), (std::vector<std::string>{"Edit…", "", "x", "c", "y"}));
        // The items in front of the removed range must stay the same objects, not be rebuilt with
        // equal titles.
        EXPECT_EQ(menu->itemAtIndex(0), fixed);
        EXPECT_EQ(c->menu(), menu);
        EXPECT_EQ(peerHeard, row.peerHears);
        std::vector<std::pair<std::string, std::int64_t>> expected = {
            {tk::MenuDidRemoveItemNotification, 2}, {tk::MenuDidRemoveItemNotification, 2},
            {tk::MenuDidRemoveItemNotification, 2}, {tk::MenuDidAddItemNotification, 2},
            {tk::MenuDidAddItemNotification, 3},    {tk::MenuDidAddItemNotification, 4}};
        EXPECT_EQ(notified, expected);
        // The observers write into lists that belong to this row, so they must be gone before the
        // row ends and the next one begins.
        for (const tk::Id& observer : observers) {
            tk::NotificationCenter::defaultCenter().removeObserver(*observer);
        }
    }
}

TEST_F(MenuTest, RemovingFromAnIndexOnTakesEveryItemFromThereAndNothingOutOfRange) {
    auto menu = tk::Menu::create("Scripts");
    for (const char* title : {"a", "b", "c", "d"}) {
        menu->addItem(title, tk::Sel(), "");
    }
    auto b = menu->itemAtIndex(1);
    // The menu has four items, so 4 is just past the last one. Both this and -1 must leave the
    // menu as it is.
    menu->removeItemsFromIndex(4);
    menu->removeItemsFromIndex(-1);
    EXPECT_EQ(menu->numberOfItems(), 4);
    menu->removeItemsFromIndex(1);
    EXPECT_EQ(titlesOf(*menu), std::vector<std::string>{"a"});
    EXPECT_FALSE(b->menu());
    menu->addItem(b);  // free to go into a menu again
    EXPECT_EQ(b->menu(), menu);
    menu->endChanges();  // without a batch: nothing happens
    EXPECT_FALSE(menu->isBatchingChanges());
}

// The host's screen failing to show a batch is logged; the menu stays as the suite made it.
TEST_F(MenuTest, APeerFailingAtTheEndOfABatchIsLoggedNotThrown) {
    auto menu = tk::Menu::create("Text Snippets");
    std::vector<std::string> heard;
    auto peer = std::make_unique<RecordingPeer>(heard, true);
    // The flag is set while the test still holds the peer, because the next line hands it over to
    // the menu.
    peer->throws = true;
    menu->setPeer(std::move(peer));
    // The batch object is destroyed inside this block, so the failing call to the peer happens
    // where the macro can watch for an exception.
    EXPECT_NO_THROW({
        tk::MenuChangeBatch batch(menu);
        menu->addItem("a", tk::Sel(), "");
    });
    // Nothing follows the colon because the batch only added an item, and the line lists removed
    // ones.
    EXPECT_EQ(heard, std::vector<std::string>{"replaced, gone:"});
    EXPECT_TRUE(loggedContains("Text Snippets"));
    EXPECT_EQ(menu->numberOfItems(), 1);
    tk::MenuChangeBatch none(nullptr);  // no menu: nothing to batch
}

// A lazily filled menu stays empty until it is opened (update), popped up through, or asked
// for its items (fillIfNeeded); the fill runs once, as one batch, whoever asks first.
TEST_F(MenuTest, ALazyFillRunsOnceWhenTheMenuIsFirstNeeded) {
    struct Row {
        const char* name;
        // Takes both menus because some ways go to the lazy group directly and others reach it
        // through the bar that holds it.
        std::function<void(tk::Menu& group, tk::Menu& bar)> need;
    };
    const std::vector<Row> rows = {
        {"asked for its items", [](tk::Menu& group, tk::Menu&) { group.fillIfNeeded(); }},
        {"opened (brought up to date)", [](tk::Menu& group, tk::Menu&) { group.update(); }},
        {"searched for a key equivalent",
         [](tk::Menu&, tk::Menu& bar) {
             // No item has the key "z", but the search has to look into the group to find that
             // out, and so must fill it.
             bar.performKeyEquivalent(*tk::Event::keyEventWithType(
                 tk::KeyDown, {0, 0}, tk::CommandKeyMask, 0, 0, nullptr, "z", "z", false, 0));
         }},
        {"popped up through", [this](tk::Menu&, tk::Menu& bar) {
             // The answer is set up for the next pop-up only. This step runs twice per row, so it
             // prepares a new answer each time.
             hb().answerNextPopUpMenu("Group/Late 1");
             auto chosen = hb().popUpMenu(bar.selfAs<tk::Menu>(), 0, {}, nullptr);
             EXPECT_TRUE(chosen && chosen->title() == "Late 1");
         }}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto bar = tk::Menu::create("Main");
        auto group = tk::Menu::create("Group");
        bar->addItem("Group", tk::Sel(), "")->setSubmenu(group);
        std::vector<std::string> heard;
        group->setPeer(std::make_unique<RecordingPeer>(heard, true));
        int fills = 0;
        group->setLazyFill([&](tk::Menu& menu) {
            // The count is raised before the inner request, so a second run started from inside
            // would show up in the total.
            ++fills;
            EXPECT_TRUE(menu.isBatchingChanges());
            EXPECT_FALSE(menu.fillIfNeeded());  // asking again from inside: no second run
            menu.addItem("Late 1", tk::Sel(), "");
            menu.addItem("Late 2", tk::Sel(), "");
        });
        EXPECT_TRUE(group->awaitsFill());
        // The group must still be empty and waiting here, otherwise the steps below would prove
        // nothing about who triggers the fill.
        EXPECT_EQ(group->numberOfItems(), 0);  // counting does not fill
        row.need(*group, *bar);
        // The second call finds the menu filled and must change nothing: one fill, two items and
        // one line at the peer.
        row.need(*group, *bar);
        EXPECT_EQ(fills, 1);
        EXPECT_FALSE(group->awaitsFill());
        EXPECT_EQ(titlesOf(*group), (std::vector<std::string>{"Late 1", "Late 2"}));
        EXPECT_EQ(heard, std::vector<std::string>{"replaced, gone:"});
    }
    auto plain = tk::Menu::create("Plain");
    // A menu that never had a fill answers false, as does one whose fill is already running.
    EXPECT_FALSE(plain->fillIfNeeded());
    plain->setLazyFill([](tk::Menu&) { FAIL() << "a fill taken back must not run"; });
    // Passing null takes the fill back, so the update that follows finds nothing to run and the
    // menu stays empty.
    plain->setLazyFill(nullptr);
    plain->update();
    EXPECT_EQ(plain->numberOfItems(), 0);
}

}  // namespace
