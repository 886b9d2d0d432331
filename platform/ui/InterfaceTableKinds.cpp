/*
 * Fills the kind table with the rows for tree views, their selections, columns and cell renderers,
 * and for text views. Settings travel upward when a child is attached: a cell hands its editable
 * state to its column, and a selection hands its mode to its table. A child therefore has to be
 * configured before it is attached, and a table before its selection arrives. Each function casts
 * the object first and leaves one of another class alone, apart from the settings every view
 * shares.
 */
#include "platform/ui/InterfaceTableKinds.h"

#include "platform/ui/ButtonCell.h"
#include "platform/ui/InterfaceXml.h"
#include "platform/ui/PopUpButtonCell.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextFieldCell.h"
#include "platform/ui/TextView.h"

namespace tk::uifile {

namespace {

// The GtkTreeSelection inside a tree view: only its mode matters here.
class TreeSelectionSetting : public Object {
public:
    // Filled in from the "mode" property and copied by attachToTable, which does not keep this
    // object.
    bool multiple = false;
};

void configureTable(const Id& object, InterfaceElement& e) {
    configureView(object, e);
    auto table = std::dynamic_pointer_cast<TableView>(object);
    if (!table) {
        return;
    }
    // GTK's tree views select one row unless their selection says otherwise.
    table->setAllowsMultipleSelection(false);
    // An absent or unreadable value leaves the header as the table made it; an explicit False
    // hides it by taking its height away.
    if (auto headers = e.flag("headers-visible"); headers && !*headers) {
        table->setHeaderHeight(0);
    }
    if (auto grid = e.find("enable-grid-lines")) {
        std::string v = lowered(trimmed(grid->value));
        // The table has one switch for its grid, so horizontal, vertical and both all turn it on,
        // as does any value not listed here. Without the property the table keeps its own setting.
        table->setDrawsGrid(!(v.empty() || v == "none" || v == "gtk_tree_view_grid_lines_none" ||
                              v == "0" || v == "false"));
    }
}

bool attachToTable(const Id& parent, const Id& child, const InterfaceElement&) {
    auto table = std::dynamic_pointer_cast<TableView>(parent);
    if (!table) {
        return false;
    }
    if (auto column = std::dynamic_pointer_cast<TableColumn>(child)) {
        table->addTableColumn(column);
        return true;
    }
    if (auto selection = std::dynamic_pointer_cast<TreeSelectionSetting>(child)) {
        // Replaces the single selection set by configureTable, which would undo this if it ran
        // afterwards.
        table->setAllowsMultipleSelection(selection->multiple);
        return true;
    }
    return false;
}

// The identifier written "identifier:X" in the comment of the column's title.
std::string columnIdentifier(const InterfaceElement& e) {
    // A title without such a token does not end the search. When the comment holds several tokens
    // the last one wins, and when none is found the element's id serves as the identifier.
    for (const auto& child : e.node().children) {
        if (child->name == "property" && child->attribute("name") == "title") {
            auto tokens = nameTokens(child->attribute("comments"), "identifier:");
            if (!tokens.empty()) {
                return tokens.back();
            }
        }
    }
    return e.node().attribute("id");
}

void configureColumn(const Id& object, InterfaceElement& e) {
    auto column = std::dynamic_pointer_cast<TableColumn>(object);
    if (!column) {
        return;
    }
    column->setIdentifier(columnIdentifier(e));
    if (auto title = e.label("title")) {
        column->setHeaderTitle(*title);
    }
    if (int min = e.integer("min-width", -1); min >= 0) {
        column->setMinWidth(min);
        column->setWidth(min);
    }
    // Comes after the minimum because that sets the width too: min-width 50 with fixed-width 120
    // ends with a minimum of 50 and a width of 120.
    if (int width = e.integer("fixed-width", -1); width > 0) {
        column->setWidth(width);
    }
}

bool attachToColumn(const Id& parent, const Id& child, const InterfaceElement&) {
    auto column = std::dynamic_pointer_cast<TableColumn>(parent);
    auto cell = std::dynamic_pointer_cast<Cell>(child);
    if (!column || !cell) {
        return false;
    }
    // The cell's editable state is read once, here, so a later change to the cell does not reach
    // the column through this code. With several renderers, the last one attached decides whether
    // the column edits.
    column->setDataCell(cell);
    // A column edits when its renderer does.
    column->setEditable(cell->isEditable());
    return true;
}

void configureCell(const Id& object, InterfaceElement& e) {
    auto cell = std::dynamic_pointer_cast<Cell>(object);
    if (!cell) {
        return;
    }
    // The fallbacks follow GTK's own defaults: text is read-only unless "editable" is set, while a
    // toggle reacts unless "activatable" is False.
    if (e.gtkClass() == "GtkCellRendererText" || e.gtkClass() == "GtkCellRendererCombo") {
        cell->setEditable(e.boolean("editable", false));
    } else {
        cell->setEditable(e.boolean("activatable", true));
    }
    cell->setEnabled(e.boolean("sensitive", true));
}

Id makeCheckBox(const InterfaceElement&) {
    auto cell = make<ButtonCell>();
    cell->setButtonType(SwitchButton);
    return cell;
}

void configureTextView(const Id& object, InterfaceElement& e) {
    configureView(object, e);
    auto text = std::dynamic_pointer_cast<TextView>(object);
    if (!text) {
        return;
    }
    if (auto editable = e.flag("editable")) {
        text->setEditable(*editable);
    }
    if (auto mono = e.flag("monospace")) {
        // Passing the current size back changes the typeface alone.
        text->setFont(*mono, text->fontSize());
    }
}

}  // namespace

void addTableKinds(std::map<std::string, InterfaceKind>& table) {
    InterfaceKind tree{[](const InterfaceElement&) -> Id { return make<TableView>(); },
                       configureTable, attachToTable};
    // Without a size of its own a table would get the 100×24 of a plain view. It is set before the
    // row is stored, since the table keeps a copy.
    tree.naturalSize = [](const View&, const Properties&) { return Size{300, 150}; };
    table["GtkTreeView"] = tree;
    table["GtkTreeSelection"] =
        InterfaceKind{[](const InterfaceElement&) -> Id { return make<TreeSelectionSetting>(); },
                      [](const Id& object, InterfaceElement& e) {
                          if (auto s = std::dynamic_pointer_cast<TreeSelectionSetting>(object)) {
                              const Property* mode = e.find("mode");
                              std::string m = mode ? lowered(trimmed(mode->value)) : "";
                              // Both the short name and the full GTK constant are accepted in any
                              // case; other modes, or none, mean single selection.
                              s->multiple = m == "multiple" || m == "gtk_selection_multiple";
                          }
                      }};
    table["GtkTreeViewColumn"] =
        InterfaceKind{[](const InterfaceElement&) -> Id { return TableColumn::create(); },
                      configureColumn, attachToColumn};
    table["GtkCellRendererText"] = InterfaceKind{
        [](const InterfaceElement&) -> Id { return make<TextFieldCell>(); }, configureCell};
    table["GtkCellRendererToggle"] = InterfaceKind{makeCheckBox, configureCell};
    table["GtkCellRendererPixbuf"] = InterfaceKind{makeCheckBox, configureCell};
    table["GtkCellRendererCombo"] =
        InterfaceKind{[](const InterfaceElement&) -> Id { return make<PopUpButtonCell>("", true); },
                      configureCell};
    InterfaceKind text{[](const InterfaceElement&) -> Id { return make<TextView>(); },
                       configureTextView};
    text.naturalSize = [](const View&, const Properties&) { return Size{200, 80}; };
    table["GtkTextView"] = text;
}

}  // namespace tk::uifile
