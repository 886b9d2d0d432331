#pragma once

#include <memory>
#include <string>

#include "platform/ui/Control.h"

namespace tk {

class Image;

// How a button behaves when clicked: a push button only sends its action; a switch (a check
// box) toggles its state between off (0) and on (1) first; a radio button turns on, and
// inside a matrix the other radio buttons of that matrix turn off.
enum class ButtonType { MomentaryPush, Switch, Radio };

// A push button, check box or radio button with a title and an optional image. Its intValue
// is its state. A button inside a Matrix is one of the matrix's cells: a click reaches the
// matrix, which sends the action with itself as the sender.
class Button : public Control {
    TK_OBJECT(Button)
public:
    using Control::Control;

    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    const std::shared_ptr<Image>& image() const { return image_; }
    void setImage(std::shared_ptr<Image> image);
    ButtonType buttonType() const { return type_; }
    void setButtonType(ButtonType type);
    // 0 off, 1 on; a push button keeps whatever it is given.
    int state() const { return state_; }
    void setState(int state);
    int intValue() const override { return state_; }
    void setIntValue(int value) override { setState(value); }
    double doubleValue() const override { return state_; }
    void setDoubleValue(double value) override { setState(value != 0 ? 1 : 0); }
    bool performClick() override;

private:
    std::string title_;
    std::shared_ptr<Image> image_;
    ButtonType type_ = ButtonType::MomentaryPush;
    int state_ = 0;
};

using ButtonPtr = std::shared_ptr<Button>;

}  // namespace tk
