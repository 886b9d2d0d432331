/*
 * Loads a window description with a tree view and a text view from a temporary file and checks the
 * objects built from it. The loader hands objects with an id to the owner, which stores them by
 * name, and the test then looks them up there. Table settings, columns, cells and finally the
 * layout in the window are compared with the properties in the XML.
 */
#include "platform/ui/InterfaceTableKinds.h"

#include <gtest/gtest.h>

#include "platform/ui/ButtonCell.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/PopUpButtonCell.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextFieldCell.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "tests/platform/foundation/TemporaryFolder.h"
#include "tests/support/HeadlessTest.h"

namespace {

// Accepts every outlet and keeps it under its name, so the test can reach the built objects by the
// ids used in the XML. Returning true reports the outlet as taken.
struct TableOwner : tk::Object, tk::InterfaceOwner {
    std::map<std::string, tk::Id> outlets;
    bool setOutlet(const std::string& name, const tk::Id& object) override {
        outlets[name] = object;
        return true;
    }
};

class InterfaceTableKindsTest : public tktest::HeadlessTest {};

TEST_F(InterfaceTableKindsTest, ATreeViewWithColumnsAndATextViewBecomeATableAndATextView) {
    tktest::TemporaryFolder folder;
    // The three columns differ in what they leave out: the first has no title and no identifier
    // comment, the second no width, and the first two say nothing about editing. The expected
    // values below therefore cover defaults as well as given properties.
    std::string path = folder.write("Panel.ui", R"(<?xml version="1.0"?>
<interface>
  <object class="GtkWindow" id="panel">
    <child>
      <object class="GtkBox">
        <property name="orientation">vertical</property>
        <child>
          <object class="GtkScrolledWindow">
            <child>
              <object class="GtkTreeView" id="tableView">
                <property name="enable-grid-lines">both</property>
                <property name="headers-visible">False</property>
                <child internal-child="selection">
                  <object class="GtkTreeSelection"><property name="mode">multiple</property></object>
                </child>
                <child>
                  <object class="GtkTreeViewColumn" id="globalFlagTC">
                    <property name="fixed-width">30</property>
                    <child><object class="GtkCellRendererPixbuf"/></child>
                  </object>
                </child>
                <child>
                  <object class="GtkTreeViewColumn" id="menuItemTC">
                    <property name="title" translatable="yes" comments="identifier:Path">Menu Item</property>
                    <child><object class="GtkCellRendererCombo"/></child>
                  </object>
                </child>
                <child>
                  <object class="GtkTreeViewColumn" id="triggerTC">
                    <property name="title" comments="identifier:Trigger">Trigger</property>
                    <property name="min-width">120</property>
                    <child><object class="GtkCellRendererText"><property name="editable">True</property></object></child>
                  </object>
                </child>
              </object>
            </child>
          </object>
        </child>
        <child>
          <object class="GtkTextView" id="textArea">
            <property name="editable">False</property>
            <property name="monospace">True</property>
          </object>
        </child>
      </object>
    </child>
  </object>
</interface>
)");
    auto owner = tk::make<TableOwner>();
    auto result = tk::loadInterfaceFileAtPath(path, *owner);
    // Everything below depends on a loaded file, so a failure ends the test here and prints the
    // loader's own message.
    ASSERT_TRUE(result.loaded) << result.error;
    // Looking up a name that was not set adds an empty entry to the map, and the cast of an empty
    // pointer is null. A missing outlet thus fails at the next check instead of crashing.
    auto table = std::dynamic_pointer_cast<tk::TableView>(owner->outlets["tableView"]);
    ASSERT_NE(table, nullptr);
    // This comes from the mode of the selection object nested in the tree view, not from a
    // property of the tree view itself.
    EXPECT_TRUE(table->allowsMultipleSelection());
    EXPECT_TRUE(table->drawsGrid());
    EXPECT_EQ(table->headerHeight(), 0);
    // The nested selection is a child of the tree view too, but must not be counted as a column.
    ASSERT_EQ(table->numberOfColumns(), 3);
    struct Case {
        const char* outlet;
        std::string identifier;
        std::string title;
        double width;
        bool editable;
    } cases[] = {
        {"globalFlagTC", "globalFlagTC", "", 30, true},
        {"menuItemTC", "Path", "Menu Item", 100, false},
        {"triggerTC", "Trigger", "Trigger", 120, true},
    };
    // The rows stand in the order of the XML, because each is also compared with the table's
    // column at the same index. A column's identifier is the text after "identifier:" in the
    // title's comments, as in "Path", and falls back to the id when there is none, as for
    // "globalFlagTC".
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& k = cases[i];
        SCOPED_TRACE(k.outlet);
        auto column = std::dynamic_pointer_cast<tk::TableColumn>(owner->outlets[k.outlet]);
        ASSERT_NE(column, nullptr);
        EXPECT_EQ(table->tableColumns()[i], column);
        EXPECT_EQ(column->identifier(), k.identifier);
        EXPECT_EQ(column->headerTitle(), k.title);
        EXPECT_EQ(column->width(), k.width);
        EXPECT_EQ(column->isEditable(), k.editable);
    }
    // The renderer inside each column decides its cell: a pixbuf gives a button, a combo a pop-up
    // button and a text renderer a text field.
    EXPECT_NE(std::dynamic_pointer_cast<tk::ButtonCell>(table->tableColumns()[0]->dataCell()),
              nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<tk::PopUpButtonCell>(table->tableColumns()[1]->dataCell()),
              nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<tk::TextFieldCell>(table->tableColumns()[2]->dataCell()),
              nullptr);
    auto text = std::dynamic_pointer_cast<tk::TextView>(owner->outlets["textArea"]);
    ASSERT_NE(text, nullptr);
    EXPECT_FALSE(text->isEditable());
    EXPECT_TRUE(text->usesFixedPitchFont());
    // Both are laid out in the window: the table above the text view, each with room.
    EXPECT_GT(table->frame().size.height, 0);
    EXPECT_GT(text->frame().size.height, 0);
    // Both origins are converted to window coordinates because the table is nested in a scrolled
    // window, so the two frames need not share a parent. The larger y is the higher one.
    EXPECT_GT(table->convertPointToWindow({0, 0}).y, text->convertPointToWindow({0, 0}).y);
}

}  // namespace
