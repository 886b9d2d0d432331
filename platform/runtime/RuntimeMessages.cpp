#include "platform/runtime/RuntimeMessages.h"

#include <unistd.h>

#include <atomic>

namespace tk {

namespace {
// Constant-initialised, so it is ready before any static initialisation that may set it.
std::atomic<RuntimeMessageSink> gSink{nullptr};
}  // namespace

void setRuntimeMessageSink(RuntimeMessageSink sink) {
    gSink.store(sink);
}

void runtimeMessage(const std::string& message) {
    if (RuntimeMessageSink sink = gSink.load()) {
        sink(message);
        return;
    }
    std::string line = message + "\n";
    ssize_t ignored = ::write(STDERR_FILENO, line.data(), line.size());
    (void)ignored;
}

}  // namespace tk
