// The menu search over a large host menu tree, and the check for changed global definitions
// that runs whenever the host becomes active.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bundle/Mirabo.h"
#include "bundle/MiraboGestures.h"
#include "bundle/MiraboSettings.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MenuItem.h"

namespace {

constexpr int TopMenus = 10;
constexpr int GroupsPerMenu = 10;
constexpr int ItemsPerGroup = 100;  // 10 x 10 x 100 = 10,000 leaf items

std::string leafTitle(int n) {
    return "Item " + std::to_string(n);
}
std::string leafAction(int n) {
    return "action" + std::to_string(n) + ":";
}

// One headless host with a 10,000-item menu tree and HOME in a folder of its own.
struct Host {
    Host() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "mirabo-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) {
            home = pattern;
            setenv("HOME", home.c_str(), 1);
        }
        tk::setLogSink([](const std::string&) {});
        tk::setBackend(std::make_unique<tk::HeadlessBackend>());
        auto bar = tk::Menu::create("MainMenu");
        int n = 0;
        for (int m = 0; m < TopMenus; ++m) {
            auto top = addSubmenu(*bar, "Menu " + std::to_string(m));
            for (int g = 0; g < GroupsPerMenu; ++g) {
                auto group = addSubmenu(*top, "Group " + std::to_string(g));
                for (int i = 0; i < ItemsPerGroup; ++i, ++n) {
                    group->addItem(leafTitle(n), tk::sel(leafAction(n)), "");
                }
            }
        }
        leaves = n;
        lastPath = "Menu " + std::to_string(TopMenus - 1) + "/Group " +
                   std::to_string(GroupsPerMenu - 1) + "/" + leafTitle(n - 1);
        tk::App().setMainMenu(bar);
        component = MiraboGestures::create();
    }
    ~Host() {
        component.reset();
        tk::Application::reset();
        tk::setBackend(nullptr);
        tk::setLogSink(nullptr);
        std::error_code ignored;
        if (!home.empty()) {
            std::filesystem::remove_all(home, ignored);
        }
    }
    static tk::MenuPtr addSubmenu(tk::Menu& parent, const std::string& title) {
        auto item = tk::MenuItem::create(title);
        auto submenu = tk::Menu::create(title);
        item->setSubmenu(submenu);
        parent.addItem(item);
        return submenu;
    }

    std::string home;
    int leaves = 0;
    std::string lastPath;
    std::shared_ptr<MiraboGestures> component;
};

Host& host() {
    static Host h;
    return h;
}

std::shared_ptr<MiraboSetting> definition(const std::string& path, const std::string& selector) {
    auto s = MiraboSetting::newSetting();
    s->setPath(path);
    s->setSelector(selector);
    return s;
}

void searchBench(benchmark::State& state, const std::shared_ptr<MiraboSetting>& setting,
                 bool expectFound) {
    Host& h = host();
    for (auto _ : state) {
        tk::MenuItemPtr found = h.component->findMenuItem(*setting);
        benchmark::DoNotOptimize(found);
        if ((found != nullptr) != expectFound) {
            state.SkipWithError("the search answered wrongly");
            break;
        }
    }
    state.counters["leaves"] = h.leaves;
    state.counters["items/s"] = benchmark::Counter(static_cast<double>(h.leaves),
                                                   benchmark::Counter::kIsIterationInvariantRate);
}

// The exact path of the very last leaf: every item is visited.
void BM_FindMenuItem_ExactPathOfLastItem(benchmark::State& state) {
    Host& h = host();
    searchBench(state, definition(h.lastPath, leafAction(h.leaves - 1)), true);
}
BENCHMARK(BM_FindMenuItem_ExactPathOfLastItem)->Unit(benchmark::kMicrosecond);

// A path that no longer exists, found by its unique action after the whole tree.
void BM_FindMenuItem_WeakMatch(benchmark::State& state) {
    searchBench(state, definition("Menu 0/Gone", leafAction(0)), true);
}
BENCHMARK(BM_FindMenuItem_WeakMatch)->Unit(benchmark::kMicrosecond);

// Neither path nor action exist.
void BM_FindMenuItem_NotFound(benchmark::State& state) {
    searchBench(state, definition("Menu 0/Gone", "gone:"), false);
}
BENCHMARK(BM_FindMenuItem_NotFound)->Unit(benchmark::kMicrosecond);

// --- checkGlobals -------------------------------------------------------------------------

constexpr int GlobalDefinitions = 200;

struct GlobalFile {
    GlobalFile() {
        Host& h = host();
        MiraboSettings settings;
        for (int i = 0; i < GlobalDefinitions; ++i) {
            auto s = settings.addObject();
            s->setPath("Menu 1/Group 2/" + leafTitle(i));
            s->setTrigger("t" + std::to_string(i));
            s->setSelector(leafAction(i));
            s->setIsGlobal(true);
        }
        path = h.component->globalSettingsFileName();
        settings.saveSettingsWithGlobalFlag(true, path);
        h.component->checkGlobals();  // the first merge reads it
    }
    std::string path;
};

GlobalFile& globalFile() {
    static GlobalFile g;
    return g;
}

// The global file has not changed: one status query, nothing read or parsed.
void BM_CheckGlobals_Unchanged(benchmark::State& state) {
    GlobalFile& g = globalFile();
    MiraboGestures& component = *host().component;
    const std::size_t count = component.settings()->count();
    for (auto _ : state) {
        component.checkGlobals();
    }
    if (component.settings()->count() != count) {
        state.SkipWithError("an unchanged file changed the list");
    }
    state.SetLabel(std::to_string(GlobalDefinitions) + " global definitions in " +
                   std::filesystem::path(g.path).filename().string());
}
BENCHMARK(BM_CheckGlobals_Unchanged)->Unit(benchmark::kMicrosecond);

// The floor of the above: the status query alone.
void BM_ModificationDateOnly(benchmark::State& state) {
    GlobalFile& g = globalFile();
    for (auto _ : state) {
        benchmark::DoNotOptimize(tk::FileManager::defaultManager().modificationDate(g.path));
    }
}
BENCHMARK(BM_ModificationDateOnly)->Unit(benchmark::kMicrosecond);

// For contrast: the file's date moves on every call, so every call reads, parses and
// merges it (the date change itself is part of the time).
void BM_CheckGlobals_Changed(benchmark::State& state) {
    GlobalFile& g = globalFile();
    MiraboGestures& component = *host().component;
    long long seconds = 1'000'000'000;
    for (auto _ : state) {
        timespec times[2];
        times[0].tv_sec = static_cast<time_t>(++seconds);
        times[0].tv_nsec = 0;
        times[1] = times[0];
        utimensat(AT_FDCWD, g.path.c_str(), times, 0);
        component.checkGlobals();
    }
}
BENCHMARK(BM_CheckGlobals_Changed)->Unit(benchmark::kMicrosecond);

}  // namespace
