#pragma once

#include <cstddef>
#include <memory>

#include "platform/runtime/Object.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

namespace tk {

// A mouse cursor: an image and the point of it that marks the pointer's position. The hot
// spot is measured in pixels from the image's top-left corner, x rightward and y downward,
// as cursor hot spots are on every platform.
//
// A backend turns the pixels into its own cursor (Image::rgbaBytes() is laid out as an
// RGBA pixbuf) and may keep that native cursor with this one, so that it is made once per
// cursor and freed with it.
class Cursor : public Object {
    TK_OBJECT(Cursor)

public:
    Cursor(std::shared_ptr<Image> image, Point hotSpot);

    const std::shared_ptr<Image>& image() const { return image_; }
    Point hotSpot() const { return hotSpot_; }

    // The cursor stack: push() shows this cursor and remembers the one shown before; pop()
    // shows the remembered one again (the backend's default cursor at the bottom). Popping
    // an empty stack does nothing, so an unbalanced pop cannot take away the host's cursor
    // twice. Both tell the backend through setCursor().
    void push() const;
    static void pop();
    // The cursor on top of the stack (null: the default cursor is showing).
    static std::shared_ptr<Cursor> current();
    static std::size_t stackDepth();
    // Forgets the stack without telling the backend (a new application or backend).
    static void resetStack();

    // The backend's native cursor made from this one, if it made one yet.
    const std::shared_ptr<void>& backendCursor() const { return backendCursor_; }
    void setBackendCursor(std::shared_ptr<void> native) const {
        backendCursor_ = std::move(native);
    }

private:
    std::shared_ptr<Image> image_;
    Point hotSpot_;
    mutable std::shared_ptr<void> backendCursor_;
};

}  // namespace tk
