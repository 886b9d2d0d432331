#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "bundle/MiraboGestureFeedbackView.h"
#include "bundle/MiraboGestureFeedbackWindow.h"
#include "bundle/MiraboImageFactory.h"
#include "platform/backends/headless/HeadlessWindowSurface.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/HeadlessTest.h"

namespace {

const tk::Rect kHidden = tk::makeRect(-20, -20, 1, 1);

std::uint32_t opaque(const std::uint8_t* rgb) {
    return 0xff000000u | (std::uint32_t(rgb[0]) << 16) | (std::uint32_t(rgb[1]) << 8) | rgb[2];
}

class MiraboGestureFeedbackTest : public tktest::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        MiraboGestureFeedbackView::setHue(-1.0);  // no hue: the base colour
        window_ = MiraboGestureFeedbackWindow::create();
    }
    void TearDown() override {
        window_.reset();
        MiraboGestureFeedbackView::setHue(-1.0);
        HeadlessTest::TearDown();
    }
    tk::HeadlessWindowSurface& surface() {
        auto* s = tk::HeadlessWindowSurface::of(*window_);
        EXPECT_NE(s, nullptr);
        return *s;
    }
    // Runs the loop in the modal-panel mode, as a panel opened by a fired item does.
    void runModalFor(double seconds) {
        auto panel = tk::Panel::create(tk::makeRect(0, 0, 50, 50));
        hb().scheduleAction(now() + seconds, [] { tk::App().stopModal(); });
        tk::EventData wake;  // the modal loop looks at its state after an event
        wake.type = tk::ApplicationDefined;
        hb().schedule(now() + seconds, wake);
        app().runModalForWindow(panel);
    }
    std::shared_ptr<MiraboGestureFeedbackWindow> window_;
};

TEST_F(MiraboGestureFeedbackTest, MadeHiddenOffScreenAsATransparentBorderlessStatusWindow) {
    EXPECT_FALSE(window_->isVisible());
    EXPECT_EQ(window_->frame(), kHidden);
    EXPECT_EQ(window_->styleMask(), unsigned(tk::BorderlessWindowMask));
    EXPECT_EQ(window_->level(), tk::StatusWindowLevel);
    EXPECT_EQ(window_->backgroundColor(), tk::Color::clearColor());
    EXPECT_FALSE(window_->isOpaque());
    EXPECT_TRUE(window_->hasShadow());
    EXPECT_DOUBLE_EQ(window_->alphaValue(), 1.0);
    EXPECT_FALSE(window_->timerA());
    ASSERT_TRUE(window_->feedbackView());
    EXPECT_EQ(window_->feedbackView()->path(), nullptr);
    EXPECT_EQ(window_->contentView()->getClass()->name(), "MiraboGestureFeedbackView");
}

