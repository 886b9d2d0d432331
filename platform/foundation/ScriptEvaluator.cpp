#include "platform/foundation/ScriptEvaluator.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/foundation/DesktopServices.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Task.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Application.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Event.h"

namespace tk {

namespace {

// Raised inside the evaluator only; run() turns it into its answer.
struct RunError {
    ScriptError error;
};

[[noreturn]] void fail(const std::string& message, const ScriptExpr& at, int number = -2700) {
    throw RunError{ScriptError{message, at.at, number}};
}

ScriptValue text(std::string t) {
    return ScriptValue{ScriptValue::Text, std::move(t), 0};
}

std::string numberText(double n) {
    if (std::floor(n) == n && std::fabs(n) < 1e15) {
        return std::to_string(static_cast<long long>(n));
    }
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", n);
    return buffer;
}

// The text as one single-quoted shell word: 'it'\''s'.
std::string quotedForm(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

}  // namespace

std::string ScriptEvaluator::textOf(const ScriptValue& v, const ScriptExpr& at) {
    switch (v.kind) {
        case ScriptValue::Text:
        case ScriptValue::File:
        case ScriptValue::Number:
            return v.text;
        case ScriptValue::Nothing:
            break;
    }
    fail("Can't make nothing into text", at);
}

double ScriptEvaluator::numberOf(const ScriptValue& v, const ScriptExpr& at) {
    if (v.kind == ScriptValue::Number) {
        return v.number;
    }
    double n = 0;
    if (v.kind == ScriptValue::Text) {
        auto [end, ec] = std::from_chars(v.text.data(), v.text.data() + v.text.size(), n);
        if (ec == std::errc() && end == v.text.data() + v.text.size()) {
            return n;
        }
    }
    fail("Can't make \"" + v.text + "\" into a number", at);
}

ScriptValue ScriptEvaluator::evaluate(const ScriptExpr& e) {
    switch (e.kind) {
        case ScriptExpr::Text:
            return text(e.value);
        case ScriptExpr::Number: {
            double n = 0;
            auto [end, ec] = std::from_chars(e.value.data(), e.value.data() + e.value.size(), n);
            if (ec != std::errc() || end != e.value.data() + e.value.size()) {
                fail("Not a number: " + e.value, e);
            }
            return ScriptValue{ScriptValue::Number, numberText(n), n};
        }
        case ScriptExpr::Variable: {
            auto it = variables_.find(e.value);
            if (it == variables_.end()) {
                fail("The variable " + e.value + " is not defined", e);
            }
            return it->second;
        }
        case ScriptExpr::Concat: {
            std::string left = textOf(evaluate(*e.args[0]), *e.args[0]);
            return text(left + textOf(evaluate(*e.args[1]), *e.args[1]));
        }
        case ScriptExpr::PosixFile: {
            std::string path = textOf(evaluate(*e.args[0]), *e.args[0]);
            if (path.empty() || path[0] != '/') {
                fail("A POSIX file needs an absolute path", e);
            }
            return ScriptValue{ScriptValue::File, path, 0};
        }
        case ScriptExpr::QuotedForm:
            return text(quotedForm(textOf(evaluate(*e.args[0]), *e.args[0])));
        case ScriptExpr::DisplayDialog: {
            Alert alert;
            alert.setMessageText(textOf(evaluate(*e.args[0]), *e.args[0]));
            alert.addButtonWithTitle("OK");
            alert.addButtonWithTitle("Cancel");
            if (alert.runModal() != AlertFirstButtonReturn) {
                fail("User canceled.", e, -128);
            }
            return text("OK");
        }
        case ScriptExpr::Notification: {
            std::string body = textOf(evaluate(*e.args[0]), *e.args[0]);
            std::string title =
                e.args.size() > 1 ? textOf(evaluate(*e.args[1]), *e.args[1]) : std::string();
            if (!desktopServices().showNotification(title, body)) {
                fail("The notification could not be shown", e);
            }
            return {};
        }
        case ScriptExpr::Beep: {
            double times = e.args.empty() ? 1 : numberOf(evaluate(*e.args[0]), *e.args[0]);
            for (int i = 0; i < int(std::min(times, 10.0)); ++i) {
                backend().beep();
            }
            return {};
        }
        case ScriptExpr::Delay: {
            double seconds = numberOf(evaluate(*e.args[0]), *e.args[0]);
            if (!(seconds >= 0) || seconds > 3600) {
                fail("A delay must be between 0 and 3600 seconds", e);
            }
            // The host keeps drawing and its timers keep firing meanwhile; its input waits.
            double until = now() + seconds;
            while (now() < until) {
                App().nextEvent(0, until, RunLoop::current().currentMode(), false);
            }
            return {};
        }
        case ScriptExpr::ShellScript: {
            ShellResult r = runShellCommand(textOf(evaluate(*e.args[0]), *e.args[0]));
            if (!r.started) {
                fail("The shell could not be started: " + r.error, e);
            }
            if (r.timedOut) {
                fail("The command did not end within " +
                         std::to_string(static_cast<int>(kShellCommandSeconds)) + " seconds",
                     e);
            }
            if (r.status != 0) {
                fail("The command exited with status " + std::to_string(r.status), e, r.status);
            }
            if (!r.output.empty() && r.output.back() == '\n') {
                r.output.pop_back();
            }
            return text(std::move(r.output));
        }
        case ScriptExpr::Keystroke: {
            std::string keys = textOf(evaluate(*e.args[0]), *e.args[0]);
            for (int type : {KeyDown, KeyUp}) {
                App().sendEvent(Event::keyEventWithType(type, Point{0, 0}, 0, 0.0, 0, nullptr, keys,
                                                        keys, false, 0));
            }
            return {};
        }
        case ScriptExpr::MoveToTrash: {
            if (applications_.empty() || applications_.back() != "Finder") {
                fail("Only the Finder moves things to the trash", e);
            }
            ScriptValue what = evaluate(*e.args[0]);
            if (what.kind != ScriptValue::File) {
                fail("Can't move " + what.text + " to the trash: not a POSIX file", e);
            }
            std::string error;
            if (!desktopServices().moveToTrash(what.text, &error)) {
                fail("Can't move " + what.text + " to the trash: " + error, e);
            }
            return {};
        }
    }
    fail("Unknown expression", e);
}

void ScriptEvaluator::execute(const ScriptStatement& s, ScriptValue& last) {
    switch (s.kind) {
        case ScriptStatement::Evaluate:
            last = evaluate(*s.expr);
            return;
        case ScriptStatement::Set:
            last = evaluate(*s.expr);
            variables_[s.name] = last;
            return;
        case ScriptStatement::Tell: {
            ScriptValue target = evaluate(*s.expr);
            if (target.kind != ScriptValue::Text) {
                fail("An application is named by a text", *s.expr);
            }
            applications_.push_back(target.text);
            try {
                for (const auto& inner : s.body) {
                    execute(inner, last);
                }
            } catch (...) {
                applications_.pop_back();
                throw;
            }
            applications_.pop_back();
            return;
        }
    }
}

ScriptEvaluator::Outcome ScriptEvaluator::run(const ScriptProgram& program) {
    Outcome outcome;
    ScriptValue last;
    try {
        for (const auto& s : program) {
            execute(s, last);
        }
        outcome.result = last;
    } catch (const RunError& e) {
        outcome.error = e.error;
    } catch (const std::exception& e) {
        outcome.error = ScriptError{std::string("Internal error: ") + e.what(), {}};
    }
    return outcome;
}

}  // namespace tk
