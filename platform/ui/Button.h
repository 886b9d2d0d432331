#pragma once

#include <memory>
#include <string>

#include "platform/ui/Control.h"

namespace tk {

class Image;

class Button : public Control {
    TK_OBJECT(Button)
public:
    using Control::Control;

    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    const std::shared_ptr<Image>& image() const { return image_; }
    void setImage(std::shared_ptr<Image> image);
    int state() const { return state_; }
    void setState(int state) { state_ = state; }

private:
    std::string title_;
    std::shared_ptr<Image> image_;
    int state_ = 0;
};

}  // namespace tk
