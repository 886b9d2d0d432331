#pragma once

#include <string>
#include <variant>
#include <vector>

#include "platform/foundation/ScriptSyntax.h"

namespace tk {

// Splits script source (UTF-8) into tokens. Words are case-insensitive and come out in lower
// case; texts are double-quoted with the escapes \" \\ \n \t \r; "--" and "#" start a comment
// to the end of the line; "¬" joins a line to the next. An unterminated text, an unknown
// escape or a character that belongs to no token is an error at its place.
// Example: tokenize("set x to \"a\" & 2") -> set, x, to, "a", &, 2, end of line, end.
std::variant<std::vector<ScriptToken>, ScriptError> tokenizeScript(const std::string& source);

}  // namespace tk
