// The rows of the interface file's kind table for notebooks and frames: a GtkNotebook makes
// a tab view whose children are its pages (the labels GTK writes as children of type "tab"
// name the page before them), laid out on top of one another because one shows at a time; a
// GtkFrame makes a box, titled by its "label" property and laid out as the frame container
// it is.

#include "platform/ui/Box.h"
#include "platform/ui/InterfaceKinds.h"
#include "platform/ui/TabView.h"
#include "platform/ui/TextField.h"

namespace tk::uifile {

namespace {

Size nothing(const View&, const Properties&) {
    return Size{};
}

InterfaceKind notebookKind() {
    InterfaceKind k{[](const InterfaceElement&) -> Id { return make<TabView>(); }, configureView};
    k.attach = [](const Id& parent, const Id& child, const InterfaceElement&) {
        auto tabs = std::dynamic_pointer_cast<TabView>(parent);
        auto view = std::dynamic_pointer_cast<View>(child);
        if (!tabs || !view) {
            return false;
        }
        // A label after a page that has none yet is that page's tab; the builder then
        // leaves it out of the view tree.
        auto label = std::dynamic_pointer_cast<TextField>(child);
        int last = tabs->numberOfTabViewItems() - 1;
        if (label && last >= 0 && tabs->labelAtIndex(last).empty()) {
            tabs->setLabelAtIndex(last, label->stringValue());
            return true;
        }
        // A page: the builder puts it in place and lays it out like any child.
        tabs->addTabViewItem("", view);
        return false;
    };
    k.arrangement = [](const Properties&, std::size_t) { return Arrangement::Stack; };
    k.naturalSize = nothing;
    return k;
}

// The container row of a frame, making a box and giving it the frame's title.
InterfaceKind frameKind(InterfaceKind container) {
    InterfaceKind k = container;
    k.make = [](const InterfaceElement&) -> Id { return make<Box>(); };
    k.configure = [configure = container.configure](const Id& object, InterfaceElement& e) {
        if (configure) {
            configure(object, e);
        }
        if (auto box = std::dynamic_pointer_cast<Box>(object)) {
            if (auto title = e.label("label")) {
                box->setTitle(*title);
            }
        }
    };
    return k;
}

}  // namespace

void addTabKinds(std::map<std::string, InterfaceKind>& table) {
    table["GtkNotebook"] = notebookKind();
    table["GtkFrame"] = frameKind(table["GtkFrame"]);
}

}  // namespace tk::uifile
