// The trail drawn point by point onto the kept pixels must be the picture a whole drawing of
// the same path gives: same dashes, same joins, nothing lost when the window grows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bundle/MiraboGestureFeedbackView.h"
#include "bundle/MiraboGestureFeedbackWindow.h"
#include "platform/backends/headless/HeadlessWindowSurface.h"
#include "tests/support/HeadlessTest.h"

namespace {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    int drawn() const {
        int n = 0;
        for (std::uint32_t p : pixels) {
            n += p != 0;
        }
        return n;
    }
};

Picture pictureOf(const tk::HeadlessWindowSurface& s) {
    Picture p{s.width(), s.height(), {}};
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            p.pixels.push_back(s.pixelAt(x, y));
        }
    }
    return p;
}

// A missing dash, a dash out of step or a lost segment differs by a hundred levels and
// more; cairo's antialiasing of an edge pixel can differ by a level or two between a path
// stroked whole and its tail stroked alone.
constexpr int kTolerance = 2;

// How far apart two pixels are as stored (colour scaled by alpha): the largest difference
// of one of their four channels.
int channelDistance(std::uint32_t a, std::uint32_t b) {
    const int alphaA = static_cast<int>(a >> 24);
    const int alphaB = static_cast<int>(b >> 24);
    int most = std::abs(alphaA - alphaB);
    for (int shift = 0; shift < 24; shift += 8) {
        const int ca = (static_cast<int>((a >> shift) & 0xff) * alphaA + 127) / 255;
        const int cb = (static_cast<int>((b >> shift) & 0xff) * alphaB + 127) / 255;
        most = std::max(most, std::abs(ca - cb));
    }
    return most;
}

// The first pixel that differs by more than kTolerance, as "x,y: incremental vs whole", or
// "" when none does.
std::string firstDifference(const Picture& incremental, const Picture& whole) {
    if (incremental.width != whole.width || incremental.height != whole.height) {
        return "sizes differ";
    }
    for (int i = 0; i < static_cast<int>(whole.pixels.size()); ++i) {
        if (channelDistance(incremental.pixels[i], whole.pixels[i]) > kTolerance) {
            char text[96];
            std::snprintf(text, sizeof text, "%d,%d: %08x vs %08x", i % whole.width,
                          i / whole.width, incremental.pixels[i], whole.pixels[i]);
            return text;
        }
    }
    return "";
}

std::vector<tk::Point> steps(tk::Point from, double dx, double dy, int count) {
    std::vector<tk::Point> points;
    for (int i = 0; i < count; ++i) {
        points.push_back(tk::Point{from.x + dx * i, from.y + dy * i});
    }
    return points;
}

std::vector<tk::Point> joined(std::vector<std::vector<tk::Point>> parts) {
    std::vector<tk::Point> all;
    for (auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// A hand's wavy stroke, at whole pixels as pointer events give them, or as sampled.
std::vector<tk::Point> wave(int count, bool wholePixels) {
    std::vector<tk::Point> points;
    for (int i = 0; i < count; ++i) {
        tk::Point p{100.0 + 2.5 * i, 140.0 + 40.0 * std::sin(i / 8.0)};
        if (wholePixels) {
            p = tk::Point{std::round(p.x), std::round(p.y)};
        }
        points.push_back(p);
    }
    return points;
}

class MiraboGestureFeedbackTrailTest : public tktest::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        MiraboGestureFeedbackView::setHue(-1.0);
        window_ = MiraboGestureFeedbackWindow::create();
    }
    void TearDown() override {
        window_.reset();
        HeadlessTest::TearDown();
    }
    std::shared_ptr<MiraboGestureFeedbackWindow> window_;
};

TEST_F(MiraboGestureFeedbackTrailTest, PointByPointGivesTheWholeDrawingsPixels) {
    struct Case {
        const char* name;
        std::vector<tk::Point> points;
    };
    const Case cases[] = {
        {"straight right, dash across segment ends", steps({100, 100}, 7, 0, 30)},
        {"straight up, the top edge rises", steps({100, 100}, 0, 5, 30)},
        {"growing left and down, the origin moves",
         joined({steps({300, 300}, -4, 0, 12), steps({256, 300}, 0, -6, 12),
                 steps({256, 234}, -5, -5, 12)})},
        {"turning corners", joined({steps({100, 100}, 10, 0, 6), steps({150, 100}, 0, 10, 6),
                                    steps({150, 150}, -10, 0, 6), steps({100, 150}, 3, -7, 6)})},
        {"crossing itself", joined({steps({100, 100}, 10, 0, 8), steps({170, 100}, -5, 5, 8),
                                    steps({135, 135}, 0, -8, 10)})},
        {"one-pixel steps", steps({50, 50}, 1, 1, 80)},
        {"many points of a wave at whole pixels", wave(400, true)},
        {"a wave at fractions of a pixel", wave(60, false)},
        {"back onto the start",
         joined({steps({100, 100}, 4, 3, 10), steps({136, 127}, -4, -3, 10)})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window_->startAtPoint(c.points.front());
        auto* surface = tk::HeadlessWindowSurface::of(*window_);
        ASSERT_NE(surface, nullptr);
        // Checked at every point: a segment lost at one growth could be hidden by a later
        // one drawn over it.
        for (std::size_t i = 1; i < c.points.size(); ++i) {
            window_->addPoint(c.points[i]);
            SCOPED_TRACE(i);
            const Picture incremental = pictureOf(*surface);
            window_->display();  // the whole path drawn afresh
            const Picture whole = pictureOf(*surface);
            ASSERT_GT(whole.drawn(), 0);
            ASSERT_EQ(firstDifference(incremental, whole), "");
        }
    }
}

// The frame still follows the path exactly when drawing is incremental.
TEST_F(MiraboGestureFeedbackTrailTest, KeptPixelsFollowTheFrameAsItGrowsEachWay) {
    window_->startAtPoint({100, 100});
    window_->addPoint({120, 100});
    auto* surface = tk::HeadlessWindowSurface::of(*window_);
    ASSERT_NE(surface, nullptr);
    // Column 4 of the first segment's first dash, as the whole drawing puts it.
    const std::uint32_t white = surface->pixelAt(4, 2);
    ASSERT_EQ(white, 0xffffffffu);
    window_->addPoint({120, 130});  // up: rows move down by 30
    window_->addPoint({80, 130});   // left: columns move right by 20
    window_->addPoint({80, 90});    // down: rows stay
    EXPECT_EQ(window_->frame(), tk::makeRect(77, 87, 46, 46));
    EXPECT_EQ(surface->width(), 46);
    EXPECT_EQ(surface->height(), 46);
    EXPECT_EQ(surface->pixelAt(4 + 20, 2 + 30), white);
}

}  // namespace
