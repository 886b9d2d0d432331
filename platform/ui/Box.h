#pragma once

#include <string>

#include "platform/ui/ContainerView.h"

namespace tk {

// A titled group of controls (a frame). It draws nothing of its own beyond what the backend
// gives a frame; subclasses may paint a background first and then let the box draw itself.
// It is a frame container, so a backend with a layout of its own lays its content out as it
// does every other container's.
class Box : public ContainerView {
    TK_OBJECT(Box)
public:
    explicit Box(Rect frame = {}) : ContainerView(frame) { setKind(Kind::Frame); }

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
