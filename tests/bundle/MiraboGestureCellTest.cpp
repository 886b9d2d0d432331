#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "bundle/MiraboGestureCell.h"
#include "platform/backends/headless/HeadlessWindowSurface.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Window.h"
#include "tests/support/HeadlessTest.h"

namespace {

std::vector<tk::Point> pointsOf(const tk::BezierPath* path) {
    std::vector<tk::Point> points;
    if (path) {
        for (const auto& e : path->elements()) {
            points.push_back(e.point);
        }
    }
    return points;
}

TEST(MiraboGestureCellAffineTransformTest, ActsBeforeWhatItAlreadyDoesAndMovesPathsPointByPoint) {
    tk::AffineTransform t = tk::AffineTransform::transform();
    t.translateXBy(10, 0);
    t.scaleBy(2);
    EXPECT_EQ(t.transformPoint({1, 1}), (tk::Point{12, 2}));
    tk::AffineTransform mirror = tk::AffineTransform::transform();
    mirror.scaleXBy(1, -1);
    mirror.translateXBy(0, 32);
    EXPECT_EQ(mirror.transformPoint({3, 4}), (tk::Point{3, -36}));

    auto path = tk::BezierPath::bezierPath();
    path->moveToPoint({1, 1});
    path->lineToPoint({4, 5});
    path->setLineWidth(3);
    path->transformUsingAffineTransform(t);
    EXPECT_EQ(pointsOf(path.get()), (std::vector<tk::Point>{{12, 2}, {18, 10}}));
    EXPECT_EQ(path->elements()[0].type, tk::BezierPath::ElementType::MoveTo);
    EXPECT_EQ(path->lineWidth(), 3);
    EXPECT_DOUBLE_EQ(path->lengthBefore(1), 10.0);
}

TEST(MiraboGestureCellTest, BuildsTheFigureFromLettersOrFromAListOfPoints) {
    struct Case {
        const char* name;
        const char* value;
        std::vector<tk::Point> points;
    };
    const Case cases[] = {
        {"one letter", "r", {{0, 0}, {10, 0}}},
        {"an L, up is y upward", "ru", {{0, 0}, {10, 0}, {10, 10}}},
        {"going back is pushed right and down", "rl", {{0, 0}, {10, 0}, {2, -2}}},
        {"a square does not close", "rdlu", {{0, 0}, {10, 0}, {10, -10}, {0, -10}, {-2, -2}}},
        {"pushed toward the latest senses", "lurd", {{0, 0}, {-10, 0}, {-10, 10}, {0, 10}, {2, 2}}},
        {"pushed again while taken", "rlrl", {{0, 0}, {10, 0}, {2, -2}, {12, -2}, {4, -4}}},
        {"other characters are skipped", "r-x-u", {{0, 0}, {10, 0}, {10, 10}}},
        {"no letter is the start alone", "xyz", {{0, 0}}},
        {"a list of points", "0 0 10 0 10 10", {{0, 0}, {0, 0}, {10, 0}, {10, 10}}},
        {"signs and any separators", "1,-2;-30x4", {{0, 0}, {1, -2}, {-30, 4}}},
        {"a missing y is 0", "5", {{0, 0}, {5, 0}}},
        {"long digit runs saturate",
         "99999999999999999999999 -99999999999999999999",
         {{0, 0}, {2147483647.0, -2147483647.0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto cell = MiraboGestureCell::create(false);
        cell->setStringValue(c.value);
        EXPECT_EQ(pointsOf(cell->preprocessGesture().get()), c.points);
    }
    EXPECT_EQ(MiraboGestureCell::figureOf(""), nullptr);
}

TEST(MiraboGestureCellTest, FitsTheFigureIntoItsSquare) {
    struct Case {
        const char* name;
        bool big;
        const char* value;
        tk::Rect frame;
        std::vector<tk::Point> points;
    };
    const Case cases[] = {
        {"small r: 28 long across the middle",
         false,
         "r",
         tk::makeRect(10, 20, 80, 32),
         {{12, 36}, {40, 36}}},
        {"small ru keeps up upward",
         false,
         "ru",
         tk::makeRect(0, 0, 32, 32),
         {{2, 2}, {30, 2}, {30, 30}}},
        {"small cell ignores a larger frame",
         false,
         "u",
         tk::makeRect(0, 0, 100, 100),
         {{16, 2}, {16, 30}}},
        {"big in 200 x 100: the centred square",
         true,
         "r",
         tk::makeRect(0, 0, 200, 100),
         {{58, 50}, {142, 50}}},
        {"big tall frame", true, "d", tk::makeRect(0, 0, 60, 100), {{30, 72}, {30, 28}}},
        {"big keeps proportions",
         true,
         "rrd",
         tk::makeRect(0, 0, 100, 100),
         {{8, 71}, {50, 71}, {92, 71}, {92, 29}}},
        {"zero size is the centre alone", false, "0 0", tk::makeRect(0, 0, 32, 32), {{16, 16}}},
        {"zero size, big", true, "?", tk::makeRect(0, 0, 200, 100), {{100, 50}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto cell = MiraboGestureCell::create(c.big);
        cell->setStringValue(c.value);
        EXPECT_EQ(pointsOf(cell->placedFigure(c.frame).get()), c.points);
    }
    auto empty = MiraboGestureCell::create(true);
    EXPECT_EQ(empty->placedFigure(tk::makeRect(0, 0, 50, 50)), nullptr);
    EXPECT_EQ(MiraboGestureCell::create(false)->cellSize(), (tk::Size{32, 32}));
}

// A view that draws a gesture cell into its whole bounds.
class CellView : public tk::View {
public:
    using tk::View::View;
    MiraboGestureCellPtr cell;
    void drawRect(const tk::Rect&) override { cell->drawInteriorWithFrame(bounds(), *this); }
};

class MiraboGestureCellDrawingTest : public tktest::HeadlessTest {
protected:
    void draw(bool big, const char* value, double w, double h) {
        window_ = tk::Window::create(tk::makeRect(100, 100, w, h), tk::BorderlessWindowMask);
        window_->setBackgroundColor(tk::Color::whiteColor());
        auto view = tk::make<CellView>();
        view->cell = MiraboGestureCell::create(big);
        view->cell->setStringValue(value);
        window_->setContentView(view);
        window_->orderFront();
        window_->display();
    }
    // Whether the pixel at (x, y), y upward from the bottom, is black.
    bool black(int x, int y) {
        auto* s = tk::HeadlessWindowSurface::of(*window_);
        return s &&
               s->pixelAt(x, static_cast<int>(window_->frame().size.height) - 1 - y) == 0xff000000u;
    }
    // Whether anything was drawn at the pixel (edges of round shapes are grey).
    bool ink(int x, int y) {
        auto* s = tk::HeadlessWindowSurface::of(*window_);
        return s &&
               s->pixelAt(x, static_cast<int>(window_->frame().size.height) - 1 - y) != 0xffffffffu;
    }
    int inkCount() {
        int n = 0;
        for (int y = 0; y < window_->frame().size.height; ++y) {
            for (int x = 0; x < window_->frame().size.width; ++x) {
                n += ink(x, y);
            }
        }
        return n;
    }
    int blackCount() {
        int n = 0;
        for (int y = 0; y < window_->frame().size.height; ++y) {
            for (int x = 0; x < window_->frame().size.width; ++x) {
                n += black(x, y);
            }
        }
        return n;
    }
    tk::WindowPtr window_;
};

TEST_F(MiraboGestureCellDrawingTest, SmallRuIsAnLUpwardWithADotAtItsStart) {
    draw(false, "ru", 32, 32);
    EXPECT_TRUE(black(16, 2));   // the bottom stroke
    EXPECT_TRUE(black(29, 16));  // the stroke up on the right
    EXPECT_FALSE(black(16, 16));
    EXPECT_FALSE(black(16, 29));  // no stroke at the top: up is up
    // The dot (4 wide) reaches below the 2-wide line's edge at the start only.
    EXPECT_TRUE(ink(2, 0));
    EXPECT_FALSE(ink(16, 0));
}

TEST_F(MiraboGestureCellDrawingTest, BigFigureStaysInsideTheCentredSquare) {
    draw(true, "r", 200, 100);
    EXPECT_TRUE(black(100, 50));
    EXPECT_TRUE(black(58, 50));  // the dot at the start
    EXPECT_TRUE(ink(58, 53));    // 8 wide, wider than the 4-wide line
    EXPECT_FALSE(ink(100, 53));
    EXPECT_FALSE(ink(45, 50));  // outside the square
    EXPECT_FALSE(ink(155, 50));
}

TEST_F(MiraboGestureCellDrawingTest, EmptyDrawsNothingAndZeroSizeOnlyTheDot) {
    draw(false, "", 32, 32);
    EXPECT_EQ(inkCount(), 0);
    draw(false, "0 0 0 0", 32, 32);
    EXPECT_TRUE(black(16, 16));
    EXPECT_FALSE(ink(16, 20));
    EXPECT_GT(blackCount(), 0);
    EXPECT_LT(inkCount(), 30);
}

}  // namespace
