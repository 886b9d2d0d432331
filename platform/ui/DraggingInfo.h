#pragma once

#include <cstdint>
#include <memory>

#include "platform/runtime/Object.h"
#include "platform/ui/Geometry.h"

namespace tk {

class Pasteboard;

// Drag operations, with the platform's published numbers (a mask of them says what a drag
// source allows or a destination would do).
enum DragOperation : unsigned {
    DragOperationNone = 0,
    DragOperationCopy = 1,
    DragOperationLink = 2,
    DragOperationGeneric = 4,
    DragOperationPrivate = 8,
    DragOperationMove = 16,
    DragOperationDelete = 32,
    DragOperationEvery = 0xffffffffu,
};

// What a drag destination learns about a drag in progress: its pasteboard, its source (the
// object that started it, none when it came from outside the process), the operations the
// source allows, and where the pointer is (window coordinates, y upward).
class DraggingInfo : public Object {
    TK_OBJECT(DraggingInfo)
public:
    DraggingInfo(std::shared_ptr<Pasteboard> pasteboard, Id source, unsigned sourceMask,
                 Point location)
        : pasteboard_(std::move(pasteboard)),
          source_(std::move(source)),
          mask_(sourceMask),
          location_(location) {}

    const std::shared_ptr<Pasteboard>& draggingPasteboard() const { return pasteboard_; }
    const Id& draggingSource() const { return source_; }
    unsigned draggingSourceOperationMask() const { return mask_; }
    Point draggingLocation() const { return location_; }
    void setDraggingLocation(Point p) { location_ = p; }

private:
    std::shared_ptr<Pasteboard> pasteboard_;
    Id source_;
    unsigned mask_;
    Point location_;
};

using DraggingInfoPtr = std::shared_ptr<DraggingInfo>;

}  // namespace tk
