// Long snippet lists: rebuilding the snippets menu from 10,000 definitions, and the check for
// changed global definitions when the host becomes active after another host added one.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bundle/MiraboMenuGroups.h"
#include "bundle/MiraboSettings.h"
#include "bundle/MiraboTextSnippets.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MenuItem.h"

namespace {

constexpr int FixedItems = 2;

// The items a list of `count` entries puts into the menu itself: its entries, or its groups.
int shownItems(int count) {
    auto groups = MiraboMenuGroups::groupsFor(static_cast<std::size_t>(count));
    return groups.empty() ? count : static_cast<int>(groups.size());
}

// A headless host whose HOME is a folder of its own, with a snippets menu as the interface
// file gives it and `count` definitions in the host's snippets file.
struct SnippetHost {
    explicit SnippetHost(int count, std::unique_ptr<tk::HeadlessBackend> backend =
                                        std::make_unique<tk::HeadlessBackend>()) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "mirabo-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) {
            home = pattern;
            setenv("HOME", home.c_str(), 1);
        }
        tk::setLogSink([](const std::string&) {});
        tk::setBackend(std::move(backend));
        tk::App().setMainMenu(tk::Menu::create("MainMenu"));
        menu = tk::Menu::create("Text Snippets");
        menu->addItem("Edit Snippets…", tk::sel("manageTextSnippets:"), "");
        menu->addItem(tk::MenuItem::separatorItem());
        auto empty = MiraboTextSnippets::initForMenu(nullptr);
        MiraboSettings settings;
        for (int i = 0; i < count; ++i) {
            auto s = settings.addObject();
            s->setTrigger("Snippet " + std::to_string(i));
            s->setPath("Text of snippet " + std::to_string(i));
        }
        settings.saveSettingsWithGlobalFlag(false, empty->appSpecificSettingsFileName());
        snippets = MiraboTextSnippets::initForMenu(menu);
    }
    ~SnippetHost() {
        snippets.reset();
        menu.reset();
        tk::Application::reset();
        tk::setBackend(nullptr);
        tk::setLogSink(nullptr);
        std::error_code ignored;
        if (!home.empty()) {
            std::filesystem::remove_all(home, ignored);
        }
    }
    std::string home;
    tk::MenuPtr menu;
    std::shared_ptr<MiraboTextSnippets> snippets;
};

// The menu rebuilt from 10,000 definitions: every item removed and added again (a long list's
// groups, filled only when opened), each change announced to the suite.
void BM_SnippetsMenuRebuild(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    SnippetHost host(count);
    for (auto _ : state) {
        host.snippets->activateSettings();
    }
    if (host.menu->numberOfItems() != FixedItems + shownItems(count)) {
        state.SkipWithError("the menu does not show every definition");
    }
    state.counters["entries"] = count;
}
BENCHMARK(BM_SnippetsMenuRebuild)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Opening a group of a freshly rebuilt list of 10,000: its hundred entries are made.
void BM_SnippetsGroupFirstOpened(benchmark::State& state) {
    SnippetHost host(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        host.snippets->activateSettings();
        tk::MenuPtr group = host.menu->itemAtIndex(FixedItems)->submenu();
        state.ResumeTiming();
        group->update();
    }
    state.counters["entries"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_SnippetsGroupFirstOpened)->Arg(10000)->Unit(benchmark::kMicrosecond);

// For contrast: the entries taken out one at a time from the front, as the menu was emptied
// before it could remove a range (each removal moves every entry after it).
void BM_SnippetsMenuRebuild_RemovingOneAtATime(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    SnippetHost host(count);
    for (auto _ : state) {
        while (host.menu->numberOfItems() > FixedItems) {
            host.menu->removeItemAtIndex(FixedItems);
        }
        host.snippets->activateSettings();
    }
    state.counters["entries"] = count;
}
BENCHMARK(BM_SnippetsMenuRebuild_RemovingOneAtATime)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

// Another host's save: the global file holds `total` definitions and the date `seconds`.
void saveAsAnotherHost(const std::string& path, int total, long long seconds) {
    MiraboSettings settings;
    for (int i = 0; i < total; ++i) {
        auto s = settings.addObject();
        s->setTrigger("Global " + std::to_string(i));
        s->setPath("Text " + std::to_string(i));
        s->setIsGlobal(true);
    }
    settings.saveSettingsWithGlobalFlag(true, path);
    timespec times[2];
    times[0].tv_sec = static_cast<time_t>(seconds);
    times[0].tv_nsec = 0;
    times[1] = times[0];
    utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// The host becomes active after another one added a definition to the global snippets file of
// 10,000 that it knew already: the file is read and merged, and the menu rebuilt. The merging is
// the common definition code's; the rebuild is the row above.
void BM_SnippetsActivation_GlobalFileChanged(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    SnippetHost host(0);
    std::string path = host.snippets->globalSettingsFileName();
    long long seconds = 1'000'000'000;
    auto save = [&](int total) { saveAsAnotherHost(path, total, ++seconds); };
    save(count);
    host.snippets->checkGlobals();  // this host knows the 10,000 already
    int total = count;
    for (auto _ : state) {
        state.PauseTiming();
        save(++total);  // one more
        state.ResumeTiming();
        host.snippets->checkGlobals();
    }
    if (host.menu->numberOfItems() != FixedItems + shownItems(total)) {
        state.SkipWithError("the menu does not show every global definition");
    }
    state.counters["entries"] = count;
}
BENCHMARK(BM_SnippetsActivation_GlobalFileChanged)
    ->Arg(10000)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

// A headless backend that keeps the work handed to the background, so that a benchmark can do
// it outside the timed part, as another thread would.
class HeldBackgroundWork : public tk::HeadlessBackend {
public:
    void runInBackground(tk::BackgroundJob job) override { jobs.push_back(std::move(job)); }
    std::vector<tk::BackgroundJob> jobs;
};

// The row above as a host becoming active lives it: only the main thread's part is timed (the
// look at the file's date, then the merge and the rebuild once the reading arrived); reading
// and parsing the file is another thread's.
void BM_SnippetsActivation_GlobalFileChanged_MainThread(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    auto backend = std::make_unique<HeldBackgroundWork>();
    HeldBackgroundWork& held = *backend;
    SnippetHost host(0, std::move(backend));
    std::string path = host.snippets->globalSettingsFileName();
    long long seconds = 1'000'000'000;
    auto save = [&](int total) { saveAsAnotherHost(path, total, ++seconds); };
    save(count);
    host.snippets->checkGlobals();
    int total = count;
    for (auto _ : state) {
        state.PauseTiming();
        save(++total);
        state.ResumeTiming();
        host.snippets->checkGlobalsInBackground();
        state.PauseTiming();
        std::vector<std::function<void()>> arrivals;
        for (auto& job : held.jobs) {
            arrivals.push_back(job());
        }
        held.jobs.clear();
        state.ResumeTiming();
        for (auto& arrival : arrivals) {
            arrival();
        }
    }
    if (host.menu->numberOfItems() != FixedItems + shownItems(total)) {
        state.SkipWithError("the menu does not show every global definition");
    }
    state.counters["entries"] = count;
}
BENCHMARK(BM_SnippetsActivation_GlobalFileChanged_MainThread)
    ->Arg(10000)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

}  // namespace
