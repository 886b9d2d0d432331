/*
 * Holds the process's one backend and supplies default behaviour for background jobs, sheets and
 * pop-up menus.
 */
#include "platform/ui/Backend.h"

#include <cstdlib>
#include <utility>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/Menu.h"

namespace tk {

namespace {
std::unique_ptr<Backend>& current() {
    // Never deleted, so the backend is not destroyed by static destruction at exit.
    static auto* b = new std::unique_ptr<Backend>;
    return *b;
}
}  // namespace

Backend& backend() {
    auto& b = current();
    if (!b) {
        // Every program installs its backend before using the toolkit; reaching this is a
        // programming error that no input can cause.
        log("No toolkit backend installed");
        std::abort();
    }
    return *b;
}

bool hasBackend() {
    return current() != nullptr;
}

void setBackend(std::unique_ptr<Backend> b) {
    current() = std::move(b);
    // The clock function looks up the backend at each call, so it follows a replacement; without a
    // backend the source is cleared.
    setClockSource(current() ? +[] { return current()->now(); } : nullptr);
}

void Backend::runInBackground(BackgroundJob job) {
    runOnOwnThread(std::move(job));
}

void Backend::beginSheet(const AlertSpec& alert, Window&, std::function<void(int)> done) {
    // A one-shot timer lets this return before the alert runs. The alert is copied, but the
    // backend is captured by pointer and must outlive the timer.
    Timer::scheduledTimer(
        0, [this, alert, done = std::move(done)](Timer&) { done(runAlert(alert)); }, false);
}

std::shared_ptr<MenuItem> Backend::popUpMenu(const std::shared_ptr<Menu>&, int, const Rect&,
                                             Window*) {
    return nullptr;
}

}  // namespace tk
