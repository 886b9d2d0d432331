// The gesture drawing on the headless backend: a gesture of N sampled points, each of which
// moves the window to the path (one frame change) and draws the new point's segment into the
// window's bitmap. Items are points, so the rate reads as the cost of one new point, which
// should not grow with the gesture. Points are whole pixels, as pointer events give them.

#include <benchmark/benchmark.h>

#include <cmath>

#include "bundle/MiraboGestureFeedbackWindow.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/ui/Application.h"

namespace {

// A wavy stroke moving a few points per 10 ms sample, as a hand does: 100 samples span
// about 250 x 80 points.
tk::Point pointAt(int i) {
    return tk::Point{std::round(100.0 + 2.5 * i), std::round(140.0 + 40.0 * std::sin(i / 8.0))};
}

void FeedbackGesture(benchmark::State& state) {
    tk::Application::reset();
    tk::setBackend(std::make_unique<tk::HeadlessBackend>());
    {
        auto window = MiraboGestureFeedbackWindow::create();
        const int points = static_cast<int>(state.range(0));
        for (auto _ : state) {
            window->startAtPoint(pointAt(0));
            for (int i = 1; i <= points; ++i) {
                window->addPoint(pointAt(i));
            }
        }
        state.SetItemsProcessed(state.iterations() * points);
        window->orderOut();
    }
    tk::Application::reset();
    tk::setBackend(nullptr);
}
// 20 points is a quick stroke; 100 points a second of sampling every 10 ms; 1,000 points a
// long, slow figure.
BENCHMARK(FeedbackGesture)->Arg(20)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
