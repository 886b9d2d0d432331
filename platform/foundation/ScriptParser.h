#pragma once

#include <string>
#include <variant>

#include "platform/foundation/ScriptSyntax.h"

namespace tk {

// Parses script source into statements, or answers the first syntax error with its line and
// column. One statement per line:
//   tell application "Finder" ... end tell      (or: tell application "X" to <statement>)
//   set name to <expression>
//   <expression>
// Expressions join operands with "&"; an operand is a text, a number, a variable, a
// parenthesised expression, "POSIX file" or "quoted form of" an operand, or a command:
//   display dialog x | display notification x [with title y] | beep [number] | delay n |
//   do shell script x | keystroke x | move x to trash
// Nesting (tell blocks and parentheses) deeper than ScriptMaxNesting is an error, so that a
// hostile text cannot exhaust the host's stack.
constexpr int ScriptMaxNesting = 64;
constexpr int ScriptMaxJoins = 4096;
std::variant<ScriptProgram, ScriptError> parseScript(const std::string& source);

}  // namespace tk
