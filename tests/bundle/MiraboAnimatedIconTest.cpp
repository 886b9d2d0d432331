/*
 * Checks how the animated icon's hue moves, when its timer starts and stops, and that a click
 * opens a web address. The fixture puts the icon into a window of the headless backend, where
 * runFor lets time pass in exact amounts, so ticks can be counted. The timer does not exist until
 * the icon is first drawn, hence the drawRect call before the waiting.
 */
#include "bundle/MiraboAnimatedIcon.h"

#include <gtest/gtest.h>

#include "bundle/MiraboImageFactory.h"
#include "platform/ui/Image.h"
#include "tests/support/HeadlessTest.h"

namespace {

class MiraboAnimatedIconTest : public tktest::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        MiraboImageFactory::setResourceDirectory(std::string(MIRABO_SOURCE_DIR) +
                                                 "/resources/images");
        icon_ = tk::make<MiraboAnimatedIcon>();
        icon_->awakeFromNib();
        window_ = tk::Window::create(tk::makeRect(0, 0, 200, 200));
        window_->contentView()->addSubview(icon_);
    }
    void TearDown() override {
        // Taking the icon out stops its timer, which would otherwise stay on the run loop after
        // this test.
        icon_->removeFromSuperviewWithoutNeedingDisplay();
        MiraboImageFactory::setResourceDirectory(std::nullopt);
        HeadlessTest::TearDown();
    }
    std::shared_ptr<MiraboAnimatedIcon> icon_;
    tk::WindowPtr window_;
};

TEST(MiraboAnimatedIconStepsTest, StepTableBoundaries) {
    struct Case {
        double hue, step;
    };
    // Values around the changes of step: 5.9 still moves by 1.0 and 6.0 by 0.5. At 11 and 14 the
    // limit itself belongs to the lower range, at the others to the upper one.
    const Case cases[] = {{0.0, 1.0},  {5.9, 1.0},  {6.0, 0.5},  {7.9, 0.5},  {8.0, 0.2},
                          {11.0, 0.2}, {11.1, 0.5}, {14.0, 0.5}, {14.1, 1.0}, {29.9, 1.0},
                          {30.0, 0.2}, {34.9, 0.2}, {35.0, 0.5}, {37.9, 0.5}, {38.0, 1.0},
                          {45.0, 0.5}, {49.9, 0.5}, {50.0, 1.0}, {59.0, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hue);
        EXPECT_DOUBLE_EQ(MiraboAnimatedIcon::stepFor(c.hue), c.step);
    }
}

TEST_F(MiraboAnimatedIconTest, FirstHuesAndTheFullCycleOf105Ticks) {
    ASSERT_TRUE(icon_->image());
    EXPECT_FALSE(icon_->animationTimer());
    icon_->drawRect(icon_->bounds());
    ASSERT_TRUE(icon_->animationTimer());
    std::vector<double> shown;
    for (int tick = 1; tick <= 105; ++tick) {
        runFor(0.1);
        shown.push_back(icon_->animationHue());
    }
    // Six steps of 1.0 lead to 6, four of 0.5 to 8, and from there the step is 0.2.
    const double start[] = {1, 2, 3, 4, 5, 6, 6.5, 7, 7.5, 8, 8.2, 8.4};
    for (std::size_t i = 0; i < std::size(start); ++i) {
        EXPECT_NEAR(shown[i], start[i], 1e-9) << "tick " << i + 1;
    }
    EXPECT_EQ(shown[103] > 58.9, true);
    EXPECT_DOUBLE_EQ(shown[104], 0.0);  // the 105th tick passes 60 and wraps
    for (std::size_t i = 0; i < 104; ++i) {
        EXPECT_GT(shown[i], 0.0) << "tick " << i + 1;
    }
    // The image follows the hue: a new image on every tick.
    auto before = icon_->image();
    runFor(0.1);
    EXPECT_NE(icon_->image(), before);
}

TEST_F(MiraboAnimatedIconTest, OneTimerInBothModesStoppedOnlyByRemoval) {
    icon_->drawRect(icon_->bounds());
    auto timer = icon_->animationTimer();
    icon_->startAnimation();
    icon_->drawRect(icon_->bounds());
    EXPECT_EQ(icon_->animationTimer(), timer);
    EXPECT_EQ(tk::RunLoop::current().timerCount(), 1u);
    // It keeps cycling while a modal panel runs.
    app().nextEvent(tk::AnyEventMask, now() + 0.35, tk::ModalPanelRunLoopMode, true);
    // The 0.35 seconds hold three ticks of 0.1, each with a step of 1.0.
    EXPECT_NEAR(icon_->animationHue(), 3.0, 1e-9);
    // Closing the window does not stop it; removal does, and keeps the hue.
    window_->close();
    runFor(0.2);
    EXPECT_NEAR(icon_->animationHue(), 5.0, 1e-9);
    icon_->removeFromSuperviewWithoutNeedingDisplay();
    EXPECT_FALSE(timer->isValid());
    runFor(0.5);
    EXPECT_NEAR(icon_->animationHue(), 5.0, 1e-9);
    window_->contentView()->addSubview(icon_);
    // Drawing starts the timer again, and the hue goes on from 5 to 6 instead of from 0.
    icon_->drawRect(icon_->bounds());
    runFor(0.1);
    EXPECT_NEAR(icon_->animationHue(), 6.0, 1e-9);
}

TEST_F(MiraboAnimatedIconTest, ClickOpensTheWebSite) {
    EXPECT_TRUE(icon_->performClick());
    ASSERT_EQ(hb().openedURLs().size(), 1u);
    // A search limited to position 0 is a test for the prefix.
    EXPECT_EQ(hb().openedURLs()[0].rfind("https://", 0), 0u);
}

}  // namespace
