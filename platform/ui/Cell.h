#pragma once

#include <memory>
#include <string>

#include "platform/runtime/Object.h"
#include "platform/ui/Geometry.h"

namespace tk {

class Event;
class Formatter;
class View;

// Control sizes, with the platform's published numbers.
enum ControlSize : int { RegularControlSize = 0, SmallControlSize = 1, MiniControlSize = 2 };

// A cell: what a table column shows in each of its rows (and what a control may show). One
// cell object serves every row of its column: the table sets the row's value on it, asks it
// to draw into the row's rectangle, and after the user changed the value reads the new one
// back with objectValue(), so a cell keeps no row of its own.
//
// This base class is also the custom-drawn cell: a subclass overrides
// drawInteriorWithFrame() and draws its value into the rectangle (view coordinates, y upward)
// with the current graphics context. The base draws nothing.
//
//     class StarCell : public Cell { void drawInteriorWithFrame(const Rect& r, View&) override
//         { ... fill a star of objectValue().intValue() points into r ... } };
//
// Both backends draw such a cell through drawInteriorWithFrame(): the headless one into the
// window's bitmap, the GTK one into a picture per row of a tree view.
class Cell : public Object {
    TK_OBJECT(Cell)
public:
    Cell() = default;

    // The value shown. Subclasses may take only some kinds of values (see each).
    virtual Value objectValue() const { return value_; }
    virtual void setObjectValue(const Value& value) { value_ = value; }
    // The value as text: through the formatter when there is one ("stringForObjectValue:",
    // so any object answering it serves), else a string as it is, a number in decimal, and
    // anything else as "".
    virtual std::string stringValue() const;
    void setStringValue(std::string text) { setObjectValue(Value(std::move(text))); }

    const std::shared_ptr<Object>& formatter() const { return formatter_; }
    void setFormatter(std::shared_ptr<Object> formatter) { formatter_ = std::move(formatter); }

    // Whether the user may change the value in place (a table edits only when both its
    // column and the column's cell allow it).
    bool isEditable() const { return editable_; }
    void setEditable(bool editable) { editable_ = editable; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }

    // The font's size in points; 0 means the system's default. Fixed-pitch fonts are asked
    // for by setFixedPitch (text views and text cells).
    double fontSize() const { return fontSize_; }
    void setFontSize(double points) { fontSize_ = points; }
    int controlSize() const { return controlSize_; }
    void setControlSize(int size) { controlSize_ = size; }

    // Target and action: what a button or menu cell sends when the user uses it.
    Sel action() const { return action_; }
    void setAction(Sel action) { action_ = action; }
    Id target() const { return target_.lock(); }
    void setTarget(const Id& target) { target_ = target; }

    // The size the cell would like; the base answers a row of text.
    virtual Size cellSize() const;

    // Draws the cell's content into the rectangle of the view (the view's coordinates, y
    // upward), with the current graphics context. The table calls it for every row after
    // setting that row's value.
    virtual void drawInteriorWithFrame(const Rect& frame, View& view);
    // The frame of the whole cell; the default draws only the interior.
    virtual void drawWithFrame(const Rect& frame, View& view) {
        drawInteriorWithFrame(frame, view);
    }

    // Called when the user clicks the cell of an editable column (once per click). Answers
    // whether the click changed the value, in which case the table hands objectValue() to
    // its data source for the row. The base answers false: the table then starts editing a
    // text cell on a double click only.
    virtual bool userClicked(const Event& event, const Rect& frame, View& view);

private:
    Value value_;
    std::shared_ptr<Object> formatter_;
    std::weak_ptr<Object> target_;
    Sel action_;
    double fontSize_ = 0;
    int controlSize_ = RegularControlSize;
    bool editable_ = true;
    bool enabled_ = true;
};

using CellPtr = std::shared_ptr<Cell>;

// Draws a line of text with its baseline near the bottom of the rectangle, clipped to it,
// with the current graphics context's colour (the toolkit's drawn cells use it).
void drawTextInRect(const std::string& text, const Rect& rect, double fontSize = 0);

}  // namespace tk
