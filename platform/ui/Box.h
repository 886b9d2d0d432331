#pragma once

#include <string>

#include "platform/ui/View.h"

namespace tk {

// A titled group of controls (a frame). It draws nothing of its own beyond what the backend
// gives a frame; subclasses may paint a background first and then let the box draw itself.
class Box : public View {
    TK_OBJECT(Box)
public:
    using View::View;

    const std::string& title() const { return title_; }
    void setTitle(std::string title) {
        title_ = std::move(title);
        setNeedsDisplay(true);
    }
    bool isOpaque() const { return false; }

private:
    std::string title_;
};

}  // namespace tk
