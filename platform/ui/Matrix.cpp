/*
 * Makes sibling controls behave as one: it looks them up among its subviews, keeps the selection
 * and forwards a cell's click as an action. The subviews are scanned anew on each call, so no list
 * of cells can go stale. For a radio group the buttons' own states are the truth about the
 * selection; otherwise it is a weak reference to the last cell chosen.
 */
#include "platform/ui/Matrix.h"

#include "platform/ui/Button.h"

namespace tk {

TK_DEFINE_CLASS(Matrix, "Matrix", Control)

std::vector<std::shared_ptr<Control>> Matrix::cells() const {
    std::vector<std::shared_ptr<Control>> out;
    for (const auto& sub : subviews()) {
        if (auto control = std::dynamic_pointer_cast<Control>(sub)) {
            out.push_back(std::move(control));
        }
    }
    return out;
}

std::shared_ptr<Control> Matrix::cellWithTag(int tag) const {
    for (const auto& sub : subviews()) {
        if (auto control = std::dynamic_pointer_cast<Control>(sub); control && sub->tag() == tag) {
            return control;
        }
    }
    return nullptr;
}

bool Matrix::isRadioGroup() const {
    for (const auto& sub : subviews()) {
        if (auto button = std::dynamic_pointer_cast<Button>(sub);
            button && button->buttonType() == ButtonType::Radio) {
            return true;
        }
    }
    return false;
}

// A null cell is allowed: it clears selected_ and, in a radio group, matches no button, so each
// radio button goes off.
void Matrix::select(const std::shared_ptr<Control>& cell) {
    selected_ = cell;
    if (!isRadioGroup()) {
        return;
    }
    for (const auto& sub : subviews()) {
        if (auto button = std::dynamic_pointer_cast<Button>(sub);
            button && button->buttonType() == ButtonType::Radio) {
            button->setState(button == cell ? 1 : 0);
        }
    }
}

bool Matrix::selectCellWithTag(int tag) {
    std::shared_ptr<Control> cell = cellWithTag(tag);
    select(cell);
    return cell != nullptr;
}

// selected_ is not consulted for a radio group, so a state set directly on a button is seen here
// too.
std::shared_ptr<Control> Matrix::selectedCell() const {
    if (isRadioGroup()) {
        for (const auto& sub : subviews()) {
            if (auto button = std::dynamic_pointer_cast<Button>(sub);
                button && button->buttonType() == ButtonType::Radio && button->state()) {
                return button;
            }
        }
        return nullptr;
    }
    return selected_.lock();
}

std::shared_ptr<View> Matrix::viewWithTag(int tag) {
    if (this->tag() == tag) {
        return std::static_pointer_cast<View>(weak_from_this().lock());
    }
    return nullptr;
}

bool Matrix::cellWasClicked(Control& cell) {
    // Both strong references hold the cell and the matrix alive through the action, which may
    // remove either from the window.
    auto keep = std::static_pointer_cast<Control>(cell.weak_from_this().lock());
    Id self = weak_from_this().lock();
    if (!keep || keep->superview().get() != this) {
        return false;
    }
    // Selection comes before the enabled check, so a disabled matrix still records the cell but
    // sends no action.
    select(keep);
    if (!isEnabled()) {
        return false;
    }
    // The cell's own action and target win; what it lacks comes from the matrix.
    Sel chosen = keep->action() ? keep->action() : action();
    Id to = keep->target() ? keep->target() : target();
    return sendAction(chosen, to);
}

}  // namespace tk
