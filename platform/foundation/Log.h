#pragma once

#include <functional>
#include <string>

namespace tk {

// Writes one message to the host's standard error, as one line prefixed with the time,
// the process name and its id. One call is one message; there are no levels.
void log(const std::string& message);

// Tests capture messages by installing a sink; null restores standard error.
using LogSink = std::function<void(const std::string& message)>;
void setLogSink(LogSink sink);

}  // namespace tk
