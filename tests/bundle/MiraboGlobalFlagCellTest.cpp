/*
 * Checks a check box cell that shows a globe when it is on and nothing when it is off. The fixture
 * sets the suite bundle before each test, because the globes are loaded from it, and clears it
 * afterwards. The tests cover the two images, the choice between them by the frame's size, the
 * button's setup and the values that may change the state.
 */
#include "bundle/MiraboGlobalFlagCell.h"

#include <gtest/gtest.h>

#include "platform/foundation/Bundle.h"
#include "platform/ui/View.h"
#include "tests/bundle/ComponentTestSupport.h"

namespace {

class MiraboGlobalFlagCellTest : public suitetest::SuiteTest {
protected:
    void SetUp() override {
        SuiteTest::SetUp();
        tk::Bundle::setSuiteBundle(tk::Bundle::bundleWithPath(MIRABO_BUNDLE_DIR));
    }
    void TearDown() override {
        // The suite bundle is shared by the whole process, so leaving it set would carry over into
        // whatever test runs next.
        tk::Bundle::setSuiteBundle(nullptr);
        SuiteTest::TearDown();
    }
};

TEST_F(MiraboGlobalFlagCellTest, TheGlobesAreTheBundlesImages) {
    ASSERT_TRUE(MiraboGlobalFlagCell::onImage());
    ASSERT_TRUE(MiraboGlobalFlagCell::onImageSmall());
    EXPECT_NE(MiraboGlobalFlagCell::onImage(), MiraboGlobalFlagCell::onImageSmall());
    EXPECT_GT(MiraboGlobalFlagCell::onImage()->size().width,
              MiraboGlobalFlagCell::onImageSmall()->size().width);
    EXPECT_EQ(MiraboGlobalFlagCell::onImage(), MiraboGlobalFlagCell::onImage()) << "kept";
    EXPECT_FALSE(MiraboGlobalFlagCell::offImage());
}

TEST_F(MiraboGlobalFlagCellTest, TheFrameChoosesTheGlobe) {
    struct Case {
        const char* name;
        tk::Size size;
        bool large;
    };
    // Both sides must reach 22 for the large globe: 21 by 22 and 22 by 21 each fall back to the
    // small one.
    const Case cases[] = {
        {"TwentyTwoSquare", {22, 22}, true},
        {"Larger", {80, 30}, true},
        {"TwentyOneWide", {21, 22}, false},
        {"TwentyOneHigh", {22, 21}, false},
        {"Tiny", {0, 0}, false},
    };
    auto cell = MiraboGlobalFlagCell::create();
    auto view = tk::make<tk::View>(tk::Rect{});
    // An off cell shows no image, so the cell has to be on before the frame can choose between the
    // globes.
    cell->setObjectValue(tk::Value(true));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cell->drawInteriorWithFrame({{0, 0}, c.size}, *view);
        EXPECT_EQ(cell->shownImage(),
                  c.large ? MiraboGlobalFlagCell::onImage() : MiraboGlobalFlagCell::onImageSmall());
    }
}

TEST_F(MiraboGlobalFlagCellTest, IsACheckBoxShowingItsStateByTheGlobe) {
    auto cell = MiraboGlobalFlagCell::create();
    EXPECT_EQ(cell->buttonType(), tk::SwitchButton);
    EXPECT_EQ(cell->imagePosition(), tk::ImageOnly);
    EXPECT_EQ(cell->showsStateBy(), tk::ContentsCellMask);
    // The plain image belongs to the off state and is empty; the alternate image is the one for
    // on.
    EXPECT_FALSE(cell->image());
    EXPECT_EQ(cell->alternateImage(), MiraboGlobalFlagCell::onImage());
}

TEST_F(MiraboGlobalFlagCellTest, OnlyNumbersSetTheState) {
    struct Case {
        const char* name;
        tk::Value value;
        int state;
    };
    // Each row starts from the state the row before left.
    const Case cases[] = {
        {"One", tk::Value(std::int64_t{1}), 1}, {"AStringKeepsTheState", tk::Value("0"), 1},
        {"NoneKeepsTheState", tk::Value(), 1},  {"False", tk::Value(false), 0},
        {"True", tk::Value(true), 1},           {"Zero", tk::Value(std::int64_t{0}), 0},
    };
    auto cell = MiraboGlobalFlagCell::create();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The string "0" would switch the cell off if it were read as a number. It follows a row
        // that left the state at 1, so a conversion would show.
        cell->setObjectValue(c.value);
        EXPECT_EQ(cell->state(), c.state);
        EXPECT_EQ(cell->objectValue().intValue(), c.state);
    }
    // The last row of the table set the state to 0.
    EXPECT_FALSE(cell->shownImage()) << "off shows nothing";
}

}  // namespace
