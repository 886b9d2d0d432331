/*
 * Follows the settings editor of a gestures component from showPanel() through close() or
 * confirm(). The fixture writes a list of two entries and sets the suite bundle before it creates
 * the component, then drops the component before the bundle is unset. The tests take the editor
 * from ui() and check it against the component's list, the saved file and a component that no
 * longer exists.
 */
#include "bundle/MiraboCommonUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bundle/MiraboGestures.h"
#include "platform/foundation/Bundle.h"
#include "tests/bundle/ComponentTestSupport.h"

namespace {

using Names = std::vector<std::string>;

class MiraboCommonUITest : public suitetest::SuiteTest {
protected:
    void SetUp() override {
        SuiteTest::SetUp();
        suitetest::writeFile(settingsFile("HeadlessHostGestures.plist"),
                             tk::Value(suitetest::definitions({"ru", "ld"})));
        tk::Bundle::setSuiteBundle(tk::Bundle::bundleWithPath(MIRABO_BUNDLE_DIR));
        gestures_ = MiraboGestures::create();
    }
    void TearDown() override {
        gestures_.reset();
        tk::Bundle::setSuiteBundle(nullptr);
        SuiteTest::TearDown();
    }
    std::shared_ptr<MiraboGestures> gestures_;
};

TEST_F(MiraboCommonUITest, ShowsTheComponentsListInPlace) {
    gestures_->showPanel();
    auto editor = gestures_->ui();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->settings(), gestures_->settings());
    EXPECT_EQ(editor->delegate(), gestures_);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->displayedCount(), 2u);
    // The entry is added through the component's list, so the new count of 3 shows that the editor
    // displays that same list.
    gestures_->settings()->addObject();
    editor->updateDisplay();
    EXPECT_EQ(editor->displayedCount(), 3u);
}

TEST_F(MiraboCommonUITest, ALateSecondCloseDoesNotCloseTheNextEditor) {
    gestures_->showPanel();
    auto first = gestures_->ui();
    first->close();
    EXPECT_TRUE(first->isClosed());
    EXPECT_FALSE(first->isVisible());

    gestures_->showPanel();
    auto second = gestures_->ui();
    ASSERT_NE(second, first);
    // Removing index 0 takes out "ru". If the late close() on the first editor reverted the list,
    // "ru" would come back.
    gestures_->settings()->removeObjectAtIndex(0);
    first->close();
    EXPECT_EQ(gestures_->ui(), second);
    EXPECT_EQ(suitetest::names(*gestures_->settings()), (Names{"ld"})) << "no revert";
    second->confirm();
    EXPECT_EQ(gestures_->ui(), nullptr);
    EXPECT_EQ(suitetest::names(MiraboSettings(settingsFile("HeadlessHostGestures.plist"), false)),
              (Names{"ld"}));
}

TEST_F(MiraboCommonUITest, AnEditorWhoseComponentIsGoneClosesQuietly) {
    gestures_->showPanel();
    auto editor = gestures_->ui();
    // The local pointer keeps the editor alive without its component, so confirm() runs with a
    // null delegate.
    gestures_.reset();
    EXPECT_EQ(editor->delegate(), nullptr);
    editor->confirm();
    EXPECT_TRUE(editor->isClosed());
}

}  // namespace
