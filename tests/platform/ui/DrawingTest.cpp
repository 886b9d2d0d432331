/*
 * Draws paths and rectangles through views and checks single pixels of the headless window's
 * bitmap. A test puts its drawing code into a PaintView, displays the view or its window, and
 * reads the result with pixel(). Views count y upward from the bottom while the bitmap counts rows
 * downward from the top, so the expected rows are turned over. The path tests need no window and
 * run without the headless fixture.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/backends/headless/HeadlessWindowSurface.h"
#include "platform/ui/BezierPath.h"
#include "platform/ui/Color.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Window.h"
#include "tests/support/HeadlessTest.h"

namespace {

// A view that draws what the test tells it to.
class PaintView : public tk::View {
public:
    using tk::View::View;
    // May be left empty; the view then paints nothing, but the call is still counted.
    std::function<void()> paint;
    int draws = 0;
    void drawRect(const tk::Rect&) override {
        ++draws;
        if (paint) {
            paint();
        }
    }
};

class DrawingTest : public tktest::HeadlessTest {
protected:
    // A shown window of the size whose content view is a PaintView.
    std::shared_ptr<PaintView> showWindow(double w, double h, tk::Color background) {
        // Without a border the content view fills the window, so positions in the view and in the
        // bitmap differ in the direction of y alone. The window is kept in window_, which pixel()
        // reads, so this has to run before it.
        window_ = tk::Window::create(tk::makeRect(100, 100, w, h), tk::BorderlessWindowMask);
        window_->setBackgroundColor(background);
        auto view = tk::make<PaintView>();
        window_->setContentView(view);
        window_->orderFront();
        return view;
    }
    std::uint32_t pixel(int x, int y) {
        auto* s = tk::HeadlessWindowSurface::of(*window_);
        // The value without a surface is one that no test expects, so a missing bitmap fails the
        // comparison instead of passing for a clear pixel.
        return s ? s->pixelAt(x, y) : 0xdeadbeef;
    }
    tk::WindowPtr window_;
};

TEST(DrawingBezierPathTest, BoundsAreThoseOfThePointsNotOfTheStroke) {
    struct Case {
        const char* name;
        std::vector<tk::Point> points;
        tk::Rect bounds;
    };
    const Case cases[] = {
        {"empty", {}, tk::Rect{}},
        {"one point", {{5, 7}}, tk::makeRect(5, 7, 0, 0)},
        {"segment", {{10, 20}, {30, 5}}, tk::makeRect(10, 5, 20, 15)},
        {"negative", {{-4, 3}, {2, -8}, {1, 1}}, tk::makeRect(-4, -8, 6, 11)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto path = tk::BezierPath::bezierPath();
        // A wide line, so that bounds which took in the stroke would differ. The segment from (10,
        // 20) to (30, 5) still gives origin (10, 5) and size 20 by 15.
        path->setLineWidth(10.0);
        for (std::size_t i = 0; i < c.points.size(); ++i) {
            i == 0 ? path->moveToPoint(c.points[i]) : path->lineToPoint(c.points[i]);
        }
        EXPECT_EQ(path->bounds(), c.bounds);
    }
}

TEST(DrawingBezierPathTest, LineWithoutCurrentPointStartsThePathAndRemoveKeepsAttributes) {
    tk::BezierPath path;
    // With no point to draw from, the line's end becomes the start of the path: one MoveTo and no
    // line.
    path.lineToPoint({1, 2});
    ASSERT_EQ(path.elementCount(), 1);
    EXPECT_EQ(path.elements()[0].type, tk::BezierPath::ElementType::MoveTo);
    const double dash[] = {3, 3};
    path.setLineDash(dash, 2, 1.5);
    path.setLineCapStyle(tk::LineCapStyle::Round);
    path.removeAllPoints();
    EXPECT_TRUE(path.isEmpty());
    EXPECT_EQ(path.lineDash(), (std::vector<double>{3, 3}));
    EXPECT_EQ(path.lineCapStyle(), tk::LineCapStyle::Round);
    path.stroke();  // no current context: nothing happens
    tk::Color::whiteColor().set();
    tk::RectFill(tk::makeRect(0, 0, 5, 5));
    EXPECT_EQ(tk::GraphicsContext::current(), nullptr);
}

TEST_F(DrawingTest, ClearFillReallyClearsAndViewsDrawWithYUpward) {
    auto view = showWindow(10, 10, tk::Color{1, 0, 0, 1});
    EXPECT_EQ(pixel(0, 0), 0xffff0000u);  // the background before any view paints
    view->paint = [] {
        // The clear colour has to replace the red background. Blended over it, a fully transparent
        // fill would leave the red as it was.
        tk::Color::clearColor().set();
        tk::RectFill(tk::makeRect(0, 0, 10, 10));
        tk::Color{0, 0, 1, 1}.set();
        tk::RectFill(tk::makeRect(0, 0, 10, 2));  // the bottom two rows
    };
    view->display();
    EXPECT_EQ(pixel(3, 0), 0u);
    EXPECT_EQ(pixel(3, 7), 0u);
    // The blue strip covers y 0 to 2 upward, which in a bitmap of 10 rows is rows 8 and 9; row 7
    // is the first one above it.
    EXPECT_EQ(pixel(3, 8), 0xff0000ffu);
    EXPECT_EQ(pixel(3, 9), 0xff0000ffu);
}

TEST_F(DrawingTest, TranslatedStrokeLandsWhereTheTransformPutsIt) {
    auto view = showWindow(20, 20, tk::Color::clearColor());
    view->paint = [] {
        tk::AffineTransform shift = tk::AffineTransform::transform();
        // Moves the line from x 105 to 115 at y 110 to x 5 to 15 at y 10. Two units wide, it
        // covers y 9 to 11.
        shift.translateXBy(-100, -100);
        shift.concat();
        tk::BezierPath path;
        path.moveToPoint({105, 110});
        path.lineToPoint({115, 110});
        path.setLineWidth(2.0);
        tk::Color::whiteColor().set();
        path.stroke();
    };
    view->display();
    EXPECT_EQ(pixel(10, 9), 0xffffffffu);  // y 10 upward is rows 9 and 10 downward
    EXPECT_EQ(pixel(10, 10), 0xffffffffu);
    EXPECT_EQ(pixel(10, 7), 0u);
    // Column 2 lies left of the line's start at 5, so it stays clear, as does row 7 above the
    // stroke.
    EXPECT_EQ(pixel(2, 9), 0u);
}

TEST_F(DrawingTest, SubviewsDrawAtTheirFramesAndHiddenOnesNot) {
    auto root = showWindow(10, 10, tk::Color::clearColor());
    // Five units up from the bottom of a view 10 high, so the subview covers columns 5 to 9 and
    // bitmap rows 0 to 4. Of the pixels read below, (7, 2) is inside, while (2, 7) and (4, 2) are
    // outside.
    auto sub = tk::make<PaintView>(tk::makeRect(5, 5, 5, 5));
    sub->paint = [] {
        tk::Color::whiteColor().set();
        tk::RectFill(tk::makeRect(0, 0, 100, 100));  // clipped to the subview
    };
    root->addSubview(sub);
    window_->display();
    EXPECT_EQ(pixel(7, 2), 0xffffffffu);
    EXPECT_EQ(pixel(2, 7), 0u);
    EXPECT_EQ(pixel(4, 2), 0u);
    sub->setHidden(true);
    // Hiding must keep drawRect from being called, which the count shows, and the next display
    // must also remove what the subview had painted.
    const int draws = sub->draws;
    window_->display();
    EXPECT_EQ(sub->draws, draws);
    EXPECT_EQ(pixel(7, 2), 0u);
}

TEST_F(DrawingTest, WindowOpacityIsClampedAndAWindowNeverShownDrawsNothing) {
    auto w = tk::Window::create(tk::makeRect(0, 0, 10, 10));
    // Pairs of the value set and the value read back: 1.5 comes back as 1 and -0.2 as 0.
    const double cases[][2] = {{0.5, 0.5}, {1.5, 1.0}, {-0.2, 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        w->setAlphaValue(c[0]);
        EXPECT_DOUBLE_EQ(w->alphaValue(), c[1]);
    }
    EXPECT_TRUE(w->hasShadow());
    w->setHasShadow(false);
    EXPECT_FALSE(w->hasShadow());
    w->display();  // never shown: nothing to draw into, and no crash
    EXPECT_EQ(tk::HeadlessWindowSurface::of(*w), nullptr);
}

}  // namespace
