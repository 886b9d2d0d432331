#pragma once

#include <memory>
#include <vector>

#include "platform/ui/Control.h"

namespace tk {

// A group of cells that act as one control: a row of check boxes, a radio group, a column of
// titles. The cells are the matrix's subviews that are controls (buttons, text fields), in
// the order they were added; each has a tag by which its owner finds it (cellWithTag). A
// click on a cell selects it and sends the cell's own action and target where it has them,
// else the matrix's, always with the matrix as the sender, so that one action reads the
// whole group (selectedCell names the cell that was used).
//
// When the cells are radio buttons the matrix is a radio group: selecting one turns the
// others off; selecting a tag that no cell has leaves none on. Otherwise each cell keeps its
// own state and the selection only remembers the cell last used.
//
// The cells do not answer viewWithTag from above: the tags of cells repeat freely between
// matrices (the ten "On" switches have tags 0 to 9), so a search by tag finds matrices and
// ordinary views only. Example: the window's content view viewWithTag(13) is the matrix with
// tag 13 even where another matrix holds a cell with tag 13.
class Matrix : public Control {
    TK_OBJECT(Matrix)
public:
    using Control::Control;

    std::vector<std::shared_ptr<Control>> cells() const;
    // The first cell with the tag; none if no cell has it.
    std::shared_ptr<Control> cellWithTag(int tag) const;
    // Selects the first cell with the tag (in a radio group: on, the others off). Answers
    // false when no cell has the tag; a radio group then has no cell on.
    bool selectCellWithTag(int tag);
    // The radio button that is on, else the cell last clicked or selected; none before.
    std::shared_ptr<Control> selectedCell() const;
    // Whether the cells are radio buttons.
    bool isRadioGroup() const;

    std::shared_ptr<View> viewWithTag(int tag) override;

    // A cell was clicked (after it changed its own state): selects it and sends the action.
    // Answers whether an action was sent.
    bool cellWasClicked(Control& cell);

private:
    void select(const std::shared_ptr<Control>& cell);

    std::weak_ptr<Control> selected_;
};

using MatrixPtr = std::shared_ptr<Matrix>;

}  // namespace tk
