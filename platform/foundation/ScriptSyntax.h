#pragma once

#include <memory>
#include <string>
#include <vector>

namespace tk {

// The script stand-in's syntax: tokens and the tree the parser builds. The language is the
// small part of the desktop scripting language that users' scripts and the suite's installer
// use: tell blocks, set, text with escapes and "&", numbers, and a few commands.

// Where something is in the source: 1-based line and column (columns count characters).
struct ScriptPosition {
    int line = 1;
    int column = 1;
};

// A failure while compiling or running, with the place it concerns.
struct ScriptError {
    std::string message;
    ScriptPosition at;
    int number = -2700;  // the scripting language's error number; -128: the user cancelled
    // Example: {message = "Expected end of line"; line = 2; column = 7}
    std::string description() const;
};

struct ScriptToken {
    enum Kind { Word, Text, Number, Symbol, EndOfLine, EndOfScript };
    Kind kind = EndOfScript;
    std::string text;  // a word in lower case, a text's content, a number or symbol as written
    ScriptPosition at;
};

struct ScriptExpr {
    enum Kind {
        Text,           // value
        Number,         // value
        Variable,       // name
        Concat,         // args[0] & args[1]
        PosixFile,      // POSIX file args[0]
        QuotedForm,     // quoted form of args[0]
        DisplayDialog,  // display dialog args[0]
        Notification,   // display notification args[0] [with title args[1]]
        Beep,           // beep [args[0]]
        Delay,          // delay args[0]
        ShellScript,    // do shell script args[0]
        Keystroke,      // keystroke args[0]
        MoveToTrash,    // move args[0] to trash
    };
    Kind kind = Text;
    std::string value;
    std::vector<std::unique_ptr<ScriptExpr>> args;
    ScriptPosition at;
};

struct ScriptStatement {
    enum Kind { Evaluate, Set, Tell };
    Kind kind = Evaluate;
    std::string name;                   // Set: the variable
    std::unique_ptr<ScriptExpr> expr;   // Evaluate, Set: the value; Tell: the application
    std::vector<ScriptStatement> body;  // Tell
    ScriptPosition at;
};

using ScriptProgram = std::vector<ScriptStatement>;

}  // namespace tk
