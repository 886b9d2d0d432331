/*
 * Parses the source anew on each call and runs the program only if parsing succeeded; either
 * stage's error is copied out when the caller passed a pointer.
 */
#include "platform/foundation/AppleScript.h"

#include "platform/foundation/ScriptParser.h"

namespace tk {

std::optional<ScriptValue> AppleScript::executeAndReturnError(ScriptError* error) {
    auto parsed = parseScript(source_);
    if (auto* syntax = std::get_if<ScriptError>(&parsed)) {
        if (error) {
            *error = *syntax;
        }
        return std::nullopt;
    }
    // A new evaluator for each call.
    ScriptEvaluator evaluator;
    auto outcome = evaluator.run(std::get<ScriptProgram>(parsed));
    if (outcome.error) {
        if (error) {
            *error = *outcome.error;
        }
        return std::nullopt;
    }
    return outcome.result;
}

}  // namespace tk
