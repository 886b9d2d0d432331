// Opening a definition editor: loading its panel, copying the host's menus for the menu
// selector and showing the list, on a large host menu tree and on a long list (goal: the
// window is up within 100 ms).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bundle/MiraboCommonUI.h"
#include "bundle/MiraboGestures.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MenuItem.h"

namespace {

namespace fs = std::filesystem;

// A headless host whose main menu holds `items` leaf items (in menus of 100) and whose
// gestures file holds `definitions` definitions, with the suite's bundle made from the
// source tree's interface file and images.
struct EditorHost {
    EditorHost(int items, int definitions) {
        std::string pattern = (fs::temp_directory_path() / "mirabo-editor-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            return;
        }
        home = pattern;
        setenv("HOME", home.c_str(), 1);
        fs::path resources = fs::path(home) / "Mirabo.bundle" / "Contents" / "Resources";
        fs::create_directories(resources);
        const fs::path source(MIRABO_SOURCE_DIR);
        fs::copy_file(source / "resources/ui/ManagePanel.ui", resources / "ManagePanel.ui");
        fs::copy_file(source / "resources/images/Globe.png", resources / "Globe.png");
        fs::copy_file(source / "resources/images/GlobeSmall.png", resources / "GlobeSmall.png");

        tk::setLogSink([](const std::string&) {});
        auto b = std::make_unique<tk::HeadlessBackend>();
        backend = b.get();
        tk::setBackend(std::move(b));
        tk::Bundle::setSuiteBundle(tk::Bundle::bundleWithPath((fs::path(home) / "Mirabo.bundle")));

        auto bar = tk::Menu::create("MainMenu");
        for (int n = 0; n < items; ++n) {
            if (n % 100 == 0) {
                auto item = tk::MenuItem::create("Menu " + std::to_string(n / 100));
                menu = tk::Menu::create(item->title());
                item->setSubmenu(menu);
                bar->addItem(item);
            }
            menu->addItem("Item " + std::to_string(n), tk::sel("action" + std::to_string(n) + ":"),
                          "");
        }
        tk::App().setMainMenu(bar);

        tk::Array list;
        for (int n = 0; n < definitions; ++n) {
            list.push_back(tk::Value(
                tk::Dictionary{{"Path", tk::Value("Menu 0/Item " + std::to_string(n % 100))},
                               {"Trigger", tk::Value("rl" + std::to_string(n))},
                               {"Selector", tk::Value("action" + std::to_string(n % 100) + ":")},
                               {"isGlobal", tk::Value(false)}}));
        }
        fs::path settings = fs::path(home) / "Library/Application Support/Mirabo";
        fs::create_directories(settings);
        tk::writePropertyList(tk::Value(list), (settings / "HeadlessHostGestures.plist").string());
        component = MiraboGestures::create();
    }
    ~EditorHost() {
        component.reset();
        tk::Bundle::setSuiteBundle(nullptr);
        tk::Application::reset();
        tk::setBackend(nullptr);
        tk::setLogSink(nullptr);
        std::error_code ignored;
        if (!home.empty()) {
            fs::remove_all(home, ignored);
        }
    }

    std::string home;
    tk::HeadlessBackend* backend = nullptr;
    tk::MenuPtr menu;
    std::shared_ptr<MiraboGestures> component;
};

// Opens the editor (made, panel loaded, menus copied, list shown, window ordered front),
// then closes it outside the timing and lets it go.
void openEditor(benchmark::State& state, int items, int definitions) {
    EditorHost host(items, definitions);
    for (auto _ : state) {
        host.component->showPanel();
        const std::shared_ptr<MiraboCommonUI>& editor = host.component->ui();
        if (!editor || !editor->panel() || !editor->panel()->isVisible() ||
            editor->tableView()->numberOfRows() != definitions) {
            state.SkipWithError("the editor did not open with every definition");
            break;
        }
        state.PauseTiming();
        editor->close();
        tk::App().runOnce(host.backend->now(), tk::DefaultRunLoopMode);
        state.ResumeTiming();
    }
    state.counters["menu items"] = items;
    state.counters["definitions"] = definitions;
}

void BM_OpenEditor_HostMenuOf2000Items(benchmark::State& state) {
    openEditor(state, 2000, 20);
}
BENCHMARK(BM_OpenEditor_HostMenuOf2000Items)->Unit(benchmark::kMillisecond);

void BM_OpenEditor_1000Definitions(benchmark::State& state) {
    openEditor(state, 100, 1000);
}
BENCHMARK(BM_OpenEditor_1000Definitions)->Unit(benchmark::kMillisecond);

void BM_OpenEditor_Both(benchmark::State& state) {
    openEditor(state, 2000, 1000);
}
BENCHMARK(BM_OpenEditor_Both)->Unit(benchmark::kMillisecond);

}  // namespace
