/*
 * Holds a button's title, image, type and state, asks for a redraw only when one of them changes,
 * and turns a click into a state change followed by an action.
 */
#include "platform/ui/Button.h"

#include "platform/ui/Matrix.h"

namespace tk {

TK_DEFINE_CLASS(Button, "Button", Control)

void Button::setTitle(std::string title) {
    if (title == title_) {
        return;
    }
    title_ = std::move(title);
    setNeedsDisplay(true);
}

void Button::setImage(std::shared_ptr<Image> image) {
    if (image == image_) {
        return;
    }
    image_ = std::move(image);
    setNeedsDisplay(true);
}

void Button::setButtonType(ButtonType type) {
    if (type == type_) {
        return;
    }
    type_ = type;
    setNeedsDisplay(true);
}

void Button::setState(int state) {
    if (type_ != ButtonType::MomentaryPush) {
        state = state != 0 ? 1 : 0;
    }
    if (state == state_) {
        return;
    }
    state_ = state;
    setNeedsDisplay(true);
}

bool Button::performClick() {
    if (!isEnabled()) {
        return false;
    }
    // The action may drop the last other reference to this button, so one is held until the method
    // returns.
    Id keep = weak_from_this().lock();
    switch (type_) {
        case ButtonType::Switch:
            setState(state_ ? 0 : 1);
            break;
        case ButtonType::Radio:
            setState(1);
            break;
        case ButtonType::MomentaryPush:
            break;
    }
    // The state is already new when the action goes out. Inside a matrix the click is passed on,
    // and the button's own action is not sent from here.
    if (auto matrix = std::dynamic_pointer_cast<Matrix>(superview())) {
        return matrix->cellWasClicked(*this);
    }
    return sendAction(action(), target());
}

}  // namespace tk
