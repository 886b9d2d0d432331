#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tk::uifile {

// The element tree of an interface file, read whole before anything is built: elements with
// their attributes in the order of the file, their text (CDATA included) and the line each
// starts on, for the builder's warnings. Reading is bounded (file size, nesting depth) so
// that a hostile file cannot exhaust the memory or the stack of the host application.
struct XmlNode {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::string text;
    std::vector<std::unique_ptr<XmlNode>> children;
    int line = 0;

    // The attribute's value, "" when it is absent.
    std::string attribute(std::string_view key) const {
        for (const auto& [k, v] : attributes) {
            if (k == key) {
                return v;
            }
        }
        return "";
    }
    bool hasAttribute(std::string_view key) const {
        return std::any_of(attributes.begin(), attributes.end(),
                           [&](const auto& a) { return a.first == key; });
    }
};

// The first child element with that name, or null.
const XmlNode* firstChildNamed(const XmlNode& element, std::string_view name);

// Parses the whole text into its <interface> root; on failure answers null and says why in
// error ("the document is not a GtkBuilder <interface>", GLib's message for bad XML).
std::unique_ptr<XmlNode> parseInterfaceXml(const std::string& text, std::string& error);

// Reads a file of at most a few megabytes; on failure answers nothing and says why
// ("cannot be opened", "is too large").
std::optional<std::string> readInterfaceText(const std::string& path, std::string& error);

}  // namespace tk::uifile
