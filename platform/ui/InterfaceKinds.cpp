/*
 * Holds the table that maps GTK class names to the functions that make, configure, arrange and
 * measure the matching toolkit objects, together with the typed access to an element's properties
 * that those functions use. The builder looks up a row with interfaceKind(), or picks one by
 * runtime type with interfaceKindForObject(), then calls its functions in turn. Configure
 * functions cast the object first and do nothing if the type does not fit, because a custom class
 * may stand in for the expected one. The table is a single shared map, filled on first use and
 * open to later registrations.
 */
#include "platform/ui/InterfaceKinds.h"

#include <algorithm>
#include <map>
#include <sstream>

#include "platform/ui/Button.h"
#include "platform/ui/ContainerView.h"
#include "platform/ui/InterfaceTableKinds.h"
#include "platform/ui/InterfaceXml.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

namespace tk::uifile {

// ------------------------------------------------------------------ the element

InterfaceElement::InterfaceElement(const XmlNode& node, std::string gtkClass, Properties props,
                                   BuildContext& context)
    : node_(node), gtkClass_(std::move(gtkClass)), props_(std::move(props)), context_(context) {}

int InterfaceElement::line() const {
    return node_.line;
}

// The pointer leads into this element's own properties, so it must not be kept beyond the element.
const Property* InterfaceElement::find(const std::string& key) const {
    auto it = props_.find(key);
    return it == props_.end() ? nullptr : &it->second;
}

// Keeps "not given" apart from false, so that configure functions change only what the file
// mentions. A value that cannot be parsed is logged and then counts as not given.
std::optional<bool> InterfaceElement::flag(const std::string& key) const {
    const Property* p = find(key);
    if (!p) {
        return std::nullopt;
    }
    auto b = parseBool(p->value);
    if (!b) {
        warn(p->line, "'" + p->value + "' is not a boolean for '" + key + "'");
    }
    return b;
}

// Unlike flag(), this takes the fallback for a malformed value without logging it.
bool InterfaceElement::boolean(const std::string& key, bool fallback) const {
    const Property* p = find(key);
    return p ? parseBool(p->value).value_or(fallback) : fallback;
}

std::string InterfaceElement::text(const Property& p) const {
    return p.translatable ? context_.translated(p.value) : p.value;
}

// The text is translated before the mnemonic is removed, so the lookup uses the key exactly as the
// file spells it and a translation may mark a different letter. With use-underline set, "_Open"
// becomes "Open"; without it the underscore stays.
std::optional<std::string> InterfaceElement::label(const std::string& key) const {
    const Property* p = find(key);
    if (!p) {
        return std::nullopt;
    }
    std::string t = text(*p);
    return flag("use-underline").value_or(false) ? withoutMnemonic(t) : t;
}

void InterfaceElement::readTag() {
    const Property* name = find("name");
    if (!name) {
        return;
    }
    // The last token decides, even if it is malformed: "tag:3 tag:x" logs a warning and leaves the
    // element without a tag.
    for (const std::string& value : nameTokens(name->value, "tag:")) {
        tag_ = parseInt(value);
        if (!tag_) {
            warn(name->line, "'tag:" + value + "' is not a tag");
        }
    }
}

// ------------------------------------------------------------------ sizes

Arrangement stackedOrFilled(const Properties&, std::size_t childCount) {
    // A single child gets the whole area. No child or several give a vertical stack.
    return childCount == 1 ? Arrangement::Fill : Arrangement::Vertical;
}

// The default of 20 characters gives 8 * 20 + 12 = 172 by 24.
Size entryNaturalSize(const Properties& props) {
    int chars = intProp(props, "width-chars", 20);
    return Size{8.0 * chars + 12, 24};
}

// Width follows the longest line and height the number of lines. "ab\nabcd" gives 7 * 4 + 4 = 32
// by 2 * 17 = 34. An empty text still counts as one line and gives 4 by 17.
Size labelNaturalSize(const std::string& text) {
    std::size_t lines = 1;
    std::size_t longest = 0;
    std::istringstream in(text);
    std::string line;
    for (lines = 0; std::getline(in, line); ++lines) {
        // Counts characters rather than taking the string's size, which would measure bytes.
        longest = std::max(longest, characterCount(line));
    }
    lines = std::max<std::size_t>(lines, 1);
    return Size{7.0 * static_cast<double>(longest) + 4, 17.0 * static_cast<double>(lines)};
}

// Rough natural sizes: enough for a sensible headless layout and a first GTK placement.
Size generalNaturalSize(const View& view, const Properties& props) {
    if (auto* button = dynamic_cast<const Button*>(&view)) {
        // The minimum of 80 holds for titles of up to 7 characters; one of 10 gives 8 * 10 + 24 =
        // 104.
        return Size{std::max(80.0, 8.0 * static_cast<double>(characterCount(button->title())) + 24),
                    28};
    }
    if (auto* field = dynamic_cast<const TextField*>(&view)) {
        // A field that cannot be edited is measured as a label by its text, and an editable one by
        // width-chars, whatever it contains.
        return field->isEditable() ? entryNaturalSize(props)
                                   : labelNaturalSize(field->stringValue());
    }
    return Size{100, 24};  // a custom view without children
}

namespace {

// ------------------------------------------------------------------ configuration

// A button's or a text field's own properties; labels show "label", entries "text".
void configureControlText(const Id& object, InterfaceElement& e, bool isLabel) {
    if (auto button = std::dynamic_pointer_cast<Button>(object)) {
        if (auto t = e.label("label")) {
            button->setTitle(*t);
        }
        if (auto active = e.flag("active")) {
            button->setState(*active ? 1 : 0);
        }
    } else if (auto field = std::dynamic_pointer_cast<TextField>(object)) {
        if (isLabel) {
            // On this path "editable" is not read, so a label stays as makeLabel() set it up.
            if (auto t = e.label("label")) {
                field->setStringValue(*t);
            }
        } else {
            if (const Property* t = e.find("text")) {
                field->setStringValue(e.text(*t));
            }
            if (auto editable = e.flag("editable")) {
                field->setEditable(*editable);
            }
        }
    }
}

void configureViewCommon(const Id& object, InterfaceElement& e) {
    auto view = std::dynamic_pointer_cast<View>(object);
    if (!view) {
        return;
    }
    if (e.tag()) {
        view->setTag(*e.tag());
    }
    // GTK hides widgets unless told otherwise; here a view shows unless the file hides it,
    // so that hand-written files need not repeat "visible" everywhere.
    if (auto visible = e.flag("visible")) {
        view->setHidden(!*visible);
    }
    // Only controls can be enabled or disabled; "sensitive" on a plain view has no effect.
    if (auto control = std::dynamic_pointer_cast<Control>(object)) {
        if (auto enabled = e.flag("sensitive")) {
            control->setEnabled(*enabled);
        }
    }
}

void configureLabel(const Id& object, InterfaceElement& e) {
    if (!std::dynamic_pointer_cast<View>(object)) {
        return;
    }
    configureViewCommon(object, e);
    configureControlText(object, e, true);
}

void configureWindow(const Id& object, InterfaceElement& e) {
    auto window = std::dynamic_pointer_cast<Window>(object);
    if (!window) {
        return;
    }
    if (auto t = e.label("title")) {
        window->setTitle(*t);
    }
    // Windows, unlike views, stay off screen unless the file asks for them. The request goes to
    // the context, which shows the window once loading is finished.
    if (e.flag("visible").value_or(false)) {
        e.context().showAtLoad(window);
    }
}

void configureMenu(const Id& object, InterfaceElement& e) {
    auto menu = std::dynamic_pointer_cast<Menu>(object);
    if (!menu) {
        return;
    }
    // "tearoff-title" counts only when "title" is absent.
    if (auto t = e.label("title")) {
        menu->setTitle(*t);
    } else if (auto tt = e.label("tearoff-title")) {
        menu->setTitle(*tt);
    }
}

void configureMenuItem(const Id& object, InterfaceElement& e) {
    auto item = std::dynamic_pointer_cast<MenuItem>(object);
    if (!item) {
        return;
    }
    if (auto t = e.label("label")) {
        item->setTitle(*t);
    }
    if (auto enabled = e.flag("sensitive")) {
        item->setEnabled(*enabled);
    }
    if (auto visible = e.flag("visible")) {
        item->setHidden(!*visible);
    }
    if (e.tag()) {
        item->setTag(*e.tag());
    }
    // Only the id is passed on, since the menu it names may not have been built yet. The builder
    // resolves it after reading the whole file.
    if (const Property* submenu = e.find("submenu")) {
        e.context().referToSubmenu(item, trimmed(submenu->value), submenu->line);
    }
}

// ------------------------------------------------------------------ making

Id makeWindow(const InterfaceElement& e) {
    unsigned style = 0;
    if (e.boolean("decorated", true)) {
        style |= TitledWindowMask;
    }
    if (e.boolean("deletable", true)) {
        style |= ClosableWindowMask;
    }
    if (e.boolean("resizable", true)) {
        style |= ResizableWindowMask;
    }
    return Panel::create(Rect{}, style);
}

// A label is a text field that cannot be edited, which is also how generalNaturalSize() tells the
// two apart.
Id makeLabel(const InterfaceElement&) {
    auto label = make<TextField>();
    label->setEditable(false);
    return label;
}

// GTK's boxes are horizontal unless told otherwise; GtkBuilder takes "vertical",
// "GTK_ORIENTATION_VERTICAL" and "gtk-orientation-vertical" alike.
bool isVertical(const Properties& props) {
    auto it = props.find("orientation");
    // The value is trimmed, lowered and passed through propertyKey() so that the different
    // spellings compare equal. Anything unrecognised counts as horizontal.
    std::string o = it == props.end() ? "" : propertyKey(lowered(trimmed(it->second.value)));
    return o == "vertical" || o == "gtk-orientation-vertical";
}

Arrangement boxArrangement(const Properties& props, std::size_t) {
    return isVertical(props) ? Arrangement::Vertical : Arrangement::Horizontal;
}

Arrangement gridArrangement(const Properties&, std::size_t) {
    return Arrangement::Grid;
}

Arrangement fixedArrangement(const Properties&, std::size_t) {
    return Arrangement::Fixed;
}

// A container without children takes no room, unless a custom class made in its place is
// a control.
Size containerNaturalSize(const View& view, const Properties& props) {
    if (dynamic_cast<const Button*>(&view) || dynamic_cast<const TextField*>(&view)) {
        return generalNaturalSize(view, props);
    }
    return Size{};
}

InterfaceKind menuKind() {
    return {[](const InterfaceElement&) -> Id { return Menu::create(); }, configureMenu};
}

InterfaceKind menuItemKind() {
    // The title starts empty, and configureMenuItem() fills it from "label" if there is one.
    return {[](const InterfaceElement&) -> Id { return MenuItem::create(""); }, configureMenuItem};
}

InterfaceKind windowKind() {
    return {makeWindow, configureWindow};
}

InterfaceKind entryKind() {
    InterfaceKind k{[](const InterfaceElement&) -> Id { return make<TextField>(); }, configureView};
    // Measures a text field as an entry even if it has been made read-only. generalNaturalSize()
    // would size such a field by its text, as it does a label. The cast is needed because a custom
    // class may have made some other view.
    k.naturalSize = [](const View& view, const Properties& props) {
        return dynamic_cast<const TextField*>(&view) ? entryNaturalSize(props)
                                                     : generalNaturalSize(view, props);
    };
    return k;
}

InterfaceKind labelKind() {
    InterfaceKind k{makeLabel, configureLabel};
    // Goes by the text whether or not the field is editable, the reverse of what entryKind() does.
    k.naturalSize = [](const View& view, const Properties& props) {
        auto* field = dynamic_cast<const TextField*>(&view);
        return field ? labelNaturalSize(field->stringValue()) : generalNaturalSize(view, props);
    };
    return k;
}

InterfaceKind buttonKind() {
    return {[](const InterfaceElement&) -> Id { return make<Button>(); }, configureView};
}

// A container remembers what it is, so that a backend with a layout of its own can make the
// real thing (ContainerView.h).
void configureContainer(const Id& object, InterfaceElement& e, ContainerView::Kind kind) {
    configureView(object, e);
    auto container = std::dynamic_pointer_cast<ContainerView>(object);
    if (!container) {
        return;
    }
    container->setKind(kind);
    // Set for each kind, not just for boxes; without the property it is horizontal.
    container->setOrientation(isVertical(e.properties()) ? ContainerView::Orientation::Vertical
                                                         : ContainerView::Orientation::Horizontal);
    container->setSpacing(e.integer("spacing", 0));
    // A grid's rows made equal keep the rows of grids side by side in line.
    container->setHomogeneous(e.boolean("homogeneous", false) ||
                              e.boolean("row-homogeneous", false));
    container->setBorderWidth(e.integer("border-width", 0));
    container->setRowSpacing(e.integer("row-spacing", 0));
    container->setColumnSpacing(e.integer("column-spacing", 0));
    // A scroller is shown unless its policy contains "never" in any letter case, so a missing
    // property means shown.
    auto shows = [&](const char* key) {
        const Property* p = e.find(key);
        return !p || lowered(trimmed(p->value)).find("never") == std::string::npos;
    };
    container->setHasScrollers(shows("hscrollbar-policy"), shows("vscrollbar-policy"));
}

// Every container kind shares the same factory and configure code and differs in the kind captured
// here and in the arrangement. The natural size counts only for a container without children.
InterfaceKind containerKind(ContainerView::Kind kind,
                            std::function<Arrangement(const Properties&, std::size_t)> arrange) {
    InterfaceKind k{
        [](const InterfaceElement&) -> Id { return make<ContainerView>(); },
        [kind](const Id& object, InterfaceElement& e) { configureContainer(object, e, kind); }};
    k.arrangement = std::move(arrange);
    k.naturalSize = containerNaturalSize;
    return k;
}

// Lets the extra rows be added within the initialiser of the static in kinds(). They go straight
// into the given map, because calling kinds() at that point would enter its own unfinished
// initialisation.
std::map<std::string, InterfaceKind>* withTableKinds(std::map<std::string, InterfaceKind>* table) {
    addTableKinds(*table);
    return table;
}

// The kinds the toolkit knows, one row per GTK class.
std::map<std::string, InterfaceKind>& kinds() {
    // Like the factory map, allocated once and never freed, so rows stay available while other
    // statics are being destroyed.
    static auto* table = withTableKinds(new std::map<std::string, InterfaceKind>{
        {"GtkMenu", menuKind()},
        {"GtkMenuItem", menuItemKind()},
        {"GtkImageMenuItem", menuItemKind()},
        {"GtkCheckMenuItem", menuItemKind()},
        {"GtkRadioMenuItem", menuItemKind()},
        {"GtkSeparatorMenuItem",
         {[](const InterfaceElement&) -> Id { return MenuItem::separatorItem(); },
          configureMenuItem}},
        {"GtkWindow", windowKind()},
        {"GtkDialog", windowKind()},
        {"GtkEntry", entryKind()},
        {"GtkSearchEntry", entryKind()},
        {"GtkLabel", labelKind()},
        {"GtkButton", buttonKind()},
        {"GtkToggleButton", buttonKind()},
        {"GtkLinkButton", buttonKind()},
        {"GtkBox", containerKind(ContainerView::Kind::Box, boxArrangement)},
        {"GtkButtonBox", containerKind(ContainerView::Kind::Box, boxArrangement)},
        {"GtkGrid", containerKind(ContainerView::Kind::Grid, gridArrangement)},
        {"GtkFixed", containerKind(ContainerView::Kind::Fixed, fixedArrangement)},
        {"GtkPaned", containerKind(ContainerView::Kind::Paned, boxArrangement)},
        {"GtkFrame", containerKind(ContainerView::Kind::Frame, stackedOrFilled)},
        {"GtkScrolledWindow", containerKind(ContainerView::Kind::Scrolled, stackedOrFilled)},
        {"GtkViewport", containerKind(ContainerView::Kind::Frame, stackedOrFilled)},
    });
    // A static initialiser runs once, so these rows are added on the first call only. Later calls
    // cannot overwrite what registerInterfaceKind() has put in their place.
    static bool toggles = (addToggleKinds(*table), addTabKinds(*table), true);
    (void)toggles;
    return *table;
}

}  // namespace

// The default configuration for views that are not labels: common properties first, then the title
// or text of a button or field. Objects that are not views are left alone.
void configureView(const Id& object, InterfaceElement& e) {
    if (!std::dynamic_pointer_cast<View>(object)) {
        return;
    }
    configureViewCommon(object, e);
    configureControlText(object, e, false);
}

// Gathers one child's placement from two sources: packing comes from the parent's child element,
// own from the widget itself. Alignment, expansion by direction and margins are the widget's own;
// everything else is packing.
ContainerView::Packing containerPacking(const Properties& packing, const Properties& own) {
    // A missing or malformed value silently takes the fallback.
    auto flag = [](const Properties& props, const char* key, bool fallback) {
        auto it = props.find(key);
        return it == props.end() ? fallback : parseBool(it->second.value).value_or(fallback);
    };
    auto align = [&](const char* key) {
        auto it = own.find(key);
        // GtkBuilder takes "end", "GTK_ALIGN_END" and "gtk-align-end" alike.
        std::string a = propertyKey(it == own.end() ? "" : lowered(trimmed(it->second.value)));
        // Removes the 10 characters of the prefix, so "gtk-align-end" and "end" meet in the
        // comparisons below. A missing or unknown value means Fill.
        if (a.rfind("gtk-align-", 0) == 0) {
            a = a.substr(10);
        }
        if (a == "start") {
            return ContainerView::Align::Start;
        }
        if (a == "end") {
            return ContainerView::Align::End;
        }
        if (a == "center") {
            return ContainerView::Align::Center;
        }
        return ContainerView::Align::Fill;
    };
    ContainerView::Packing p;
    p.expand = flag(packing, "expand", false);
    p.fill = flag(packing, "fill", true);
    p.padding = intProp(packing, "padding", 0);
    auto packType = packing.find("pack-type");
    // Looks for "end" anywhere in the value, which covers both the short and the prefixed
    // spelling.
    p.packEnd = packType != packing.end() &&
                lowered(trimmed(packType->second.value)).find("end") != std::string::npos;
    p.left = intProp(packing, "left-attach", 0);
    p.top = intProp(packing, "top-attach", 0);
    // A child covers at least one cell, so zero or negative spans are raised to 1.
    p.width = std::max(1, intProp(packing, "width", 1));
    p.height = std::max(1, intProp(packing, "height", 1));
    p.x = intProp(packing, "x", 0);
    p.y = intProp(packing, "y", 0);
    p.resize = flag(packing, "resize", true);
    p.shrink = flag(packing, "shrink", true);
    p.halign = align("halign");
    p.valign = align("valign");
    p.hexpand = flag(own, "hexpand", false);
    p.vexpand = flag(own, "vexpand", false);
    int margin = intProp(own, "margin", 0);
    // The most specific name wins: margin-start, then margin-left, then margin. With margin 6 and
    // margin-left 12 the start is 12 and the other three sides are 6. The inner value is worked
    // out first and serves as the fallback of the outer one.
    p.marginStart = intProp(own, "margin-start", intProp(own, "margin-left", margin));
    p.marginEnd = intProp(own, "margin-end", intProp(own, "margin-right", margin));
    p.marginTop = intProp(own, "margin-top", margin);
    p.marginBottom = intProp(own, "margin-bottom", margin);
    return p;
}

// Null for a class without a row. The pointer stays valid when further kinds are registered,
// because a std::map does not move its elements; registering the same class again changes the row
// it points to.
const InterfaceKind* interfaceKind(const std::string& gtkClass) {
    auto it = kinds().find(gtkClass);
    return it == kinds().end() ? nullptr : &it->second;
}

// For objects whose class has no row, which means that a registered factory made them. They are
// configured by the toolkit type they derive from, so a custom window still gets its title and a
// custom menu item its label.
const InterfaceKind& interfaceKindForObject(const Id& object) {
    static const InterfaceKind window = windowKind();
    static const InterfaceKind menu = menuKind();
    static const InterfaceKind item = menuItemKind();
    // Has no make function because the object already exists. It is also the answer for objects
    // that are not views, for which configureView() does nothing.
    static const InterfaceKind view{nullptr, configureView};
    if (std::dynamic_pointer_cast<Window>(object)) {
        return window;
    }
    if (std::dynamic_pointer_cast<Menu>(object)) {
        return menu;
    }
    if (std::dynamic_pointer_cast<MenuItem>(object)) {
        return item;
    }
    return view;
}

void registerInterfaceKind(const std::string& gtkClass, InterfaceKind kind) {
    // Adds a row or replaces the whole existing one, built-in rows included; nothing of the old
    // row is merged in.
    kinds()[gtkClass] = std::move(kind);
}

}  // namespace tk::uifile