TEST_F(MiraboGestureFeedbackTest, FrameIsThePathBoundsPlusThreePoints) {
    struct Case {
        const char* name;
        std::vector<tk::Point> points;
        tk::Rect frame;
    };
    const Case cases[] = {
        {"one point", {{50, 60}}, tk::makeRect(47, 57, 6, 6)},
        {"diagonal", {{100, 100}, {200, 150}}, tk::makeRect(97, 97, 106, 56)},
        {"back and forth", {{100, 100}, {200, 150}, {20, 130}}, tk::makeRect(17, 97, 186, 56)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window_->startAtPoint(c.points.front());
        for (std::size_t i = 1; i < c.points.size(); ++i) {
            window_->addPoint(c.points[i]);
        }
        EXPECT_EQ(window_->frame(), c.frame);
        EXPECT_EQ(window_->feedbackView()->orig(), c.frame.origin);
        EXPECT_TRUE(window_->isVisible());
        EXPECT_EQ(window_->lastPoint(), c.points.back());
    }
}

TEST_F(MiraboGestureFeedbackTest, ViewWithoutPathAsksForATinyFrameOffScreen) {
    auto view = tk::make<MiraboGestureFeedbackView>();
    EXPECT_EQ(view->drawBounds(), tk::makeRect(-10, -10, 1, 1));
    EXPECT_EQ(view->orig(), tk::Point{});
    view->startAtPoint({10, 10});
    view->drawBounds();
    view->reset();
    EXPECT_EQ(view->path()->elementCount(), 0);
    EXPECT_EQ(view->drawBounds(), tk::makeRect(-3, -3, 6, 6));  // an empty path has zero bounds
}

TEST_F(MiraboGestureFeedbackTest, TheSamePointTwiceRedrawsNothing) {
    window_->startAtPoint({100, 100});
    window_->addPoint({150, 120});
    const int draws = surface().displayCount();
    const tk::Rect frame = window_->frame();
    window_->addPoint({150, 120});
    EXPECT_EQ(surface().displayCount(), draws);
    EXPECT_EQ(window_->feedbackView()->path()->elementCount(), 2);
    window_->addPoint({160, 120});
    EXPECT_GT(surface().displayCount(), draws);
    EXPECT_NE(window_->frame(), frame);
    EXPECT_EQ(window_->feedbackView()->path()->elementCount(), 3);
}

TEST_F(MiraboGestureFeedbackTest, FadesInTenStepsOfTenMillisecondsThenHides) {
    window_->startAtPoint({100, 100});
    window_->addPoint({200, 150});
    window_->goAway(nullptr);
    ASSERT_TRUE(window_->timerA());
    ASSERT_TRUE(window_->timerB());
    const double t0 = now();
    float expected = 1.0f;
    for (int step = 1; step <= 9; ++step) {
        SCOPED_TRACE(step);
        app().run(t0 + 0.01 * step + 0.005);
        expected = static_cast<float>(static_cast<double>(expected) - 0.1);
        EXPECT_EQ(window_->myAlpha(), expected);
        EXPECT_DOUBLE_EQ(window_->alphaValue(), expected);
        EXPECT_TRUE(window_->isVisible());
        if (step == 1) {
            EXPECT_EQ(static_cast<double>(window_->myAlpha()), 0.8999999761581421);
        }
    }
    EXPECT_LT(window_->myAlpha(), 0.1f);
    app().run(t0 + 0.105);
    EXPECT_FALSE(window_->isVisible());
    EXPECT_LE(window_->myAlpha(), 0.0f);
    EXPECT_EQ(window_->frame(), kHidden);
    EXPECT_EQ(window_->feedbackView()->path()->elementCount(), 0);
    EXPECT_FALSE(window_->timerA());
    EXPECT_FALSE(window_->timerB());
    EXPECT_EQ(tk::RunLoop::current().nextFireDate(tk::DefaultRunLoopMode), tk::DistantFuture);
}

TEST_F(MiraboGestureFeedbackTest, FadeGoesOnInTheModalPanelModeAtTheSamePace) {
    window_->startAtPoint({100, 100});
    window_->goAway(nullptr);
    runModalFor(0.055);
    EXPECT_TRUE(window_->isVisible());
    EXPECT_NEAR(window_->myAlpha(), 0.5f, 1e-6);
    runModalFor(0.06);
    EXPECT_FALSE(window_->isVisible());
    EXPECT_EQ(window_->frame(), kHidden);
}

TEST_F(MiraboGestureFeedbackTest, NewStartDuringTheFadeCutsItShort) {
    window_->startAtPoint({100, 100});
    window_->addPoint({200, 150});
    window_->goAway(nullptr);
    runFor(0.035);
    ASSERT_LT(window_->alphaValue(), 0.8);
    window_->startAtPoint({300, 300});
    EXPECT_EQ(window_->myAlpha(), 1.0f);
    EXPECT_DOUBLE_EQ(window_->alphaValue(), 1.0);
    EXPECT_FALSE(window_->timerA());
    EXPECT_EQ(window_->frame(), tk::makeRect(297, 297, 6, 6));  // the old drawing is gone
    runFor(0.2);
    EXPECT_TRUE(window_->isVisible());
    EXPECT_EQ(window_->myAlpha(), 1.0f);
}

TEST_F(MiraboGestureFeedbackTest, HueSetsTheColourFromTheBaseColourEachTime) {
    const std::uint8_t* c = MiraboGestureFeedbackView::colorTuple();
    EXPECT_EQ((std::vector<int>{c[0], c[1], c[2]}), (std::vector<int>{251, 106, 106}));
    MiraboGestureFeedbackView::setHue(20.0);
    std::uint8_t green[3] = {251, 106, 106};
    MiraboImageFactory::changeHueTo(20.0, green);
    EXPECT_EQ((std::vector<int>{c[0], c[1], c[2]}),
              (std::vector<int>{green[0], green[1], green[2]}));
    MiraboGestureFeedbackView::setHue(0.0);  // from the base, not from green
    EXPECT_EQ((std::vector<int>{c[0], c[1], c[2]}), (std::vector<int>{251, 105, 105}));
}

// A horizontal path from (100, 100) to (200, 100): a 106 x 6 window with the line along
// the middle, a coloured band 4 pixels high and a white one 2 pixels high inside it.
TEST_F(MiraboGestureFeedbackTest, DrawsAColouredLineWithWhiteInsideInTheHue) {
    window_->startAtPoint({100, 100});
    window_->addPoint({200, 100});
    ASSERT_EQ(surface().width(), 106);
    ASSERT_EQ(surface().height(), 6);
    const std::uint8_t base[3] = {251, 106, 106};
    // Column 4 lies inside the first dash.
    EXPECT_EQ(surface().pixelAt(4, 0), 0u);
    EXPECT_EQ(surface().pixelAt(4, 1), opaque(base));
    EXPECT_EQ(surface().pixelAt(4, 2), 0xffffffffu);
    EXPECT_EQ(surface().pixelAt(4, 3), 0xffffffffu);
    EXPECT_EQ(surface().pixelAt(4, 4), opaque(base));
    EXPECT_EQ(surface().pixelAt(4, 5), 0u);
    EXPECT_EQ(surface().pixelAt(0, 0), 0u);

    MiraboGestureFeedbackView::setHue(40.0);  // read at the next drawing
    window_->display();
    EXPECT_EQ(surface().pixelAt(4, 1), opaque(MiraboGestureFeedbackView::colorTuple()));
    EXPECT_NE(surface().pixelAt(4, 1), opaque(base));
}

TEST_F(MiraboGestureFeedbackTest, DrawingWithoutAPathLeavesEverythingTransparent) {
    window_->setFrame(tk::makeRect(10, 10, 8, 8));
    window_->orderFront();
    ASSERT_EQ(surface().displayCount(), 1);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            ASSERT_EQ(surface().pixelAt(x, y), 0u) << x << "," << y;
        }
    }
    window_->feedbackView()->drawRect(window_->feedbackView()->bounds());  // no context at all
}

}  // namespace
