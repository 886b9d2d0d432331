#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "platform/foundation/OwnThread.h"
#include "platform/ui/Backend.h"

namespace tk {

// Runs `work` away from the main thread, through the installed backend, and then `done` on
// the main thread, between events, with what the work answered; `done` gets nothing when the
// work threw. The work sees only what it captured (plain values: a path, not a component);
// `done` decides on the main thread whether the result still matters.
//
//     runInBackground<Array>([path] { return readList(path); },
//                            [weak](std::optional<Array> list) { ... });
//
// On GTK the work has a thread of its own. The headless backend does the work at once and
// runs `done` on a later pass of its loop, so a test decides by the virtual clock what
// happens between the two (HeadlessBackend::setBackgroundWorkSeconds).
template <class R>
void runInBackground(std::function<R()> work, std::function<void(std::optional<R>)> done) {
    BackgroundJob job = [work = std::move(work),
                         done = std::move(done)]() -> std::function<void()> {
        auto result = std::make_shared<std::optional<R>>();
        try {
            *result = work();
        } catch (...) {
            result->reset();
        }
        return [done, result] { done(std::move(*result)); };
    };
    if (hasBackend()) {
        backend().runInBackground(std::move(job));
    } else {
        runOnOwnThread(std::move(job));
    }
}

}  // namespace tk
