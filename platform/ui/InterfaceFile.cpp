#include "platform/ui/InterfaceFile.h"

#include <glib.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <unordered_map>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Button.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/TabView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

namespace tk {

namespace {

// A hostile file must not exhaust the stack or the memory of the host application.
constexpr std::size_t kMaxDepth = 200;
constexpr std::size_t kMaxFileSize = 8u << 20;

std::map<std::string, std::function<Id()>>& factories() {
    static auto* f = new std::map<std::string, std::function<Id()>>;
    return *f;
}

// ------------------------------------------------------------------ the XML tree

struct XmlNode {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::string text;
    std::vector<std::unique_ptr<XmlNode>> children;
    int line = 0;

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

struct ParseState {
    XmlNode document;
    std::vector<XmlNode*> open;
};

void startElement(GMarkupParseContext* context, const gchar* name, const gchar** names,
                  const gchar** values, gpointer data, GError** error) {
    auto* state = static_cast<ParseState*>(data);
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

void textOf(GMarkupParseContext*, const gchar* text, gsize length, gpointer data, GError**) {
    auto* state = static_cast<ParseState*>(data);
    state->open.back()->text.append(text, length);
}

// Parses the whole text; on failure answers nothing and says why.
std::unique_ptr<XmlNode> parseXml(const std::string& text, std::string& error) {
    GMarkupParser parser{};
    parser.start_element = startElement;
    parser.end_element = endElement;
    parser.text = textOf;
    auto state = std::make_unique<ParseState>();
    state->open.push_back(&state->document);
    GMarkupParseContext* context =
        g_markup_parse_context_new(&parser, G_MARKUP_TREAT_CDATA_AS_TEXT, state.get(), nullptr);
    GError* failure = nullptr;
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

// ------------------------------------------------------------------ small parsers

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

std::optional<int> parseInt(const std::string& text) {
    std::string s = trimmed(text);
    int value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) {
        return std::nullopt;
    }
    return value;
}

// A label with use-underline: "_File" reads "File", "__" is one underscore.
std::string withoutMnemonic(const std::string& label) {
    std::string out;
    for (std::size_t i = 0; i < label.size(); ++i) {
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
        n += (c & 0xC0) != 0x80;
    }
    return n;
}

// GtkBuilder accepts "default_width" for "default-width".
std::string propertyKey(std::string name) {
    std::replace(name.begin(), name.end(), '_', '-');
    return name;
}

struct Property {
    std::string value;
    bool translatable = false;
    int line = 0;
};
using Properties = std::map<std::string, Property>;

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

const XmlNode* firstChildNamed(const XmlNode& element, std::string_view name) {
    for (const auto& child : element.children) {
        if (child->name == name) {
            return child.get();
        }
    }
    return nullptr;
}

enum class Kind {
    Menu,
    MenuItem,
    Separator,
    Window,
    Entry,
    Label,
    Button,
    Container,
    TabView,
    Unknown
};

Kind kindOfGtkClass(const std::string& cls) {
    static const std::unordered_map<std::string, Kind> kinds = {
        {"GtkMenu", Kind::Menu},
        {"GtkMenuItem", Kind::MenuItem},
        {"GtkImageMenuItem", Kind::MenuItem},
        {"GtkCheckMenuItem", Kind::MenuItem},
        {"GtkRadioMenuItem", Kind::MenuItem},
        {"GtkSeparatorMenuItem", Kind::Separator},
        {"GtkWindow", Kind::Window},
        {"GtkDialog", Kind::Window},
        {"GtkEntry", Kind::Entry},
        {"GtkSearchEntry", Kind::Entry},
        {"GtkLabel", Kind::Label},
        {"GtkButton", Kind::Button},
        {"GtkToggleButton", Kind::Button},
        {"GtkCheckButton", Kind::Button},
        {"GtkRadioButton", Kind::Button},
        {"GtkLinkButton", Kind::Button},
        {"GtkBox", Kind::Container},
        {"GtkButtonBox", Kind::Container},
        {"GtkGrid", Kind::Container},
        {"GtkFixed", Kind::Container},
        {"GtkFrame", Kind::Container},
        {"GtkScrolledWindow", Kind::Container},
        {"GtkViewport", Kind::Container},
        {"GtkNotebook", Kind::TabView},
    };
    auto it = kinds.find(cls);
    return it == kinds.end() ? Kind::Unknown : it->second;
}

// ------------------------------------------------------------------ layout

// What the layout needs to know of a view the file made.
struct LayoutNode {
    ViewPtr view;
    std::string gtkClass;
    Properties props;
    Properties packing;
    std::vector<LayoutNode*> children;
};

int intProp(const Properties& props, const std::string& key, int fallback) {
    auto it = props.find(key);
    if (it == props.end()) {
        return fallback;
    }
    return parseInt(it->second.value).value_or(fallback);
}

// Stack: every child fills the whole area (the pages of a notebook, one shown at a time).
enum class Arrangement { Vertical, Horizontal, Fixed, Grid, Fill, Stack };

Arrangement arrangementOf(const LayoutNode& n) {
    if (n.gtkClass == "GtkFixed") {
        return Arrangement::Fixed;
    }
    if (n.gtkClass == "GtkGrid") {
        return Arrangement::Grid;
    }
    if (n.gtkClass == "GtkNotebook") {
        return Arrangement::Stack;
    }
    if (n.gtkClass == "GtkBox" || n.gtkClass == "GtkButtonBox") {
        // GTK's boxes are horizontal unless told otherwise.
        auto it = n.props.find("orientation");
        std::string o = it == n.props.end() ? "" : lowered(trimmed(it->second.value));
        return o == "vertical" || o == "gtk-orientation-vertical" ? Arrangement::Vertical
                                                                  : Arrangement::Horizontal;
    }
    // Single-child containers let their child fill them; several children are stacked.
    return n.children.size() == 1 ? Arrangement::Fill : Arrangement::Vertical;
}

Size preferredSize(const LayoutNode& n);

Size arrangedSize(Arrangement arrangement, const std::vector<LayoutNode*>& children, int spacing,
                  int rowSpacing, int columnSpacing) {
    Size s;
    switch (arrangement) {
        case Arrangement::Stack:
            for (const auto* c : children) {
                Size p = preferredSize(*c);
                s.width = std::max(s.width, p.width);
                s.height = std::max(s.height, p.height);
            }
            break;
        case Arrangement::Vertical:
        case Arrangement::Fill:
            for (const auto* c : children) {
                Size p = preferredSize(*c);
                s.width = std::max(s.width, p.width);
                s.height += p.height;
            }
            if (children.size() > 1) {
                s.height += spacing * static_cast<double>(children.size() - 1);
            }
            break;
        case Arrangement::Horizontal:
            for (const auto* c : children) {
                Size p = preferredSize(*c);
                s.width += p.width;
                s.height = std::max(s.height, p.height);
            }
            if (children.size() > 1) {
                s.width += spacing * static_cast<double>(children.size() - 1);
            }
            break;
        case Arrangement::Fixed:
            for (const auto* c : children) {
                Size p = preferredSize(*c);
                s.width = std::max(s.width, intProp(c->packing, "x", 0) + p.width);
                s.height = std::max(s.height, intProp(c->packing, "y", 0) + p.height);
            }
            break;
        case Arrangement::Grid: {
            std::map<int, double> rows;
            std::map<int, double> columns;
            for (const auto* c : children) {
                Size p = preferredSize(*c);
                int top = intProp(c->packing, "top-attach", 0);
                int left = intProp(c->packing, "left-attach", 0);
                rows[top] = std::max(rows[top], p.height);
                columns[left] = std::max(columns[left], p.width);
            }
            for (const auto& [_, h] : rows) {
                s.height += h;
            }
            for (const auto& [_, w] : columns) {
                s.width += w;
            }
            if (rows.size() > 1) {
                s.height += rowSpacing * static_cast<double>(rows.size() - 1);
            }
            if (columns.size() > 1) {
                s.width += columnSpacing * static_cast<double>(columns.size() - 1);
            }
            break;
        }
    }
    return s;
}

// Rough natural sizes: enough for a sensible headless layout and a first GTK placement.
Size preferredSize(const LayoutNode& n) {
    Size s;
    if (!n.children.empty()) {
        s = arrangedSize(arrangementOf(n), n.children, intProp(n.props, "spacing", 0),
                         intProp(n.props, "row-spacing", 0), intProp(n.props, "column-spacing", 0));
    } else if (auto button = std::dynamic_pointer_cast<Button>(n.view)) {
        s = Size{std::max(80.0, 8.0 * static_cast<double>(characterCount(button->title())) + 24),
                 28};
    } else if (auto field = std::dynamic_pointer_cast<TextField>(n.view)) {
        // A GtkEntry keeps an entry's height even when it is not editable.
        Kind kind = kindOfGtkClass(n.gtkClass);
        if (kind == Kind::Entry || (kind != Kind::Label && field->isEditable())) {
            int chars = intProp(n.props, "width-chars", 20);
            s = Size{8.0 * chars + 12, 24};
        } else {
            std::size_t lines = 1;
            std::size_t longest = 0;
            std::istringstream text(field->stringValue());
            std::string line;
            for (lines = 0; std::getline(text, line); ++lines) {
                longest = std::max(longest, characterCount(line));
            }
            lines = std::max<std::size_t>(lines, 1);
            s = Size{7.0 * static_cast<double>(longest) + 4, 17.0 * static_cast<double>(lines)};
        }
    } else if (n.gtkClass.empty() || kindOfGtkClass(n.gtkClass) != Kind::Container) {
        s = Size{100, 24};  // a custom view without children
    }
    double border = 2.0 * intProp(n.props, "border-width", 0);
    s.width += border;
    s.height += border;
    if (int w = intProp(n.props, "width-request", -1); w > 0) {
        s.width = w;
    }
    if (int h = intProp(n.props, "height-request", -1); h > 0) {
        s.height = h;
    }
    return s;
}

void place(LayoutNode& n, const Rect& frame);

// Places children inside an area of the given size, y upward; GTK's y runs downward, so
// the first child of a vertical arrangement goes to the top.
void arrange(Arrangement arrangement, const std::vector<LayoutNode*>& children, Size area,
             int border, int spacing, int rowSpacing, int columnSpacing) {
    double innerW = std::max(0.0, area.width - 2.0 * border);
    double innerH = std::max(0.0, area.height - 2.0 * border);
    switch (arrangement) {
        case Arrangement::Fill:
            if (!children.empty()) {
                place(*children.front(), makeRect(border, border, innerW, innerH));
            }
            break;
        case Arrangement::Stack:
            for (auto* c : children) {
                place(*c, makeRect(border, border, innerW, innerH));
            }
            break;
        case Arrangement::Vertical: {
            double top = area.height - border;
            for (auto* c : children) {
                double h = preferredSize(*c).height;
                place(*c, makeRect(border, top - h, innerW, h));
                top -= h + spacing;
            }
            break;
        }
        case Arrangement::Horizontal: {
            double x = border;
            for (auto* c : children) {
                double w = preferredSize(*c).width;
                place(*c, makeRect(x, border, w, innerH));
                x += w + spacing;
            }
            break;
        }
        case Arrangement::Fixed:
            for (auto* c : children) {
                Size p = preferredSize(*c);
                double x = intProp(c->packing, "x", 0);
                double y = intProp(c->packing, "y", 0);
                place(*c, makeRect(x, area.height - y - p.height, p.width, p.height));
            }
            break;
        case Arrangement::Grid: {
            std::map<int, double> rowHeight;
            int columns = 1;
            for (auto* c : children) {
                int top = intProp(c->packing, "top-attach", 0);
                int left = intProp(c->packing, "left-attach", 0);
                int width = std::max(1, intProp(c->packing, "width", 1));
                rowHeight[top] = std::max(rowHeight[top], preferredSize(*c).height);
                columns = std::max(columns, left + width);
            }
            double columnWidth =
                std::max(0.0, (innerW - columnSpacing * (columns - 1.0)) / columns);
            std::map<int, double> rowTop;
            double y = area.height - border;
            for (const auto& [row, h] : rowHeight) {
                rowTop[row] = y;
                y -= h + rowSpacing;
            }
            for (auto* c : children) {
                int top = intProp(c->packing, "top-attach", 0);
                int left = intProp(c->packing, "left-attach", 0);
                int width = std::max(1, intProp(c->packing, "width", 1));
                double h = rowHeight[top];
                double x = border + left * (columnWidth + columnSpacing);
                double w = width * columnWidth + (width - 1) * columnSpacing;
                place(*c, makeRect(x, rowTop[top] - h, w, h));
            }
            break;
        }
    }
}

void place(LayoutNode& n, const Rect& frame) {
    n.view->setFrame(frame);
    arrange(arrangementOf(n), n.children, frame.size, intProp(n.props, "border-width", 0),
            intProp(n.props, "spacing", 0), intProp(n.props, "row-spacing", 0),
            intProp(n.props, "column-spacing", 0));
}

// ------------------------------------------------------------------ the builder

using Translate = std::function<std::string(const std::string&)>;

class Builder {
public:
    Builder(std::string source, Object& owner, Translate translate)
        : source_(std::move(source)), owner_(owner), translate_(std::move(translate)) {}

    InterfaceFileResult run(const XmlNode& interface);

private:
    struct Signal {
        Id object;
        std::string name;
        std::string handler;
        std::string targetId;
        int line = 0;
    };
    struct SubmenuReference {
        std::shared_ptr<MenuItem> item;
        std::string menuId;
        int line = 0;
    };
    struct WindowLayout {
        WindowPtr window;
        Properties props;
        std::vector<LayoutNode*> children;
    };

    Id build(const XmlNode& element, const XmlNode* packing);
    Id instantiate(const XmlNode& element, const std::string& cls, const Properties& props);
    void configure(const Id& object, const std::string& cls, const Properties& props);
    void attach(const Id& parent, const Id& child, const XmlNode& childElement);
    void resolveSubmenus();
    void connectSignals();
    void layOutWindows();
    std::string text(const Property& p) const {
        return p.translatable && translate_ ? translate_(p.value) : p.value;
    }
    void warn(int line, const std::string& message) const {
        log("Interface file '" + source_ + "', line " + std::to_string(line) + ": " + message);
    }
    LayoutNode* layoutOf(const Object* object) {
        auto it = layoutOf_.find(object);
        return it == layoutOf_.end() ? nullptr : it->second;
    }

    std::string source_;
    Object& owner_;
    Translate translate_;
    std::vector<std::pair<std::string, Id>> named_;  // in the order of the file
    std::map<std::string, Id> byId_;
    std::vector<Id> built_;
    std::vector<Id> topLevel_;
    std::vector<Signal> signals_;
    std::vector<SubmenuReference> submenuReferences_;
    std::vector<std::unique_ptr<LayoutNode>> layoutNodes_;
    std::unordered_map<const Object*, LayoutNode*> layoutOf_;
    std::vector<WindowLayout> windows_;
    std::vector<WindowPtr> shownAtLoad_;
};

InterfaceFileResult Builder::run(const XmlNode& interface) {
    for (const auto& child : interface.children) {
        if (child->name == "object") {
            if (Id object = build(*child, nullptr)) {
                topLevel_.push_back(object);
            }
        }
    }
    resolveSubmenus();
    layOutWindows();

    // The owner learns of its outlets only now that the whole file has been read.
    if (auto* owner = dynamic_cast<InterfaceOwner*>(&owner_)) {
        for (const auto& [id, object] : named_) {
            owner->setOutlet(id, object);
        }
    }
    connectSignals();

    static const Sel awake = sel("awakeFromNib");
    for (const auto& object : built_) {
        if (object->respondsToSelector(awake)) {
            object->send(awake);
        }
    }
    if (auto* owner = dynamic_cast<InterfaceOwner*>(&owner_)) {
        owner->awakeFromInterface();
    }
    for (const auto& window : shownAtLoad_) {
        window->orderFront();
    }

    InterfaceFileResult result;
    result.loaded = true;
    result.objects = byId_;
    result.topLevelObjects = topLevel_;
    return result;
}

Id Builder::build(const XmlNode& element, const XmlNode* packing) {
    const std::string cls = element.attribute("class");
    const std::string id = trimmed(element.attribute("id"));
    Properties props = propertiesOf(element);

    Id object = instantiate(element, cls, props);
    if (!object) {
        return nullptr;
    }
    built_.push_back(object);
    if (!id.empty()) {
        if (byId_.count(id)) {
            warn(element.line, "the id '" + id + "' is used twice; the later object keeps none");
        } else {
            byId_[id] = object;
            named_.emplace_back(id, object);
        }
    }
    configure(object, cls, props);

    if (auto view = std::dynamic_pointer_cast<View>(object)) {
        auto node = std::make_unique<LayoutNode>();
        node->view = view;
        node->gtkClass = cls;
        node->props = props;
        if (packing) {
            node->packing = propertiesOf(*packing);
        }
        layoutOf_[view.get()] = node.get();
        layoutNodes_.push_back(std::move(node));
    }
    if (auto window = std::dynamic_pointer_cast<Window>(object)) {
        windows_.push_back(WindowLayout{window, props, {}});
    }

    for (const auto& child : element.children) {
        if (child->name == "signal") {
            signals_.push_back(Signal{object, child->attribute("name"),
                                      trimmed(child->attribute("handler")),
                                      trimmed(child->attribute("object")), child->line});
        } else if (child->name == "child") {
            const XmlNode* inner = firstChildNamed(*child, "object");
            if (!inner) {
                continue;  // a placeholder
            }
            if (Id sub = build(*inner, firstChildNamed(*child, "packing"))) {
                attach(object, sub, *child);
            }
        }
    }
    return object;
}

Id Builder::instantiate(const XmlNode& element, const std::string& cls, const Properties& props) {
    // A custom class named in the widget's name ("class:X") takes the place of the GTK class.
    std::string custom;
    if (auto it = props.find("name"); it != props.end()) {
        std::istringstream tokens(it->second.value);
        std::string token;
        while (tokens >> token) {
            if (token.rfind("class:", 0) == 0) {
                custom = token.substr(6);
            }
        }
    }
    auto makeCustom = [&](const std::string& name) -> Id {
        auto f = factories().find(name);
        if (f == factories().end() || !f->second) {
            return nullptr;
        }
        Id made = f->second();
        if (!made) {
            warn(element.line, "the factory of class '" + name + "' made nothing");
        }
        return made;
    };
    if (!custom.empty()) {
        if (Id made = makeCustom(custom)) {
            return made;
        }
        warn(element.line, "no factory for class '" + custom + "'; using " + cls);
    }

    auto boolProp = [&](const char* key, bool fallback) {
        auto it = props.find(key);
        return it == props.end() ? fallback : parseBool(it->second.value).value_or(fallback);
    };
    switch (kindOfGtkClass(cls)) {
        case Kind::Menu:
            return Menu::create();
        case Kind::MenuItem:
            return MenuItem::create("");
        case Kind::Separator:
            return MenuItem::separatorItem();
        case Kind::Window: {
            unsigned style = 0;
            if (boolProp("decorated", true)) {
                style |= TitledWindowMask;
            }
            if (boolProp("deletable", true)) {
                style |= ClosableWindowMask;
            }
            if (boolProp("resizable", true)) {
                style |= ResizableWindowMask;
            }
            return Panel::create(Rect{}, style);
        }
        case Kind::Entry:
            return make<TextField>();
        case Kind::Label: {
            auto label = make<TextField>();
            label->setEditable(false);
            return label;
        }
        case Kind::Button:
            return make<Button>();
        case Kind::Container:
            return make<View>();
        case Kind::TabView:
            return make<TabView>();
        case Kind::Unknown:
            break;
    }
    if (Id made = makeCustom(cls)) {
        return made;
    }
    if (Class::named(cls)) {
        warn(element.line, "no factory for class '" + cls + "'; object skipped");
    } else {
        warn(element.line, "unknown class '" + cls + "'; object skipped");
    }
    return nullptr;
}

void Builder::configure(const Id& object, const std::string& cls, const Properties& props) {
    auto find = [&](const char* key) -> const Property* {
        auto it = props.find(key);
        return it == props.end() ? nullptr : &it->second;
    };
    auto flag = [&](const char* key) -> std::optional<bool> {
        const Property* p = find(key);
        if (!p) {
            return std::nullopt;
        }
        auto b = parseBool(p->value);
        if (!b) {
            warn(p->line, "'" + p->value + "' is not a boolean for '" + key + "'");
        }
        return b;
    };
    auto label = [&](const char* key) -> std::optional<std::string> {
        const Property* p = find(key);
        if (!p) {
            return std::nullopt;
        }
        std::string t = text(*p);
        return flag("use-underline").value_or(false) ? withoutMnemonic(t) : t;
    };

    std::optional<int> tag;
    if (const Property* name = find("name")) {
        std::istringstream tokens(name->value);
        std::string token;
        while (tokens >> token) {
            if (token.rfind("tag:", 0) == 0) {
                tag = parseInt(token.substr(4));
                if (!tag) {
                    warn(name->line, "'" + token + "' is not a tag");
                }
            }
        }
    }

    if (auto window = std::dynamic_pointer_cast<Window>(object)) {
        if (auto t = label("title")) {
            window->setTitle(*t);
        }
        if (flag("visible").value_or(false)) {
            shownAtLoad_.push_back(window);
        }
        return;
    }
    if (auto menu = std::dynamic_pointer_cast<Menu>(object)) {
        if (auto t = label("title")) {
            menu->setTitle(*t);
        } else if (auto tt = label("tearoff-title")) {
            menu->setTitle(*tt);
        }
        return;
    }
    if (auto item = std::dynamic_pointer_cast<MenuItem>(object)) {
        if (auto t = label("label")) {
            item->setTitle(*t);
        }
        if (auto enabled = flag("sensitive")) {
            item->setEnabled(*enabled);
        }
        if (auto visible = flag("visible")) {
            item->setHidden(!*visible);
        }
        if (tag) {
            item->setTag(*tag);
        }
        if (const Property* submenu = find("submenu")) {
            submenuReferences_.push_back(
                SubmenuReference{item, trimmed(submenu->value), submenu->line});
        }
        return;
    }
    auto view = std::dynamic_pointer_cast<View>(object);
    if (!view) {
        return;
    }
    if (tag) {
        view->setTag(*tag);
    }
    // GTK hides widgets unless told otherwise; here a view shows unless the file hides it,
    // so that hand-written files need not repeat "visible" everywhere.
    if (auto visible = flag("visible")) {
        view->setHidden(!*visible);
    }
    if (auto control = std::dynamic_pointer_cast<Control>(object)) {
        if (auto enabled = flag("sensitive")) {
            control->setEnabled(*enabled);
        }
    }
    if (auto button = std::dynamic_pointer_cast<Button>(object)) {
        if (auto t = label("label")) {
            button->setTitle(*t);
        }
        if (auto active = flag("active")) {
            button->setState(*active ? 1 : 0);
        }
    } else if (auto field = std::dynamic_pointer_cast<TextField>(object)) {
        if (kindOfGtkClass(cls) == Kind::Label) {
            if (auto t = label("label")) {
                field->setStringValue(*t);
            }
        } else {
            if (const Property* t = find("text")) {
                field->setStringValue(text(*t));
            }
            if (auto editable = flag("editable")) {
                field->setEditable(*editable);
            }
        }
    }
}

void Builder::attach(const Id& parent, const Id& child, const XmlNode& childElement) {
    if (auto item = std::dynamic_pointer_cast<MenuItem>(parent)) {
        if (auto menu = std::dynamic_pointer_cast<Menu>(child)) {
            if (menu->title().empty()) {
                menu->setTitle(item->title());
            }
            item->setSubmenu(menu);
            return;
        }
    } else if (auto menu = std::dynamic_pointer_cast<Menu>(parent)) {
        if (auto childItem = std::dynamic_pointer_cast<MenuItem>(child)) {
            menu->addItem(childItem);
            return;
        }
    } else if (auto window = std::dynamic_pointer_cast<Window>(parent)) {
        if (auto view = std::dynamic_pointer_cast<View>(child)) {
            window->contentView()->addSubview(view);
            auto it = std::find_if(windows_.begin(), windows_.end(),
                                   [&](const WindowLayout& w) { return w.window == window; });
            if (it != windows_.end()) {
                if (LayoutNode* node = layoutOf(view.get())) {
                    it->children.push_back(node);
                }
            }
            return;
        }
    } else if (auto tabs = std::dynamic_pointer_cast<TabView>(parent)) {
        // A notebook's children alternate: a page, then (type="tab") the label of that page.
        if (childElement.attribute("type") == "tab") {
            if (auto label = std::dynamic_pointer_cast<TextField>(child)) {
                tabs->setLabelAtIndex(tabs->numberOfTabViewItems() - 1, label->stringValue());
                return;
            }
        } else if (auto page = std::dynamic_pointer_cast<View>(child)) {
            tabs->addTabViewItem("", page);
            LayoutNode* parentNode = layoutOf(tabs.get());
            LayoutNode* childNode = layoutOf(page.get());
            if (parentNode && childNode) {
                parentNode->children.push_back(childNode);
            }
            return;
        }
    } else if (auto view = std::dynamic_pointer_cast<View>(parent)) {
        if (auto childView = std::dynamic_pointer_cast<View>(child)) {
            view->addSubview(childView);
            LayoutNode* parentNode = layoutOf(view.get());
            LayoutNode* childNode = layoutOf(childView.get());
            if (parentNode && childNode) {
                parentNode->children.push_back(childNode);
            }
            return;
        }
    }
    warn(childElement.line, "cannot put " + child->getClass()->name() + " into " +
                                parent->getClass()->name() + "; left out");
}

void Builder::resolveSubmenus() {
    std::set<const Menu*> used;
    for (const auto& item : built_) {
        if (auto i = std::dynamic_pointer_cast<MenuItem>(item); i && i->submenu()) {
            used.insert(i->submenu().get());
        }
    }
    for (const auto& ref : submenuReferences_) {
        auto it = byId_.find(ref.menuId);
        auto menu = it == byId_.end() ? nullptr : std::dynamic_pointer_cast<Menu>(it->second);
        if (!menu) {
            warn(ref.line, "no menu with the id '" + ref.menuId + "' for the submenu");
            continue;
        }
        // A menu that is already somebody's submenu, or that holds this item somewhere
        // above it, would make the menu tree a loop.
        bool loop = false;
        for (auto m = ref.item->menu(); m && !loop; m = m->supermenu()) {
            loop = m == menu;
        }
        if (loop || used.count(menu.get())) {
            warn(ref.line, "the menu '" + ref.menuId + "' cannot be this item's submenu");
            continue;
        }
        used.insert(menu.get());
        if (menu->title().empty()) {
            menu->setTitle(ref.item->title());
        }
        ref.item->setSubmenu(menu);
    }
}

void Builder::connectSignals() {
    Id owner = owner_.weak_from_this().lock();
    for (const auto& s : signals_) {
        if (s.handler.empty()) {
            warn(s.line, "signal '" + s.name + "' has no handler");
            continue;
        }
        std::string handler = s.handler;
        bool toChain = handler.rfind("first:", 0) == 0;
        if (toChain) {
            handler = handler.substr(6);
        }
        Id target;
        if (!toChain) {
            if (!s.targetId.empty()) {
                auto it = byId_.find(s.targetId);
                target = it == byId_.end() ? nullptr : it->second;
            } else {
                target = owner;
            }
            if (!target) {
                warn(s.line, "handler '" + s.handler + "' has no target" +
                                 (s.targetId.empty() ? "" : " ('" + s.targetId + "' is unknown)"));
                continue;
            }
        }
        if (handler.empty()) {
            warn(s.line, "signal '" + s.name + "' has no handler");
            continue;
        }
        Sel action = sel(handler);
        if (auto window = std::dynamic_pointer_cast<Window>(s.object)) {
            if (s.name == "delete-event" && target) {
                window->setDelegate(target);
                continue;
            }
        } else if (auto item = std::dynamic_pointer_cast<MenuItem>(s.object)) {
            if (s.name == "activate") {
                item->setAction(action);
                item->setTarget(target);
                continue;
            }
        } else if (auto control = std::dynamic_pointer_cast<Control>(s.object)) {
            if (s.name == "clicked" || s.name == "activate" || s.name == "toggled" ||
                s.name == "changed" || s.name == "value-changed") {
                control->setAction(action);
                control->setTarget(target);
                continue;
            }
        }
        warn(s.line,
             "signal '" + s.name + "' of " + s.object->getClass()->name() + " is not connected");
    }
}

void Builder::layOutWindows() {
    for (auto& w : windows_) {
        Size preferred =
            arrangedSize(w.children.size() == 1 ? Arrangement::Fill : Arrangement::Vertical,
                         w.children, 0, 0, 0);
        int border = intProp(w.props, "border-width", 0);
        Size size{intProp(w.props, "default-width", -1) > 0
                      ? intProp(w.props, "default-width", -1)
                      : std::max(preferred.width + 2.0 * border, 100.0),
                  intProp(w.props, "default-height", -1) > 0
                      ? intProp(w.props, "default-height", -1)
                      : std::max(preferred.height + 2.0 * border, 40.0)};
        w.window->setFrame(Rect{w.window->frame().origin, size});
        arrange(w.children.size() == 1 ? Arrangement::Fill : Arrangement::Vertical, w.children,
                size, border, 0, 0, 0);
        // Files carry no position; a panel starts in the middle of the screen until the
        // program places it.
        if (hasBackend()) {
            w.window->center();
        }
    }
}

std::optional<std::string> readFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot be opened";
        return std::nullopt;
    }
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
    if (size > 0 && !in.read(text.data(), size)) {
        error = "cannot be read";
        return std::nullopt;
    }
    return text;
}

InterfaceFileResult load(const std::string& path, Object& owner, Translate translate) {
    InterfaceFileResult result;
    std::string error;
    std::optional<std::string> text = readFile(path, error);
    std::unique_ptr<XmlNode> root;
    if (text) {
        root = parseXml(*text, error);
    }
    if (!root) {
        result.error = error;
        log("Could not load interface file '" + path + "': " + error);
        return result;
    }
    Builder builder(path, owner, std::move(translate));
    return builder.run(*root);
}

}  // namespace

InterfaceFileResult loadInterfaceFile(const std::string& name, Object& owner,
                                      const Bundle& bundle) {
    auto path = bundle.pathForResource(name, "ui");
    if (!path) {
        InterfaceFileResult result;
        result.error = "no interface file '" + name + ".ui' in " + bundle.bundlePath();
        log("Could not load interface file '" + name + "': " + result.error);
        return result;
    }
    return load(*path, owner,
                [&bundle](const std::string& key) { return bundle.localizedString(key); });
}

InterfaceFileResult loadInterfaceFileAtPath(const std::string& path, Object& owner) {
    return load(path, owner, nullptr);
}

void registerInterfaceClass(const std::string& className, std::function<Id()> factory) {
    if (factory) {
        factories()[className] = std::move(factory);
    } else {
        factories().erase(className);
    }
}

}  // namespace tk
