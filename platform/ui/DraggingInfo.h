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
//
// The drag does not own its source: the source keeps its drag in progress (a table keeps the
// drag it started until it ends), so a strong reference back would keep both alive for good
// once the source's window closes mid-drag. The source is answered while it lives, none after:
//   auto drag = make<DraggingInfo>(pb, table, DragOperationEvery, Point{});
//   drag->draggingSource() == table;   // while table lives
//   table.reset();                     // (and nothing else holds it)
//   drag->draggingSource() == nullptr;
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
    Id draggingSource() const { return source_.lock(); }
    unsigned draggingSourceOperationMask() const { return mask_; }
    Point draggingLocation() const { return location_; }
    void setDraggingLocation(Point p) { location_ = p; }

private:
    std::shared_ptr<Pasteboard> pasteboard_;
    WeakId source_;
    unsigned mask_;
    Point location_;
};

using DraggingInfoPtr = std::shared_ptr<DraggingInfo>;

}  // namespace tk
