/*
 * Checks what cells show for the values they are given and which values they refuse. The text,
 * check box and pop-up tests work on a bare cell, with no view around it. The custom cell is
 * instead put into a table column, drawn into the headless window's bitmap and read back as
 * pixels. In several tests one cell is carried from step to step, so a later expectation can rest
 * on what an earlier step left behind.
 */
#include "platform/ui/Cell.h"

#include <gtest/gtest.h>

#include "platform/backends/headless/HeadlessWindowSurface.h"
#include "platform/ui/ButtonCell.h"
#include "platform/ui/Formatter.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/Menu.h"
#include "platform/ui/PopUpButtonCell.h"
#include "platform/ui/TextFieldCell.h"
#include "tests/platform/ui/TableTestSupport.h"

namespace {

class CellTest : public tktest::HeadlessTest {};

struct Shouting : tk::Formatter {
    // Gives a text that the plain conversion would not: "abc" becomes "abc!", and a value that is
    // no string, such as 3, becomes "?".
    std::string stringForObjectValue(const tk::Value& v) override {
        return v.isString() ? v.stringValue() + "!" : "?";
    }
};

TEST_F(CellTest, ATextCellShowsItsValueThroughItsFormatter) {
    auto cell = tk::make<tk::TextFieldCell>();
    struct Case {
        const char* name;
        tk::Value value;
        bool formatted;
        std::string text;
    } cases[] = {
        {"a string", tk::Value("abc"), false, "abc"},
        {"an integer", tk::Value(42), false, "42"},
        {"a real", tk::Value(2.5), false, "2.5"},
        {"nothing", tk::Value(), false, ""},
        {"an array", tk::Value(tk::Array{1}), false, ""},
        {"formatted string", tk::Value("abc"), true, "abc!"},
        {"formatted other", tk::Value(3), true, "?"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // The same cell serves every case, so the formatter is also taken off again where the case
        // wants none.
        cell->setFormatter(k.formatted ? tk::make<Shouting>() : nullptr);
        cell->setObjectValue(k.value);
        EXPECT_EQ(cell->stringValue(), k.text);
    }
}

TEST_F(CellTest, ACheckBoxCellTakesNumbersOnlyAndShowsItsStateByItsImages) {
    auto globe = std::make_shared<tk::Image>(tk::Size{16, 16});
    auto cell = tk::make<tk::ButtonCell>();
    cell->setButtonType(tk::SwitchButton);
    cell->setImagePosition(tk::ImageOnly);
    cell->setImage(nullptr);
    cell->setAlternateImage(globe);
    // With this mask the state picks the image: on shows the alternate image, off the ordinary
    // one, which is null here.
    cell->setShowsStateBy(tk::ContentsCellMask);
    struct Case {
        const char* name;
        tk::Value value;
        int state;
    } cases[] = {
        {"one", tk::Value(1), 1},
        {"a string is ignored", tk::Value("0"), 1},
        {"nothing is ignored", tk::Value(), 1},
        {"zero", tk::Value(0), 0},
        {"true", tk::Value(true), 1},
        {"seven is on", tk::Value(7), 1},
    };
    // The order of the cases matters. The two ignored values expect state 1 because the first case
    // left it there; placed after "zero" they would have to expect 0.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        cell->setObjectValue(k.value);
        EXPECT_EQ(cell->state(), k.state);
        // The value reads back as the state and not as it was set: 7 comes back as 1.
        EXPECT_EQ(cell->objectValue(), tk::Value(k.state));
        EXPECT_EQ(cell->shownImage(), k.state ? globe : nullptr);
    }
    // Without the contents mask the state does not change the image.
    cell->setShowsStateBy(tk::NoCellMask);
    EXPECT_EQ(cell->shownImage(), nullptr);
}

// A custom-drawn cell: fills its rectangle red when its value is true.
struct RedCell : tk::Cell {
    // Paints nothing for a false value, so such a row keeps the white behind it.
    void drawInteriorWithFrame(const tk::Rect& r, tk::View&) override {
        if (objectValue().boolValue()) {
            tk::Color{1, 0, 0, 1}.set();
            tk::RectFill(r);
        }
    }
};

class CellCustomTest : public tktest::TableTest {};

TEST_F(CellCustomTest, ACustomCellDrawsEachRowIntoTheWindowBitmapAndIsNotEditedAsText) {
    auto column = table_->tableColumnWithIdentifier("flag");
    column->setDataCell(tk::make<RedCell>());
    // One flag for each of the five rows: rows 1 and 3 are to come out red, the others white.
    source_->flags = {0, 1, 0, 1, 0};
    table_->reloadData();
    window_->display();
    auto* surface = tk::HeadlessWindowSurface::of(*window_);
    ASSERT_NE(surface, nullptr);
    for (int row = 0; row < 5; ++row) {
        SCOPED_TRACE(row);
        tk::Rect f = table_->frameOfCellAtColumn(1, row);
        tk::Point w = table_->convertPointToWindow(tk::Point{f.midX(), f.midY()});
        // View coordinates run upward and bitmap rows downward, so y is taken from the window's
        // height of 300. The colours are ARGB: opaque red or opaque white.
        EXPECT_EQ(surface->pixelAt(static_cast<int>(w.x), static_cast<int>(300 - w.y)),
                  source_->flags[row] ? 0xffff0000u : 0xffffffffu);
    }
    // Asks for editing directly, then with a double click on another row. Neither may open an
    // editor, and the data source must not be sent a new value.
    table_->editColumn(1, 1, nullptr, true);
    EXPECT_EQ(table_->editedRow(), -1);
    click(1, 2, 0, 2);
    settle();
    EXPECT_EQ(table_->editedRow(), -1);
    EXPECT_EQ(source_->count("tableView:setObjectValue:forTableColumn:row:"), 0);
}

TEST_F(CellTest, APullDownShowsItsTitleItemAndAPopUpItsSelectedItem) {
    auto cell = tk::make<tk::PopUpButtonCell>("title", true);
    cell->menu()->addItem("One", tk::Sel(), "");
    cell->menu()->addItem("Two", tk::Sel(), "");
    EXPECT_EQ(cell->stringValue(), "title");
    cell->setObjectValue(tk::Value("Edit/Copy"));
    EXPECT_EQ(cell->titleShown(), "Edit/Copy");
    cell->setObjectValue(tk::Value(5));  // not a title: ignored
    EXPECT_EQ(cell->titleShown(), "Edit/Copy");
    // A title set as text is no choice of an item, so the value stays at -1 although "Edit/Copy"
    // is shown.
    EXPECT_EQ(cell->objectValue(), tk::Value(-1));
    // The title given at creation is item 0 of the menu, which puts "One" at 1 and "Two" at 2.
    EXPECT_TRUE(cell->chooseItem(cell->menu()->itemAtIndex(2)));
    EXPECT_EQ(cell->objectValue(), tk::Value(2));
    EXPECT_EQ(cell->selectedItem()->title(), "Two");

    // As a pop-up the same cell takes a number as an item's index and shows that item's title
    // instead of its own.
    cell->setPullsDown(false);
    cell->setObjectValue(tk::Value(1));
    EXPECT_EQ(cell->titleShown(), "One");
    // A new menu forgets the choice.
    cell->setMenu(tk::Menu::create());
    EXPECT_EQ(cell->selectedItem(), nullptr);
    EXPECT_EQ(cell->objectValue(), tk::Value(-1));
}

}  // namespace
