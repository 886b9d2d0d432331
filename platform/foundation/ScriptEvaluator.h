#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/foundation/ScriptSyntax.h"

namespace tk {

// A value of the script stand-in: nothing, a text, a number or a file (a POSIX path).
struct ScriptValue {
    enum Kind { Nothing, Text, Number, File };
    Kind kind = Nothing;
    std::string text;  // Text: the text; File: the path; Number: as written back
    double number = 0;
    bool operator==(const ScriptValue&) const = default;
};

// Runs parsed statements inside the host. Commands act through the toolkit: dialogs are the
// toolkit's modal alerts, notifications and the trash go through the desktop services, shell
// scripts through /bin/sh as a child process, keystrokes as text key events sent to the
// application (like snippets). The value of the last statement is the result. The first
// failure stops the run and is answered with its place.
class ScriptEvaluator {
public:
    // The answer of a run: the result, or the error.
    struct Outcome {
        std::optional<ScriptValue> result;
        std::optional<ScriptError> error;
    };
    Outcome run(const ScriptProgram& program);

private:
    ScriptValue evaluate(const ScriptExpr& e);
    void execute(const ScriptStatement& s, ScriptValue& last);
    std::string textOf(const ScriptValue& v, const ScriptExpr& at);
    double numberOf(const ScriptValue& v, const ScriptExpr& at);

    std::map<std::string, ScriptValue> variables_;
    std::vector<std::string> applications_;  // the tell targets, innermost last
};

}  // namespace tk
