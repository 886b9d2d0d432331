#pragma once

#include <map>
#include <string>

#include "platform/ui/InterfaceKinds.h"

namespace tk::uifile {

// The rows of the kind table for tables and text views: GtkTreeView (a TableView; its
// "enable-grid-lines" draws a grid, "headers-visible" False hides the header, its internal
// GtkTreeSelection's "mode" "multiple" allows several rows), GtkTreeViewColumn (a
// TableColumn: "title" is the header, "fixed-width" or "min-width" the width, and the
// identifier is written in the title's translator comment as "identifier:Path", or else is
// the column's id), the cell renderers (GtkCellRendererText a TextFieldCell, editable when
// its "editable" is set; GtkCellRendererToggle and GtkCellRendererPixbuf a check-box
// ButtonCell; GtkCellRendererCombo a pull-down PopUpButtonCell) and GtkTextView (a
// TextView: "editable", "monospace").
//
//     <object class="GtkTreeView" id="tableView">
//       <child><object class="GtkTreeViewColumn" id="triggerTC">
//         <property name="title" translatable="yes"
//         comments="identifier:Trigger">Trigger</property> <child><object
//         class="GtkCellRendererText"><property name="editable">True</property>
//         </object></child>
//       </object></child>
//     </object>
void addTableKinds(std::map<std::string, InterfaceKind>& table);

}  // namespace tk::uifile
