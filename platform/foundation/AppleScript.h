#pragma once

#include <optional>
#include <string>

#include "platform/foundation/ScriptEvaluator.h"
#include "platform/foundation/ScriptSyntax.h"

namespace tk {

// The script stand-in as the suite uses it: made from source, then executed inside the host
// on the main thread. Compiling and running report the first error with its line and column.
// Example: AppleScript("display dialog \"Hi\"").executeAndReturnError(&error).
class AppleScript {
public:
    explicit AppleScript(std::string source) : source_(std::move(source)) {}
    // The result, or none with the error filled in.
    std::optional<ScriptValue> executeAndReturnError(ScriptError* error);

private:
    std::string source_;
};

}  // namespace tk
