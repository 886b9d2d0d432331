/*
 * Forwards now() to an atomically stored function pointer; calling it before setClockSource has
 * installed one logs a message and aborts.
 */
#include "platform/foundation/Clock.h"

#include <atomic>
#include <cstdlib>

#include "platform/foundation/Log.h"

namespace tk {

namespace {
std::atomic<ClockSource> gSource{nullptr};
}  // namespace

double now() {
    ClockSource source = gSource.load();
    if (!source) {
        log("No toolkit backend installed");
        std::abort();
    }
    return source();
}

void setClockSource(ClockSource source) {
    gSource.store(source);
}

}  // namespace tk
