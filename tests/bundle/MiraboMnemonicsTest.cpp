#include "bundle/MiraboMnemonics.h"

#include <gtest/gtest.h>

#include "bundle/Mirabo.h"
#include "platform/backends/headless/HeadlessHost.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/Application.h"
#include "tests/bundle/ComponentTestSupport.h"

namespace {

// Counts the copy: actions it receives.
class CopyTarget : public tk::Object {
    TK_OBJECT(CopyTarget)
public:
    int copies = 0;
};
TK_DEFINE_CLASS(CopyTarget, "MiraboMnemonicsTestTarget", tk::Object, {
    cls->addMethod("copy:", [](tk::Object& self, tk::Sel, tk::Args) -> tk::Value {
        ++static_cast<CopyTarget&>(self).copies;
        return {};
    });
})

class MiraboMnemonicsTest : public suitetest::SuiteTest {
protected:
    void SetUp() override {
        SuiteTest::SetUp();
        suitetest::writeFile(settingsFile("HeadlessHostMnemonics.plist"),
                             tk::Value(suitetest::definitions({"cp", "ps"})));
        mnemonics_ = MiraboMnemonics::create();
        menu_ = tk::Menu::create("Edit");
        item_ = menu_->addItem("Copy", tk::sel("copy:"), "c");
        target_ = tk::make<CopyTarget>();
        item_->setTarget(target_);
    }
    std::shared_ptr<MiraboMnemonics> mnemonics_;
    tk::MenuPtr menu_;
    tk::MenuItemPtr item_;
    std::shared_ptr<CopyTarget> target_;
};

TEST_F(MiraboMnemonicsTest, EveryFindTriggerForgetsTheSelectedItem) {
    ASSERT_EQ(mnemonics_->settings()->count(), 2u);
    struct Case {
        const char* text;
        bool found;
    };
    for (const Case& c : {Case{"cp", true}, Case{"zz", false}, Case{"", false}}) {
        SCOPED_TRACE(c.text);
        mnemonics_->setSelectedMenuItem(item_);
        EXPECT_EQ(mnemonics_->findTrigger(c.text) != nullptr, c.found);
        EXPECT_EQ(mnemonics_->selectedMenuItem(), nullptr);
    }
}

TEST_F(MiraboMnemonicsTest, ExecuteMnemonicPerformsTheSelectedItemOnceWhileItIsInAMenu) {
    mnemonics_->setSelectedMenuItem(item_);
    mnemonics_->executeMnemonic();
    EXPECT_EQ(target_->copies, 1);
    EXPECT_EQ(mnemonics_->selectedMenuItem(), nullptr);
    mnemonics_->executeMnemonic();
    EXPECT_EQ(target_->copies, 1) << "forgotten after performing";

    mnemonics_->setSelectedMenuItem(item_);
    menu_->removeItem(item_);
    mnemonics_->executeMnemonic();
    EXPECT_EQ(target_->copies, 1) << "no longer in a menu";
    EXPECT_EQ(mnemonics_->selectedMenuItem(), nullptr);
}

}  // namespace

namespace {

// The panel as the controller runs it: typing, Escape and closing it in a host.
class MiraboMnemonicsPanelTest : public suitetest::SuiteTest {
protected:
    void SetUp() override {
        SuiteTest::SetUp();
        tk::Bundle::setSuiteBundle(tk::Bundle::bundleWithPath(MIRABO_BUNDLE_DIR));
        Mirabo::resetForTesting();
        auto def = [](const char* path, const char* trigger, const char* selector) {
            return suitetest::definition(path, trigger, selector, false);
        };
        suitetest::writeFile(
            settingsFile("TextPadMnemonics.plist"),
            tk::Value(tk::Array{
                def("Edit/Copy", "cp", "copy:"), def("Edit/Select All", "cpy", "selectAll:"),
                def("Edit/Paste", "pa", "paste:"), def("Edit/Cut", "pa", "cut:"),
                def("Renamed/Undo", "un", "undo:"), def("Nowhere/Gone", "zz", "gone:")}));
        host_ = tk::HeadlessHost::create("TextPad");
        Mirabo::load();
        app().finishLaunching();
        ASSERT_TRUE(Mirabo::hasSharedInstance());
        m_ = Mirabo::sharedInstance();
        ASSERT_TRUE(m_->mnemonicPanel());
        ASSERT_TRUE(m_->mnemonicsTF());
    }
    void TearDown() override {
        m_.reset();
        Mirabo::resetForTesting();
        tk::Bundle::setSuiteBundle(nullptr);
        SuiteTest::TearDown();
    }

