#pragma once

#include <string>

namespace tk {

// The runtime sits below the foundation, so it cannot use the log. It reports what goes
// wrong in a message (an unrecognised selector) through a sink that a layer above installs:
// the foundation's log puts itself here as soon as it is part of the program. Without a
// sink, the message goes to standard error as one line.
using RuntimeMessageSink = void (*)(const std::string& message);
void setRuntimeMessageSink(RuntimeMessageSink sink);
void runtimeMessage(const std::string& message);

}  // namespace tk
