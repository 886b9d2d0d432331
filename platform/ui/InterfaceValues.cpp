/*
 * Turns the strings of an interface file into typed values and gathers an element's property
 * children into a map. The scalar parsers trim first and answer nothing for text they don't wholly
 * understand, so a caller picks its own fallback, as intProp does. Keys are stored with dashes, so
 * lookups must use the dashed spelling too.
 */
#include "platform/ui/InterfaceValues.h"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "platform/ui/InterfaceXml.h"

namespace tk::uifile {

std::string trimmed(const std::string& s) {
    std::size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) {
        return "";
    }
    std::size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

std::string lowered(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return s;
}

// GtkBuilder's boolean spellings.
std::optional<bool> parseBool(const std::string& text) {
    std::string s = lowered(trimmed(text));
    if (s == "true" || s == "t" || s == "yes" || s == "y" || s == "1") {
        return true;
    }
    if (s == "false" || s == "f" || s == "no" || s == "n" || s == "0") {
        return false;
    }
    return std::nullopt;
}

// The end pointer must reach the end of the trimmed text, which is how "12px" is refused after 12
// was read. A number too large for int sets ec and also gives nothing.
std::optional<int> parseInt(const std::string& text) {
    std::string s = trimmed(text);
    int value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) {
        return std::nullopt;
    }
    return value;
}

std::string withoutMnemonic(const std::string& label) {
    std::string out;
    for (std::size_t i = 0; i < label.size(); ++i) {
        // In "a__b" the first underscore sees the second, writes one and skips both; a lone or
        // trailing underscore is dropped.
        if (label[i] == '_') {
            if (i + 1 < label.size() && label[i + 1] == '_') {
                out += '_';
                ++i;
            }
            continue;
        }
        out += label[i];
    }
    return out;
}

std::size_t characterCount(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s) {
        // UTF-8 continuation bytes have the form 10xxxxxx, so only the first byte of a character
        // counts: "é" is C3 A9 and adds 1.
        n += (c & 0xC0) != 0x80;
    }
    return n;
}

std::string propertyKey(std::string name) {
    std::replace(name.begin(), name.end(), '_', '-');
    return name;
}

std::vector<std::string> nameTokens(const std::string& name, const std::string& prefix) {
    std::vector<std::string> out;
    std::istringstream tokens(name);
    std::string token;
    while (tokens >> token) {
        if (token.rfind(prefix, 0) == 0) {
            out.push_back(token.substr(prefix.size()));
        }
    }
    return out;
}

// Only direct children are read, so properties of nested objects stay out. When a name occurs
// twice, in either spelling, the later one replaces the earlier.
Properties propertiesOf(const XmlNode& element) {
    Properties props;
    for (const auto& child : element.children) {
        if (child->name != "property") {
            continue;
        }
        Property p;
        p.value = child->text;
        p.translatable = parseBool(child->attribute("translatable")).value_or(false);
        p.line = child->line;
        props[propertyKey(child->attribute("name"))] = std::move(p);
    }
    return props;
}

int intProp(const Properties& props, const std::string& key, int fallback) {
    auto it = props.find(key);
    if (it == props.end()) {
        return fallback;
    }
    return parseInt(it->second.value).value_or(fallback);
}

}  // namespace tk::uifile
