// Merging the global definition file into a component's list, the activation check that
// merges it when it changed, and the locked read-modify-write that saves it. The quadratic
// merge the suite used before is measured beside the current one at sizes it can finish.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "bundle/Mirabo.h"
#include "bundle/MiraboGestures.h"
#include "bundle/MiraboGlobalMerge.h"
#include "bundle/MiraboSettings.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/Application.h"
#include "tests/support/ReferenceMerge.h"

namespace {

// A headless host with HOME in a fresh folder, for one benchmark; everything is put back
// afterwards so that other benchmarks find the process as they left it.
struct World {
    World() {
        if (const char* old = std::getenv("HOME")) {
            oldHome = old;
        }
        std::string pattern =
            (std::filesystem::temp_directory_path() / "mirabo-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) {
            home = pattern;
            setenv("HOME", home.c_str(), 1);
        }
        tk::setLogSink([](const std::string&) {});
        tk::Application::reset();
        tk::setBackend(std::make_unique<tk::HeadlessBackend>());
    }
    ~World() {
        tk::Application::reset();
        tk::setBackend(nullptr);
        tk::setLogSink(nullptr);
        if (oldHome) {
            setenv("HOME", oldHome->c_str(), 1);
        }
        std::error_code ignored;
        if (!home.empty()) {
            std::filesystem::remove_all(home, ignored);
        }
    }
    std::optional<std::string> oldHome;
    std::string home;
};

// n global definitions numbered from `first`, as a definition file holds them.
tk::Array globals(int first, int n) {
    tk::Array array;
    array.reserve(static_cast<std::size_t>(n));
    for (int i = first; i < first + n; ++i) {
        std::string number = std::to_string(i);
        array.emplace_back(tk::Dictionary{{"Path", tk::Value("Menu/Group/Item " + number)},
                                          {"Trigger", tk::Value("t" + number)},
                                          {"Selector", tk::Value("action" + number + ":")},
                                          {"isGlobal", tk::Value(true)}});
    }
    return array;
}

void setDate(const std::string& path, long long seconds) {
    timespec times[2];
    times[0].tv_sec = static_cast<time_t>(seconds);
    times[0].tv_nsec = 0;
    times[1] = times[0];
    utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// The list knows n global definitions; the file holds n, of which the first hundredth are
// gone and a hundredth at the end are new: every definition is looked up, some removed and
// some appended.
template <bool Quadratic>
void mergeBench(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const tk::Array own = globals(0, n);
    const tk::Array file = globals(n / 100, n);
    std::size_t merged = 0;
    std::optional<MiraboSettings> settings;
    std::optional<MiraboSettings> fromFile;
    for (auto _ : state) {
        // Making and freeing the lists is not part of the merge.
        state.PauseTiming();
        settings.reset();
        fromFile.reset();
        settings.emplace(own, false);
        fromFile.emplace(file, true);
        state.ResumeTiming();
        if constexpr (Quadratic) {
            suitetest::referenceMerge(*settings, *fromFile);
        } else {
            MiraboGlobalMerge::merge(*settings, *fromFile->array());
        }
        merged = settings->count();
    }
    if (merged != static_cast<std::size_t>(n)) {
        state.SkipWithError("the merge gave a list of the wrong length");
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_MergeGlobals(benchmark::State& state) {
    mergeBench<false>(state);
}
BENCHMARK(BM_MergeGlobals)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_MergeGlobals_QuadraticBefore(benchmark::State& state) {
    mergeBench<true>(state);
}
BENCHMARK(BM_MergeGlobals_QuadraticBefore)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// A component whose application file and global file both hold the same n global
// definitions.
struct Component {
    explicit Component(int n) {
        tk::Array defs = globals(0, n);
        MiraboSettings list(defs, false);
        auto probe = MiraboGestures::create();
        list.saveSettingsWithGlobalFlag(false, probe->appSpecificSettingsFileName());
        globalPath = probe->globalSettingsFileName();
        list.saveSettingsWithGlobalFlag(true, globalPath);
        component = MiraboGestures::create();
    }
    std::shared_ptr<MiraboGestures> component;
    std::string globalPath;
};

// Start-up and activation after another host wrote the file: the status query, reading and
// parsing the file, and the merge.
void BM_MixinGlobals_ReadAndMerge(benchmark::State& state) {
    World world;
    const int n = static_cast<int>(state.range(0));
    Component c(n);
    long long seconds = 1'000'000'000;
    for (auto _ : state) {
        setDate(c.globalPath, ++seconds);
        c.component->mixinGlobals();
    }
    if (c.component->settings()->count() != static_cast<std::size_t>(n)) {
        state.SkipWithError("the list changed");
    }
    state.SetItemsProcessed(state.iterations() * n);
}
// For contrast: reading and parsing the file alone.
void BM_ReadGlobalFile(benchmark::State& state) {
    World world;
    const int n = static_cast<int>(state.range(0));
    const std::string path = world.home + "/globals.plist";
    tk::writePropertyList(tk::Value(globals(0, n)), path);
    for (auto _ : state) {
        benchmark::DoNotOptimize(tk::readPropertyList(path));
    }
}
BENCHMARK(BM_ReadGlobalFile)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_MixinGlobals_ReadAndMerge)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// An activation (checkGlobals) with a global file of 10,000 definitions that has not
// changed: one status query.
void BM_Activation_Unchanged(benchmark::State& state) {
    World world;
    Component c(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        c.component->checkGlobals();
    }
}
BENCHMARK(BM_Activation_Unchanged)->Arg(10000)->Unit(benchmark::kMicrosecond);

// An activation after another host changed the file: one definition replaced by another,
// alternately, so that every check reads, parses and merges a real change.
void BM_Activation_Changed(benchmark::State& state) {
    World world;
    const int n = static_cast<int>(state.range(0));
    Component c(n);
    const std::string other[2] = {c.globalPath + ".a", c.globalPath + ".b"};
    tk::writePropertyList(tk::Value(globals(1, n)), other[0]);
    tk::writePropertyList(tk::Value(globals(0, n)), other[1]);
    long long seconds = 1'000'000'000;
    int turn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::copy_file(other[turn], c.globalPath,
                                   std::filesystem::copy_options::overwrite_existing);
        setDate(c.globalPath, ++seconds);
        turn = 1 - turn;
        state.ResumeTiming();
        c.component->checkGlobals();
    }
    if (c.component->settings()->count() != static_cast<std::size_t>(n)) {
        state.SkipWithError("the list has the wrong length");
    }
}
BENCHMARK(BM_Activation_Changed)->Arg(10000)->Unit(benchmark::kMillisecond);

// Saving the global file: the lock, reading the file afresh, applying this host's one
// change, writing it atomically (with its flushes to disk) and merging what was written.
void BM_SaveGlobal(benchmark::State& state) {
    World world;
    const int n = static_cast<int>(state.range(0));
    Component c(n);
    MiraboSettings& settings = *c.component->settings();
    int round = 0;
    for (auto _ : state) {
        settings.setObject(tk::Value("changed" + std::to_string(++round)), "Trigger", 0);
        if (!c.component->saveGlobal()) {
            state.SkipWithError("the save failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SaveGlobal)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
