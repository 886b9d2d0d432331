#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/Object.h"
#include "platform/ui/ContainerView.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/InterfaceLayout.h"
#include "platform/ui/InterfaceValues.h"

namespace tk {
class MenuItem;
class View;
class Window;
}  // namespace tk

namespace tk::uifile {

struct XmlNode;

// What the builder offers the rows of the kind table while it reads a file.
class BuildContext {
public:
    virtual ~BuildContext() = default;
    // A translatable property's text in the user's language.
    virtual std::string translated(const std::string& text) const = 0;
    // Logs a problem of the file with its name and line.
    virtual void warn(int line, const std::string& message) const = 0;
    // The window is ordered front once the whole file is loaded and connected.
    virtual void showAtLoad(const std::shared_ptr<Window>& window) = 0;
    // The item gets the menu with that id as its submenu once every object is built.
    virtual void referToSubmenu(const std::shared_ptr<MenuItem>& item, const std::string& menuId,
                                int line) = 0;
    // The object built earlier in the file with that id (a slider's adjustment); none when
    // there is none so far.
    virtual Id objectWithId(const std::string& id) const = 0;
};

// One <object> element being built: its GTK class, its properties read the way GtkBuilder
// reads them, and the builder's services. A row reads its properties through here so that
// every kind warns alike about bad values.
class InterfaceElement {
public:
    InterfaceElement(const XmlNode& node, std::string gtkClass, Properties props,
                     BuildContext& context);

    const XmlNode& node() const { return node_; }
    int line() const;
    const std::string& gtkClass() const { return gtkClass_; }
    const Properties& properties() const { return props_; }
    BuildContext& context() const { return context_; }

    const Property* find(const std::string& key) const;
    // A boolean property; a value that is not one is warned about and answers nullopt.
    std::optional<bool> flag(const std::string& key) const;
    // A boolean property read silently, fallback when absent or unreadable.
    bool boolean(const std::string& key, bool fallback) const;
    // A whole number, fallback when absent or unreadable.
    int integer(const std::string& key, int fallback) const {
        return intProp(props_, key, fallback);
    }
    // A text property, translated when marked so, its mnemonic underscores removed when
    // "use-underline" is set: label("label") == "File" for "_File".
    std::optional<std::string> label(const std::string& key) const;
    // A text property translated when marked so.
    std::string text(const Property& p) const;
    // The tag written "tag:N" in the "name" property; read (and warned about) once by the
    // builder when the object is made.
    std::optional<int> tag() const { return tag_; }
    void readTag();
    void warn(int line, const std::string& message) const { context_.warn(line, message); }

private:
    const XmlNode& node_;
    std::string gtkClass_;
    Properties props_;
    BuildContext& context_;
    std::optional<int> tag_;
};

// A row of the kind table: how an object of one GTK class is made and configured, how
// children go into it, and how the headless layout sizes and arranges it. A kind that
// needs more than a few lines keeps its functions in a file of its own (a function answering
// its InterfaceKind, declared here) and gets its rows in the table of InterfaceKinds.cpp. A
// file that only registered itself from a static initialiser would be left out of the
// static library by the linker; registerInterfaceKind is for rows added at run time.
struct InterfaceKind {
    // Makes the object (null when it cannot, having said why).
    std::function<Id(const InterfaceElement&)> make;
    // Sets the object's properties from the file. The object may be a custom class made in
    // place of this kind ("class:X" in the name), so rows check what it is.
    std::function<void(const Id& object, InterfaceElement& element)> configure;
    // Puts a child into an object of this kind; answers false to leave it to the builder's
    // general rules (items into menus, views into views and windows, laid out by this row's
    // arrangement). A child put here is not laid out by the builder.
    std::function<bool(const Id& parent, const Id& child, const InterfaceElement& parentElement)>
        attach;
    // How a view of this kind arranges its children in the headless layout; null stacks
    // several children and lets one fill it (stackedOrFilled).
    std::function<Arrangement(const Properties& props, std::size_t childCount)> arrangement;
    // The natural size of a view of this kind without children; null uses the general rule
    // by what the view is (button, text field, other view).
    std::function<Size(const View& view, const Properties& props)> naturalSize;
};

// The row for a GTK class name, or null when the table has none.
const InterfaceKind* interfaceKind(const std::string& gtkClass);

// The row that configures an object of a class the table does not know (a custom class
// named as the object's class), chosen by what the object is: a window, a menu, an item,
// a button, a text field or another view.
const InterfaceKind& interfaceKindForObject(const Id& object);

// Adds or replaces a row.
void registerInterfaceKind(const std::string& gtkClass, InterfaceKind kind);

// The rows of check boxes, radio buttons, sliders and their adjustments
// (InterfaceToggleKinds.cpp).
void addToggleKinds(std::map<std::string, InterfaceKind>& table);

// The rows of notebooks (tab views) and frames (boxes) (InterfaceTabKinds.cpp).
void addTabKinds(std::map<std::string, InterfaceKind>& table);

// One child fills its parent, several are stacked from the top.
Arrangement stackedOrFilled(const Properties& props, std::size_t childCount);

// The general natural size of a view without children: a button fits its title, an
// editable text field is an entry (width-chars wide), another text field a label fitting
// its lines, another view 100×24.
Size generalNaturalSize(const View& view, const Properties& props);
Size entryNaturalSize(const Properties& props);
Size labelNaturalSize(const std::string& text);

// How a view sits in its container: the <packing> properties of its <child> element with
// the view's own alignment, expand flags and margins.
ContainerView::Packing containerPacking(const Properties& packing, const Properties& own);

// The configuration every view shares: tag, visibility ("visible" False hides it; a view
// shows unless told otherwise) and, for controls, "sensitive".
void configureView(const Id& object, InterfaceElement& element);

}  // namespace tk::uifile
