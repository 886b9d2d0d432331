// The gesture editor's figures: 1,000 small gesture cells (40 x 25 of them, each 32 x 32)
// drawn in one window redraw, as a table of that many gestures would if all its rows showed
// at once. The goal is one frame (16 ms). The gestures are of 2 to 9 letters, with returns
// over earlier points, so the repeated-point search is part of what is measured.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bundle/MiraboGestureCell.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace {

constexpr int kColumns = 40;
constexpr int kRows = 25;
constexpr double kSide = 32;

class GridView : public tk::View {
public:
    using tk::View::View;
    MiraboGestureCellPtr cell = MiraboGestureCell::create(false);
    std::vector<std::string> gestures;
    void drawRect(const tk::Rect&) override {
        for (int i = 0; i < kColumns * kRows; ++i) {
            cell->setStringValue(gestures[static_cast<std::size_t>(i) % gestures.size()]);
            cell->drawInteriorWithFrame(
                tk::makeRect((i % kColumns) * kSide, (i / kColumns) * kSide, kSide, kSide), *this);
        }
    }
};

void BM_GestureCellsFullRedraw(benchmark::State& state) {
    tk::setLogSink([](const std::string&) {});
    tk::setBackend(std::make_unique<tk::HeadlessBackend>());
    {
        auto window = tk::Window::create(tk::makeRect(0, 0, kColumns * kSide, kRows * kSide));
        auto view = tk::make<GridView>();
        view->gestures = {"ru",     "rl", "rdlu", "udud",      "lurdlurd",
                          "rrddll", "dr", "ulr",  "rdrdrdrdr", "0 0 10 0 10 10"};
        window->setContentView(view);
        window->orderFront();
        for (auto _ : state) {
            view->setNeedsDisplay(true);
            window->display();
        }
        state.SetItemsProcessed(state.iterations() * kColumns * kRows);
    }
    tk::Application::reset();
    tk::setBackend(nullptr);
    tk::setLogSink(nullptr);
}
BENCHMARK(BM_GestureCellsFullRedraw)->Unit(benchmark::kMillisecond);

}  // namespace
