#include "platform/ui/Menu.h"

#include <gtest/gtest.h>

#include "tests/support/HeadlessTest.h"

namespace {

class MenuTest : public tktest::HeadlessTest {
protected:
    struct Target : tk::Object {
        std::vector<std::string> performed;
    };
    std::shared_ptr<Target> makeTarget() {
        static tk::Class* cls = [] {
            tk::Class* c = tk::Class::define("TestMenuTarget", tk::Object::staticClass());
            c->addMethod("copy:", [](tk::Object& self, tk::Sel, tk::Args a) -> tk::Value {
                static_cast<Target&>(self).performed.push_back(
                    a[0].object<tk::MenuItem>()->title());
                return {};
            });
            return c;
        }();
        auto t = tk::make<Target>();
        t->setClass(cls);
        return t;
    }
};

TEST_F(MenuTest, InsertAndRemoveKeepLinksAndAnnounceChanges) {
    std::vector<std::pair<std::string, std::int64_t>> heard;
    auto& c = tk::NotificationCenter::defaultCenter();
    for (const auto& name : {tk::MenuDidAddItemNotification, tk::MenuDidChangeItemNotification,
                             tk::MenuDidRemoveItemNotification}) {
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
    edit->insertItem(tk::MenuItem::separatorItem(), 0);
    EXPECT_EQ(edit->indexOfItem(copy.get()), 1);
    EXPECT_EQ(copy->menu(), edit);
    edit->insertItem(copy, 0);  // already in a menu: refused
    EXPECT_EQ(edit->numberOfItems(), 2);
    copy->setTitle("Copy Text");
    edit->removeItem(copy);
    EXPECT_FALSE(copy->menu());
    EXPECT_FALSE(edit->itemAtIndex(5));
    EXPECT_FALSE(edit->itemAtIndex(-1));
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
    menu->performActionForItemAtIndex(1);
    menu->performActionForItemAtIndex(7);
    EXPECT_EQ(target->performed, std::vector<std::string>{"Copy"});

    // Without a target the application's delegate answers.
    auto delegate = makeTarget();
    app().setDelegate(delegate);
    menu->addItem("Copy Chain", tk::sel("copy:"), "");
    menu->performActionForItemAtIndex(2);
    EXPECT_EQ(delegate->performed, std::vector<std::string>{"Copy Chain"});
}

// Items the suite puts into the host's menus are enabled by their targets like any other;
// items mirroring the host's own keep the host's state.
TEST_F(MenuTest, UpdateEnablesByTargetExceptItemsMirroringTheHost) {
    struct Peer : tk::MenuItemPeer {
        explicit Peer(bool host) : host(host) {}
        bool mirrorsHostItem() const override { return host; }
        bool host;
    };
    auto target = makeTarget();
    auto menu = tk::Menu::create("Edit");
    auto own = menu->addItem("Own", tk::sel("paste:"), "");
    own->setTarget(target);
    own->setPeer(std::make_unique<Peer>(false));
    auto host = menu->addItem("Host", tk::sel("paste:"), "");
    host->setPeer(std::make_unique<Peer>(true));
    auto plain = menu->addItem("Plain", tk::sel("copy:"), "");
    plain->setTarget(target);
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
    EXPECT_EQ(target->performed, (std::vector<std::string>{"Copy", "Copy Style"}));
}

}  // namespace