    std::shared_ptr<tk::HeadlessHost> host_;
    std::shared_ptr<Mirabo> m_;
};

TEST_F(MiraboMnemonicsPanelTest, TypingAMnemonicFiresItsItemAndEscapeFiresNothing) {
    struct Case {
        const char* name;
        std::vector<std::string> keys;
        const char* performed;  // "" for none
    };
    const Case cases[] = {
        {"cp fires at once; cpy is never reached", {"c", "p", "y"}, "Copy"},
        {"upper case does not match", {"C", "P", "\x1b"}, ""},
        {"the first of two equal mnemonics", {"p", "a"}, "Paste"},
        {"a weak match by the unique action", {"u", "n"}, "Undo"},
        {"an item that is nowhere keeps the panel open", {"z", "z", "\x1b"}, ""},
        {"Escape", {"\x1b"}, ""},
        {"a typing mistake corrected", {"c", "x", "\x7f", "p"}, "Copy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t before = host_->performed().size();
        for (const std::string& k : c.keys) {
            hb().post(key(k));
        }
        m_->showMnemonicPanel({});
        EXPECT_FALSE(loggedContains("Modal run ended: no more input")) << "the run ended itself";
        EXPECT_FALSE(m_->mnemonicPanel()->isVisible());
        EXPECT_FALSE(app().modalWindow());
        EXPECT_EQ(m_->mnemonics()->selectedMenuItem(), nullptr);
        std::vector<std::string> performed(host_->performed().begin() + static_cast<long>(before),
                                           host_->performed().end());
        EXPECT_EQ(performed, *c.performed ? std::vector<std::string>{c.performed}
                                          : std::vector<std::string>{});
        // Keys left over (typed after the panel closed) go to the host, not to a dead panel.
        runFor(0.01);
    }
}

TEST_F(MiraboMnemonicsPanelTest, ClosingThePanelOtherwiseEndsTheRun) {
    hb().post(key("c"));
    hb().scheduleAction(now() + 0.1, [&] { m_->mnemonicPanel()->performClose(); });
    // Typed into the document after the close: the ended run must not swallow it.
    tk::EventData later = key("z");
    later.windowNumber = host_->documentWindow()->windowNumber();
    hb().schedule(now() + 0.2, later);
    hb().clearHostEvents();
    m_->showMnemonicPanel({});
    EXPECT_FALSE(loggedContains("Modal run ended: no more input"));
    EXPECT_FALSE(app().modalWindow());
    EXPECT_TRUE(host_->performed().empty());
    EXPECT_EQ(m_->mnemonicsTF()->stringValue(), "c") << "the field had the keyboard";
    runFor(0.5);
    std::vector<std::string> typed;
    for (const auto& e : hb().hostEvents()) {
        if (e->type() == tk::KeyDown && e->windowNumber() == later.windowNumber) {
            typed.push_back(e->characters());
        }
    }
    EXPECT_EQ(typed, std::vector<std::string>{"z"}) << "the host takes typing again";

    // The component going away while its panel runs ends the run too.
    hb().scheduleAction(now() + 0.1, [&] { Mirabo::resetForTesting(); });
    tk::PanelPtr panel = m_->mnemonicPanel();
    m_.reset();
    EXPECT_EQ(app().runModalForWindow(panel), tk::RunAbortedResponse);
    EXPECT_FALSE(loggedContains("Modal run ended: no more input"));
}

}  // namespace
