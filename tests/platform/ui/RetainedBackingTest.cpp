// Windows that keep their pixels, so that a view can draw a part of itself over the rest.

#include <gtest/gtest.h>

#include <vector>

#include "platform/backends/headless/HeadlessWindowSurface.h"
#include "platform/ui/BezierPath.h"
#include "platform/ui/Color.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Window.h"
#include "tests/support/HeadlessTest.h"

namespace {

// Fills whatever it is asked to draw with its current colour, and notes each dirty rectangle.
class FillView : public tk::View {
public:
    using tk::View::View;
    tk::Color color = tk::Color::whiteColor();
    std::vector<tk::Rect> dirty;
    void drawRect(const tk::Rect& rect) override {
        dirty.push_back(rect);
        color.set();
        tk::RectFill(bounds());  // clipped to what is drawn
    }
};

constexpr std::uint32_t kWhite = 0xffffffffu;
constexpr std::uint32_t kRed = 0xffff0000u;

class RetainedBackingTest : public tktest::HeadlessTest {
protected:
    std::shared_ptr<FillView> show(tk::Rect frame, bool retains) {
        window_ = tk::Window::create(frame, tk::BorderlessWindowMask);
        window_->setBackgroundColor(tk::Color::clearColor());
        window_->setRetainsBacking(retains);
        auto view = tk::make<FillView>();
        window_->setContentView(view);
        window_->orderFront();
        view->color = tk::Color{1, 0, 0, 1};
        return view;
    }
    std::uint32_t pixel(int x, int y) {
        auto* s = tk::HeadlessWindowSurface::of(*window_);
        return s ? s->pixelAt(x, y) : 0xdeadbeef;
    }
    tk::WindowPtr window_;
};

TEST_F(RetainedBackingTest, APartDrawsOverTheKeptPixelsWithItsRectRoundedOut) {
    auto view = show(tk::makeRect(100, 100, 10, 10), true);  // white all over
    view->displayRect(tk::makeRect(2.5, 0.2, 2, 1.5));       // y upward: bottom rows
    ASSERT_EQ(view->dirty.size(), 2u);
    EXPECT_EQ(view->dirty.back(), tk::makeRect(2, 0, 3, 2));
    EXPECT_EQ(pixel(2, 9), kRed);
    EXPECT_EQ(pixel(4, 8), kRed);
    EXPECT_EQ(pixel(5, 9), kWhite);
    EXPECT_EQ(pixel(2, 7), kWhite);
    EXPECT_EQ(pixel(0, 0), kWhite);
}

TEST_F(RetainedBackingTest, WithoutRetainedBackingAPartDrawsTheWholeWindow) {
    auto view = show(tk::makeRect(100, 100, 10, 10), false);
    view->displayRect(tk::makeRect(2, 0, 2, 2));
    EXPECT_EQ(view->dirty.back(), view->bounds());
    EXPECT_EQ(pixel(0, 0), kRed);
}

TEST_F(RetainedBackingTest, KeptPixelsStayOnScreenWhenTheFrameGrowsByWholePixels) {
    struct Case {
        const char* name;
        tk::Rect grown;
        int x, y;            // where the old top-left pixel lands
        int freshX, freshY;  // a pixel newly inside the window
    };
    const Case cases[] = {
        {"right and up", tk::makeRect(100, 100, 15, 14), 0, 4, 14, 0},
        {"left and down", tk::makeRect(95, 97, 15, 13), 5, 0, 0, 0},
        {"every way", tk::makeRect(90, 90, 30, 30), 10, 10, 29, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = show(tk::makeRect(100, 100, 10, 10), true);  // white all over
        window_->setFrame(c.grown);
        view->displayRect(tk::makeRect(0, 0, 1, 1));  // the bottom-left pixel only
        EXPECT_EQ(pixel(c.x, c.y), kWhite);
        EXPECT_EQ(pixel(c.x + 9, c.y + 9), kWhite);
        EXPECT_EQ(pixel(0, static_cast<int>(c.grown.size.height) - 1), kRed);
        // Newly inside the window: the background until something draws there.
        EXPECT_EQ(pixel(c.freshX, c.freshY), 0u);
    }
}

// The kept pixels live in a store with room to spare, so a shrunk window that grows again
// finds old pixels beside it: what comes back inside must be the background, not them.
TEST_F(RetainedBackingTest, PixelsLeftBesideAShrunkWindowDoNotComeBack) {
    struct Case {
        const char* name;
        tk::Rect grown;      // first growth: the store gets room to spare
        tk::Rect shrunk;     // then smaller, inside what was drawn red
        int freshX, freshY;  // once regrown to `grown`: a pixel outside `shrunk`
    };
    const Case cases[] = {
        {"right then back", tk::makeRect(100, 100, 20, 10), tk::makeRect(100, 100, 10, 10), 15, 5},
        {"left then back", tk::makeRect(90, 100, 20, 10), tk::makeRect(100, 100, 10, 10), 2, 5},
        {"up and down", tk::makeRect(100, 95, 10, 20), tk::makeRect(100, 100, 10, 10), 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = show(tk::makeRect(100, 100, 10, 10), true);
        window_->setFrame(c.grown);
        view->displayRect(view->bounds());  // red all over
        window_->setFrame(c.shrunk);
        view->displayRect(tk::makeRect(0, 0, 1, 1));
        view->color = tk::Color::whiteColor();
        window_->setFrame(c.grown);
        view->displayRect(tk::makeRect(0, 0, 1, 1));
        EXPECT_EQ(pixel(c.freshX, c.freshY), 0u);
        EXPECT_EQ(pixel(0, static_cast<int>(c.grown.size.height) - 1), kWhite);
    }
}

// A trail grows one step at a time in every direction; each step keeps every earlier pixel
// where it was on the screen, whether or not the store had room.
TEST_F(RetainedBackingTest, ManySmallGrowthsKeepEveryPixelInPlace) {
    auto view = show(tk::makeRect(100, 100, 4, 4), true);  // white all over
    double x = 100, y = 100, w = 4, h = 4;
    for (int step = 0; step < 40; ++step) {
        switch (step % 4) {
            case 0:
                w += 3;
                break;  // right
            case 1:
                x -= 2;
                w += 2;
                break;  // left
            case 2:
                h += 3;
                break;  // up
            default:
                y -= 2;
                h += 2;
                break;  // down
        }
        window_->setFrame(tk::makeRect(x, y, w, h));
        view->displayRect(tk::makeRect(0, 0, 0.5, 0.5));  // the bottom-left pixel
        // The first 4 x 4 white square, at screen (100..103, 100..103), stays put.
        const int left = static_cast<int>(100 - x);
        const int topRow = static_cast<int>((y + h) - 104);
        ASSERT_EQ(pixel(left, topRow), kWhite) << "step " << step;
        ASSERT_EQ(pixel(left + 3, topRow + 3), kWhite) << "step " << step;
        ASSERT_EQ(pixel(left + 4, topRow), 0u) << "step " << step;
    }
    EXPECT_EQ(pixel(0, static_cast<int>(h) - 1), kRed);
    EXPECT_EQ(pixel(static_cast<int>(w) - 1, 0), 0u);
}

TEST_F(RetainedBackingTest, AFrameOffThePixelGridDrawsTheWholeWindow) {
    auto view = show(tk::makeRect(100, 100, 10, 10), true);
    window_->setFrame(tk::makeRect(99.5, 100, 11, 10));
    view->displayRect(tk::makeRect(0, 0, 1, 1));
    EXPECT_EQ(view->dirty.back(), view->bounds());
    EXPECT_EQ(pixel(5, 5), kRed);
}

TEST(RetainedBackingBezierPathTailTest, FirstElementReachingARectangle) {
    struct Case {
        const char* name;
        std::vector<tk::Point> points;
        tk::Rect rect;
        int first;
    };
    const Case cases[] = {
        {"straight: two near segments and one far",
         {{0, 0},
          {10, 0},
          {20, 0},
          {30, 0},
          {40, 0},
          {50, 0},
          {60, 0},
          {70, 0},
          {80, 0},
          {90, 0},
          {100, 0}},
         tk::makeRect(87, -3, 16, 6),
         7},
        {"short path: from its start", {{0, 0}, {10, 0}, {20, 0}}, tk::makeRect(7, -3, 16, 6), 0},
        {"crossing back over the rectangle",
         {{0, 0}, {100, 0}, {100, 50}, {50, 50}, {50, -20}},
         tk::makeRect(47, -23, 6, 76),
         -1},
        {"many short steps near it, one long far one before",
         {{-30, 0}, {0, 0}, {30, 0}, {40, 0}, {41, 0}, {42, 0}, {43, 0}, {44, 0}},
         tk::makeRect(40, -3, 7, 6),
         1},
        {"empty", {}, tk::makeRect(0, 0, 1, 1), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tk::BezierPath path;
        for (tk::Point p : c.points) {
            path.lineToPoint(p);
        }
        EXPECT_EQ(path.firstElementReaching(c.rect, 3.0), c.first);
    }
}

TEST(RetainedBackingBezierPathTailTest, LengthsAreMeasuredOnCairosGridAndRestartWithEachSubpath) {
    tk::BezierPath path;
    path.moveToPoint({0, 0});
    path.lineToPoint({3, 4});
    path.lineToPoint({3, 4.001});  // 1/1000 rounds to 0 on a grid of 1/256
    path.moveToPoint({50, 50});
    path.lineToPoint({50, 56});
    EXPECT_DOUBLE_EQ(path.lengthBefore(1), 5.0);
    EXPECT_DOUBLE_EQ(path.lengthBefore(2), 5.0);
    EXPECT_DOUBLE_EQ(path.lengthBefore(3), 0.0);
    EXPECT_DOUBLE_EQ(path.lengthBefore(4), 6.0);
    path.removeAllPoints();
    EXPECT_DOUBLE_EQ(path.lengthBefore(0), 0.0);
}

}  // namespace
