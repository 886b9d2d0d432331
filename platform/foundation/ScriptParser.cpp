#include "platform/foundation/ScriptParser.h"

#include <stdexcept>
#include <utility>

#include "platform/foundation/ScriptTokenizer.h"

namespace tk {

namespace {

// Raised inside the parser only; parseScript turns it into its answer.
struct SyntaxError {
    ScriptError error;
};

class Parser {
public:
    explicit Parser(std::vector<ScriptToken> tokens) : tokens_(std::move(tokens)) {}

    ScriptProgram program() {
        ScriptProgram statements = block(false);
        expectKind(ScriptToken::EndOfScript, "Expected end of script");
        return statements;
    }

private:
    const ScriptToken& peek(std::size_t ahead = 0) const {
        std::size_t index = std::min(pos_ + ahead, tokens_.size() - 1);
        return tokens_[index];
    }
    const ScriptToken& next() {
        const ScriptToken& t = peek();
        if (pos_ < tokens_.size() - 1) {
            ++pos_;
        }
        return t;
    }
    bool isWord(const char* word, std::size_t ahead = 0) const {
        return peek(ahead).kind == ScriptToken::Word && peek(ahead).text == word;
    }
    [[noreturn]] void fail(const std::string& message, const ScriptToken& at) const {
        throw SyntaxError{ScriptError{message, at.at}};
    }
    void expectWord(const char* word) {
        if (!isWord(word)) {
            fail(std::string("Expected \"") + word + "\"", peek());
        }
        next();
    }
    void expectKind(ScriptToken::Kind kind, const char* message) {
        if (peek().kind != kind) {
            fail(message, peek());
        }
        next();
    }
    void endOfStatement() {
        if (peek().kind == ScriptToken::EndOfScript) {
            return;
        }
        expectKind(ScriptToken::EndOfLine, "Expected end of line");
    }
    struct Nesting {
        Parser& p;
        Nesting(Parser& parser, const ScriptToken& at) : p(parser) {
            if (++p.depth_ > ScriptMaxNesting) {
                p.fail("Too deeply nested", at);
            }
        }
        ~Nesting() { --p.depth_; }
    };

    // Statements up to "end" (inside a tell block) or the end of the script.
    ScriptProgram block(bool inTell) {
        ScriptProgram statements;
        for (;;) {
            while (peek().kind == ScriptToken::EndOfLine) {
                next();
            }
            if (peek().kind == ScriptToken::EndOfScript || (inTell && isWord("end"))) {
                return statements;
            }
            statements.push_back(statement());
            endOfStatement();
        }
    }

    ScriptStatement statement() {
        ScriptStatement s;
        s.at = peek().at;
        if (isWord("tell")) {
            const ScriptToken& tell = next();
            Nesting nesting(*this, tell);
            s.kind = ScriptStatement::Tell;
            expectWord("application");
            s.expr = operand();
            if (isWord("to")) {
                next();
                s.body.push_back(statement());
                return s;
            }
            expectKind(ScriptToken::EndOfLine, "Expected \"to\" or end of line");
            s.body = block(true);
            if (!isWord("end")) {
                fail("Expected \"end tell\"", peek());
            }
            next();
            if (isWord("tell")) {
                next();
            }
            return s;
        }
        if (isWord("set")) {
            next();
            if (peek().kind != ScriptToken::Word) {
                fail("Expected a variable name", peek());
            }
            s.kind = ScriptStatement::Set;
            s.name = next().text;
            expectWord("to");
            s.expr = expression();
            return s;
        }
        s.kind = ScriptStatement::Evaluate;
        s.expr = expression();
        return s;
    }

    std::unique_ptr<ScriptExpr> make(ScriptExpr::Kind kind, ScriptPosition at) {
        auto e = std::make_unique<ScriptExpr>();
        e->kind = kind;
        e->at = at;
        return e;
    }

    std::unique_ptr<ScriptExpr> expression() {
        auto left = operand();
        int joins = 0;
        while (peek().kind == ScriptToken::Symbol && peek().text == "&") {
            // Each join nests the tree one level deeper: bound it like other nesting.
            if (++joins > ScriptMaxJoins) {
                fail("Too many \"&\" in one expression", peek());
            }
            auto join = make(ScriptExpr::Concat, next().at);
            join->args.push_back(std::move(left));
            join->args.push_back(operand());
            left = std::move(join);
        }
        return left;
    }

