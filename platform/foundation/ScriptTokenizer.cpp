#include "platform/foundation/ScriptTokenizer.h"

#include <cctype>

namespace tk {

std::string ScriptError::description() const {
    std::string quoted;
    for (char c : message) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
    }
    return "{message = \"" + quoted + "\"; number = " + std::to_string(number) +
           "; line = " + std::to_string(at.line) + "; column = " + std::to_string(at.column) + "}";
}

namespace {

bool isWordStart(unsigned char c) {
    return std::isalpha(c) || c == '_';
}
bool isWordPart(unsigned char c) {
    return std::isalnum(c) || c == '_';
}

}  // namespace

std::variant<std::vector<ScriptToken>, ScriptError> tokenizeScript(const std::string& source) {
    std::vector<ScriptToken> tokens;
    std::size_t i = 0;
    ScriptPosition at;
    auto advance = [&](std::size_t n) {
        for (std::size_t k = 0; k < n && i < source.size(); ++k, ++i) {
            auto c = static_cast<unsigned char>(source[i]);
            if (c == '\n') {
                ++at.line;
                at.column = 1;
            } else if ((c & 0xC0) != 0x80) {
                ++at.column;  // continuation bytes belong to the character before
            }
        }
    };
    auto endLine = [&](ScriptPosition where) {
        if (!tokens.empty() && tokens.back().kind != ScriptToken::EndOfLine) {
            tokens.push_back({ScriptToken::EndOfLine, "", where});
        }
    };
    static const std::string notSign = "\xC2\xAC";  // ¬
    while (i < source.size()) {
        auto c = static_cast<unsigned char>(source[i]);
        ScriptPosition start = at;
        if (c == '\n' || c == '\r') {
            endLine(start);
            advance(1);
        } else if (c == ' ' || c == '\t') {
            advance(1);
        } else if (source.compare(i, notSign.size(), notSign) == 0) {
            advance(notSign.size());
            while (i < source.size() && (source[i] == ' ' || source[i] == '\t')) {
                advance(1);
            }
            if (i < source.size() && source[i] == '\r') {
                advance(1);
            }
            if (i < source.size() && source[i] == '\n') {
                advance(1);
            }
        } else if (c == '#' || source.compare(i, 2, "--") == 0) {
            while (i < source.size() && source[i] != '\n') {
                advance(1);
            }
        } else if (c == '"') {
            advance(1);
            std::string text;
            bool closed = false;
            while (i < source.size()) {
                char d = source[i];
                if (d == '"') {
                    advance(1);
                    closed = true;
                    break;
                }
                if (d == '\\') {
                    ScriptPosition escape = at;
                    advance(1);
                    char e = i < source.size() ? source[i] : '\0';
                    switch (e) {
                        case '"':
                        case '\\':
                            text += e;
                            break;
                        case 'n':
                            text += '\n';
                            break;
                        case 't':
                            text += '\t';
                            break;
                        case 'r':
                            text += '\r';
                            break;
                        default:
                            return ScriptError{"Unknown escape in text", escape};
                    }
                    advance(1);
                    continue;
                }
                text += d;
                advance(1);
            }
            if (!closed) {
                return ScriptError{"Text has no closing quote", start};
            }
            tokens.push_back({ScriptToken::Text, std::move(text), start});
        } else if (std::isdigit(c)) {
            std::size_t from = i;
            while (i < source.size() &&
                   (std::isdigit(static_cast<unsigned char>(source[i])) || source[i] == '.')) {
                advance(1);
            }
            tokens.push_back({ScriptToken::Number, source.substr(from, i - from), start});
        } else if (isWordStart(c)) {
            std::string word;
            while (i < source.size() && isWordPart(static_cast<unsigned char>(source[i]))) {
                word += char(std::tolower(static_cast<unsigned char>(source[i])));
                advance(1);
            }
            tokens.push_back({ScriptToken::Word, std::move(word), start});
        } else if (c == '&' || c == '(' || c == ')') {
            tokens.push_back({ScriptToken::Symbol, std::string(1, char(c)), start});
            advance(1);
        } else {
            return ScriptError{"Unexpected character", start};
        }
    }
    endLine(at);
    tokens.push_back({ScriptToken::EndOfScript, "", at});
    return tokens;
}

}  // namespace tk
