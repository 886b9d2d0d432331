#include "platform/ui/Button.h"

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

}  // namespace tk
