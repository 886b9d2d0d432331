/*
 * Reads an interface file into memory and builds its element tree with GLib's markup parser. The
 * parser's callbacks share one ParseState: a start tag adds a node under the innermost open
 * element and opens it, text goes to that element, and an end tag closes it. The finished root is
 * then moved out to the caller, who owns the tree.
 */
#include "platform/ui/InterfaceXml.h"

#include <glib.h>

#include <fstream>

namespace tk::uifile {

namespace {

// A hostile file must not exhaust the stack or the memory of the host application.
constexpr std::size_t kMaxDepth = 200;
// 8 shifted left by 20 is 8,388,608 bytes; a file of exactly that size is still accepted.
constexpr std::size_t kMaxFileSize = 8u << 20;

// The document node is an artificial parent for the root element. The pointers in open don't own
// anything; each node belongs to its parent's children.
struct ParseState {
    XmlNode document;
    std::vector<XmlNode*> open;
};

void startElement(GMarkupParseContext* context, const gchar* name, const gchar** names,
                  const gchar** values, gpointer data, GError** error) {
    auto* state = static_cast<ParseState*>(data);
    // The document node counts as one entry, so with 200 elements open the size is 201 and the
    // next element is refused. Setting the error makes GLib stop parsing.
    if (state->open.size() > kMaxDepth) {
        g_set_error(error, G_MARKUP_ERROR, G_MARKUP_ERROR_INVALID_CONTENT,
                    "elements nested more than %d deep", static_cast<int>(kMaxDepth));
        return;
    }
    auto node = std::make_unique<XmlNode>();
    node->name = name;
    for (int i = 0; names[i]; ++i) {
        node->attributes.emplace_back(names[i], values[i]);
    }
    int line = 0;
    int column = 0;
    g_markup_parse_context_get_position(context, &line, &column);
    node->line = line;
    // Taken before the move empties node. The pointer stays good when children grows, because only
    // the unique_ptrs are relocated, not the nodes.
    XmlNode* raw = node.get();
    state->open.back()->children.push_back(std::move(node));
    state->open.push_back(raw);
}

void endElement(GMarkupParseContext*, const gchar*, gpointer data, GError**) {
    auto* state = static_cast<ParseState*>(data);
    if (state->open.size() > 1) {
        state->open.pop_back();
    }
}

// Text around child elements arrives in separate calls, so it is appended: "a<b/>c" leaves "ac" on
// the outer element.
void textOf(GMarkupParseContext*, const gchar* text, gsize length, gpointer data, GError**) {
    auto* state = static_cast<ParseState*>(data);
    state->open.back()->text.append(text, length);
}

}  // namespace

const XmlNode* firstChildNamed(const XmlNode& element, std::string_view name) {
    for (const auto& child : element.children) {
        if (child->name == name) {
            return child.get();
        }
    }
    return nullptr;
}

std::unique_ptr<XmlNode> parseInterfaceXml(const std::string& text, std::string& error) {
    GMarkupParser parser{};
    parser.start_element = startElement;
    parser.end_element = endElement;
    parser.text = textOf;
    auto state = std::make_unique<ParseState>();
    // The document stays at the bottom of the stack, so back() is valid in each callback;
    // endElement won't pop it.
    state->open.push_back(&state->document);
    GMarkupParseContext* context =
        g_markup_parse_context_new(&parser, G_MARKUP_TREAT_CDATA_AS_TEXT, state.get(), nullptr);
    GError* failure = nullptr;
    // The second call reports input that ends too early, such as an element left open.
    bool ok = g_markup_parse_context_parse(context, text.data(), static_cast<gssize>(text.size()),
                                           &failure) &&
              g_markup_parse_context_end_parse(context, &failure);
    g_markup_parse_context_free(context);
    if (!ok) {
        error = failure ? failure->message : "unreadable XML";
        g_clear_error(&failure);
        return nullptr;
    }
    auto& roots = state->document.children;
    if (roots.size() != 1 || roots.front()->name != "interface") {
        error = "the document is not a GtkBuilder <interface>";
        return nullptr;
    }
    return std::move(roots.front());
}

std::optional<std::string> readInterfaceText(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot be opened";
        return std::nullopt;
    }
    // The size is checked from the end position before the string is allocated, so an oversized
    // file costs no memory.
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    if (size < 0) {
        error = "cannot be read";
        return std::nullopt;
    }
    if (static_cast<std::size_t>(size) > kMaxFileSize) {
        error = "is too large";
        return std::nullopt;
    }
    in.seekg(0, std::ios::beg);
    std::string text(static_cast<std::size_t>(size), '\0');
    // An empty file skips the read and yields an empty string, not an error.
    if (size > 0 && !in.read(text.data(), size)) {
        error = "cannot be read";
        return std::nullopt;
    }
    return text;
}

}  // namespace tk::uifile
