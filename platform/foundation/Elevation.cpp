/*
 * Runs a tool as root through pkexec and turns the shell result into a reason text, where an empty
 * reason means success. One process-wide elevation is handed out, created as a recorder on first
 * use; installing another destroys it, so references obtained earlier end there.
 */
#include "platform/foundation/Elevation.h"

#include "platform/foundation/Task.h"

namespace tk {

namespace {

std::unique_ptr<Elevation>& installed() {
    static auto* elevation = new std::unique_ptr<Elevation>;
    return *elevation;
}

// The password prompt waits for the user; give them time, but not for ever.
constexpr double kPromptSeconds = 600.0;

// A quote inside the text closes the quoted part, adds an escaped quote and opens a new part: it's
// becomes 'it'\''s', still one shell word.
std::string singleQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

}  // namespace

bool PkexecElevation::runAsAdministrator(const std::string& tool, std::string* error) {
    // With exec the shell gives way to pkexec, so the status is pkexec's own; its standard input
    // is empty.
    ShellResult result = runShellCommand("exec pkexec " + singleQuoted(tool) + " </dev/null",
                                         64 * 1024, kPromptSeconds);
    std::string reason;
    if (!result.started) {
        reason = "pkexec could not be started: " + result.error;
    } else if (result.timedOut) {
        reason = "no answer to the password prompt";
    } else if (result.status == 126) {
        reason = "the password prompt was dismissed";
    } else if (result.status == 127) {
        reason = "not authorised (or pkexec is not installed)";
    } else if (result.status != 0) {
        reason = "the tool ended with status " + std::to_string(result.status);
    }
    if (!reason.empty() && error) {
        *error = reason;
    }
    return reason.empty();
}

Elevation& elevation() {
    auto& e = installed();
    if (!e) {
        e = std::make_unique<RecordingElevation>();
    }
    return *e;
}

Elevation& setElevation(std::unique_ptr<Elevation> elevation) {
    installed() = elevation ? std::move(elevation) : std::make_unique<RecordingElevation>();
    return *installed();
}

}  // namespace tk
