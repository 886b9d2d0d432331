// The shortcuts component's answer to a key press that fires nothing: every key pressed with
// Command or Function held, and every press of a further mouse button, asks it first. With
// 500 definitions (the goal is under 2 µs), for a key and for a mouse button.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bundle/MiraboShortcuts.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/backends/headless/HeadlessHost.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/Application.h"

namespace {

constexpr int Definitions = 500;

struct Shortcuts {
    Shortcuts() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "mirabo-bench-keys-XXXXXX").string();
        if (mkdtemp(pattern.data())) {
            home = pattern;
        }
    }
    ~Shortcuts() {
        std::error_code ignored;
        if (!home.empty()) {
            std::filesystem::remove_all(home, ignored);
        }
    }
    // A fresh host and component for each benchmark, since other benchmarks in this program
    // install backends of their own.
    std::shared_ptr<MiraboShortcuts> setUp() {
        setenv("HOME", home.c_str(), 1);
        tk::setLogSink([](const std::string&) {});
        tk::setBackend(std::make_unique<tk::HeadlessBackend>());
        host = tk::HeadlessHost::create("BenchHost");
        std::string folder = home + "/Library/Application Support/Mirabo";
        std::filesystem::create_directories(folder);
        tk::Array list;
        for (int i = 0; i < Definitions; ++i) {
            // Keys of several modifiers and lengths, none of them the benchmark's key; most
            // name items this host does not have, as definitions of other versions do.
            std::string trigger =
                std::string(1, "123456789ABCDEF"[i % 15]) + "k" + std::to_string(i);
            list.push_back(tk::Value(tk::Dictionary{
                {"Path", tk::Value("Menu " + std::to_string(i % 7) + "/Item " + std::to_string(i))},
                {"Trigger", tk::Value(trigger)},
                {"Selector", tk::Value("action" + std::to_string(i) + ":")},
                {"isGlobal", tk::Value(false)}}));
        }
        tk::writePropertyList(tk::Value(list), folder + "/BenchHostShortcuts.plist");
        return MiraboShortcuts::create();
    }

    std::string home;
    std::shared_ptr<tk::HeadlessHost> host;
};

Shortcuts& world() {
    static Shortcuts s;
    return s;
}

void run(benchmark::State& state, const tk::EventData& data) {
    std::shared_ptr<MiraboShortcuts> shortcuts = world().setUp();
    if (shortcuts->settings()->count() != Definitions) {
        state.SkipWithError("the definitions were not read");
        return;
    }
    auto event = tk::Event::create(data);
    for (auto _ : state) {
        bool fired = shortcuts->handleEvent(*event);
        benchmark::DoNotOptimize(fired);
        if (fired) {
            state.SkipWithError("a definition matched");
            break;
        }
    }
    state.counters["definitions"] = Definitions;
    state.SetItemsProcessed(state.iterations());
}

void BM_HandleEvent_KeyWithoutDefinition(benchmark::State& state) {
    tk::EventData data;
    data.type = tk::KeyDown;
    data.modifierFlags = tk::CommandKeyMask;
    data.characters = data.charactersIgnoringModifiers = "q";
    run(state, data);
}
BENCHMARK(BM_HandleEvent_KeyWithoutDefinition);

void BM_HandleEvent_FunctionKeyWithoutDefinition(benchmark::State& state) {
    tk::EventData data;
    data.type = tk::KeyDown;
    data.modifierFlags = tk::FunctionKeyMask | tk::ShiftKeyMask;
    data.characters = data.charactersIgnoringModifiers = "\xEF\x9C\x84";  // F1
    run(state, data);
}
BENCHMARK(BM_HandleEvent_FunctionKeyWithoutDefinition);

void BM_HandleEvent_BackButtonWithoutDefinition(benchmark::State& state) {
    tk::EventData data;
    data.type = tk::OtherMouseDown;
    data.buttonNumber = 3;
    run(state, data);
}
BENCHMARK(BM_HandleEvent_BackButtonWithoutDefinition);

}  // namespace
