// The suite's share of opening the preferences panel, without a window system: reading the
// interface file "Preferences" into toolkit objects (about 140 views), then the whole panel
// controller (the file, the controls filled from a store, the big icon and the eight preset
// cursors recoloured). The GTK widgets and the first drawing come on top of this in a real
// host; bench/panel_open.py measures the whole way from the menu choice to the drawn panel.

#include <benchmark/benchmark.h>

#include <string>

#include "bundle/MiraboDefaults.h"
#include "bundle/MiraboDefaultsUI.h"
#include "bundle/MiraboImageFactory.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/Window.h"

namespace {

const std::string kFile = std::string(MIRABO_SOURCE_DIR) + "/resources/ui/Preferences.ui";

// An owner that takes no outlets: the file alone.
struct PlainOwner : tk::Object, tk::InterfaceOwner {
    bool setOutlet(const std::string&, const tk::Id&) override { return false; }
};

void PreferencesFileRead(benchmark::State& state) {
    for (auto _ : state) {
        auto owner = tk::make<PlainOwner>();
        tk::InterfaceFileResult result = tk::loadInterfaceFileAtPath(kFile, *owner);
        if (!result.loaded) {
            state.SkipWithError("Preferences.ui did not load");
            return;
        }
        benchmark::DoNotOptimize(result.objects.size());
    }
}
BENCHMARK(PreferencesFileRead)->Unit(benchmark::kMillisecond);

void PreferencesPanelMade(benchmark::State& state) {
    MiraboImageFactory::setResourceDirectory(std::string(MIRABO_SOURCE_DIR) + "/resources/images");
    auto store = tk::make<MiraboDefaults>();
    for (auto _ : state) {
        auto ui = MiraboDefaultsUI::initWithDefaults(store, kFile);
        if (!ui->panel()) {
            state.SkipWithError("no panel");
            return;
        }
        benchmark::DoNotOptimize(ui.get());
    }
    MiraboImageFactory::setResourceDirectory(std::nullopt);
}
BENCHMARK(PreferencesPanelMade)->Unit(benchmark::kMillisecond);

}  // namespace
