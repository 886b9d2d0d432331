#include "platform/foundation/Log.h"

#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <mutex>

#include "platform/runtime/RuntimeMessages.h"

namespace tk {

namespace {
std::mutex& sinkLock() {
    static auto* m = new std::mutex;
    return *m;
}
LogSink& sink() {
    static auto* s = new LogSink;
    return *s;
}
// The runtime's messages (it sits below the log) come here whenever the log is linked in.
const bool kRuntimeMessagesLogged = (setRuntimeMessageSink(&log), true);

std::string processNameForLog() {
    std::ifstream comm("/proc/self/comm");
    std::string name;
    std::getline(comm, name);
    return name.empty() ? "unknown" : name;
}
}  // namespace

void log(const std::string& message) {
    {
        std::lock_guard<std::mutex> guard(sinkLock());
        if (sink()) {
            sink()(message);
            return;
        }
    }
    static const std::string name = processNameForLog();
    char stamp[32];
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);
    std::string line =
        std::string(stamp) + " " + name + "[" + std::to_string(getpid()) + "] " + message + "\n";
    // One write, so that messages of several processes never interleave within a line.
    ssize_t ignored = ::write(STDERR_FILENO, line.data(), line.size());
    (void)ignored;
}

void setLogSink(LogSink s) {
    std::lock_guard<std::mutex> guard(sinkLock());
    sink() = std::move(s);
}

}  // namespace tk
