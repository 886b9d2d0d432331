#include "bundle/MiraboMnemonics.h"

#include <gtest/gtest.h>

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