    std::unique_ptr<ScriptExpr> withArgument(ScriptExpr::Kind kind, ScriptPosition at) {
        auto e = make(kind, at);
        e->args.push_back(expression());
        return e;
    }

    std::unique_ptr<ScriptExpr> operand() {
        const ScriptToken& t = peek();
        ScriptPosition at = t.at;
        switch (t.kind) {
            case ScriptToken::Text: {
                auto e = make(ScriptExpr::Text, at);
                e->value = next().text;
                return e;
            }
            case ScriptToken::Number: {
                auto e = make(ScriptExpr::Number, at);
                e->value = next().text;
                return e;
            }
            case ScriptToken::Symbol:
                if (t.text == "(") {
                    Nesting nesting(*this, t);
                    next();
                    auto inner = expression();
                    if (!(peek().kind == ScriptToken::Symbol && peek().text == ")")) {
                        fail("Expected \")\"", peek());
                    }
                    next();
                    return inner;
                }
                fail("Expected a value", t);
            case ScriptToken::Word:
                return wordOperand();
            default:
                fail("Expected a value", t);
        }
    }

    std::unique_ptr<ScriptExpr> wordOperand() {
        ScriptPosition at = peek().at;
        if (isWord("posix") && isWord("file", 1)) {
            next();
            next();
            auto e = make(ScriptExpr::PosixFile, at);
            e->args.push_back(operand());
            return e;
        }
        if (isWord("quoted") && isWord("form", 1) && isWord("of", 2)) {
            next();
            next();
            next();
            auto e = make(ScriptExpr::QuotedForm, at);
            e->args.push_back(operand());
            return e;
        }
        if (isWord("display") && isWord("dialog", 1)) {
            next();
            next();
            return withArgument(ScriptExpr::DisplayDialog, at);
        }
        if (isWord("display") && isWord("notification", 1)) {
            next();
            next();
            auto e = withArgument(ScriptExpr::Notification, at);
            if (isWord("with") && isWord("title", 1)) {
                next();
                next();
                e->args.push_back(expression());
            }
            return e;
        }
        if (isWord("beep")) {
            next();
            auto e = make(ScriptExpr::Beep, at);
            if (peek().kind == ScriptToken::Number ||
                (peek().kind == ScriptToken::Symbol && peek().text == "(")) {
                e->args.push_back(expression());
            }
            return e;
        }
        if (isWord("delay")) {
            next();
            return withArgument(ScriptExpr::Delay, at);
        }
        if (isWord("do") && isWord("shell", 1) && isWord("script", 2)) {
            next();
            next();
            next();
            return withArgument(ScriptExpr::ShellScript, at);
        }
        if (isWord("keystroke")) {
            next();
            return withArgument(ScriptExpr::Keystroke, at);
        }
        if (isWord("move")) {
            next();
            auto e = make(ScriptExpr::MoveToTrash, at);
            e->args.push_back(operand());
            expectWord("to");
            expectWord("trash");
            return e;
        }
        static const char* reserved[] = {"tell", "end", "set", "to", "application", "of", "with"};
        for (const char* word : reserved) {
            if (isWord(word)) {
                fail(std::string("Unexpected \"") + word + "\"", peek());
            }
        }
        auto e = make(ScriptExpr::Variable, at);
        e->value = next().text;
        // A word followed by a value on the same line is a command this stand-in lacks.
        if (peek().kind == ScriptToken::Text || peek().kind == ScriptToken::Number) {
            fail("Unknown command \"" + e->value + "\"", tokens_[pos_ - 1]);
        }
        return e;
    }

    std::vector<ScriptToken> tokens_;
    std::size_t pos_ = 0;
    int depth_ = 0;
};

}  // namespace

std::variant<ScriptProgram, ScriptError> parseScript(const std::string& source) {
    auto tokens = tokenizeScript(source);
    if (auto* error = std::get_if<ScriptError>(&tokens)) {
        return *error;
    }
    try {
        Parser parser(std::move(std::get<std::vector<ScriptToken>>(tokens)));
        return parser.program();
    } catch (const SyntaxError& e) {
        return e.error;
    }
}

}  // namespace tk
