// The price of the activation dispatch on the host's event path: every event of the host
// passes "sendEvent:", which after activation is the suite's dispatch; events that match
// nothing then go on to the host's own implementation. Compared with sending the host's own
// implementation the same event directly; and a whole pass of an event through the queue.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bundle/MiraboApplicationAdditions.h"
#include "bundle/MiraboDefaults.h"
#include "bundle/MiraboMouseHandling.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Application.h"

namespace {

// A headless host with the interception active and a full table of ten entries, none of
// which the benchmark's events match.
struct Dispatch {
    Dispatch() {
        tk::setLogSink([](const std::string&) {});
        auto b = std::make_unique<tk::HeadlessBackend>();
        backend = b.get();
        tk::setBackend(std::move(b));
        tk::make<MiraboMouseHandling>()->activate();
        for (int k = 0; k < 10; ++k) {
            MiraboModifiers[k] = 0x100000;
            MiraboMouseButton[k] = k < 5 ? k : -1;
            MiraboActions[k] = tk::sel("doGesture:triggerEvent:");
        }
        MiraboActions[10] = tk::Sel();
    }
    tk::HeadlessBackend* backend = nullptr;
};

Dispatch& world() {
    static Dispatch d;
    return d;
}

tk::EventData eventData(int type, int button) {
    tk::EventData data;
    data.type = type;
    data.buttonNumber = button;
    data.location = {10, 10};
    return data;
}

tk::EventPtr makeEvent(int type, int button) {
    return tk::Event::create(eventData(type, button));
}

// Runs the step again and again; the host's record of events is emptied now and then, the
// same way in every variant.
template <typename Step>
void repeat(benchmark::State& state, Step step) {
    Dispatch& w = world();
    unsigned n = 0;
    for (auto _ : state) {
        step();
        if (++n == 4096) {
            n = 0;
            w.backend->clearHostEvents();
        }
    }
    w.backend->clearHostEvents();
    state.SetItemsProcessed(state.iterations());
}

// Sends one event again and again.
void run(benchmark::State& state, const char* selector, const tk::EventPtr& event) {
    world();
    tk::Application& app = tk::App();
    const tk::Sel sel = tk::sel(selector);
    const tk::Value args[] = {tk::Value(event)};
    repeat(state, [&] { app.send(sel, args); });
}

// The host's own "sendEvent:", reached under the suite's name after the exchange.
void BM_HostSendEvent_MouseMoved(benchmark::State& state) {
    run(state, "miraboSendEvent:", makeEvent(tk::MouseMoved, 0));
}
// The dispatch: an event type the suite does not look at.
void BM_MiraboSendEvent_MouseMoved(benchmark::State& state) {
    run(state, "sendEvent:", makeEvent(tk::MouseMoved, 0));
}
void BM_HostSendEvent_RightMouseDown(benchmark::State& state) {
    run(state, "miraboSendEvent:", makeEvent(tk::RightMouseDown, 1));
}
// The dispatch: a press that is compared with all ten entries and matches none.
void BM_MiraboSendEvent_RightMouseDown(benchmark::State& state) {
    run(state, "sendEvent:", makeEvent(tk::RightMouseDown, 1));
}

// A whole pass of one input event, as a backend drives it: delivered, dequeued through the
// suite's "nextEventMatchingMask:…", sent, and one more dequeue that finds the queue empty.
void pass(benchmark::State& state, int type, int button) {
    world();
    tk::Application& app = tk::App();
    const tk::EventData data = eventData(type, button);
    repeat(state, [&] {
        app.deliverInput(data);
        while (app.runOnce(tk::DistantPast, tk::DefaultRunLoopMode)) {
        }
    });
}

void BM_EventPass_LeftMouseDragged(benchmark::State& state) {
    pass(state, tk::LeftMouseDragged, 0);
}
void BM_EventPass_KeyUp(benchmark::State& state) {
    pass(state, tk::KeyUp, 0);
}

BENCHMARK(BM_EventPass_LeftMouseDragged);
BENCHMARK(BM_EventPass_KeyUp);
BENCHMARK(BM_HostSendEvent_MouseMoved);
BENCHMARK(BM_MiraboSendEvent_MouseMoved);
BENCHMARK(BM_HostSendEvent_RightMouseDown);
BENCHMARK(BM_MiraboSendEvent_RightMouseDown);

}  // namespace
