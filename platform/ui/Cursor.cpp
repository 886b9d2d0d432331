#include "platform/ui/Cursor.h"

#include <utility>
#include <vector>

#include "platform/ui/Backend.h"

namespace tk {

TK_DEFINE_CLASS(Cursor, "Cursor", tk::Object)

namespace {

// Cursors are only shown on the main thread, so the stack needs no lock.
std::vector<std::shared_ptr<Cursor>>& stack() {
    static std::vector<std::shared_ptr<Cursor>> cursors;
    return cursors;
}

void show(const std::shared_ptr<Cursor>& cursor) {
    if (hasBackend()) {
        backend().setCursor(cursor);
    }
}

}  // namespace

void Cursor::push() const {
    // The stack keeps the cursor alive while it is shown, even if its maker lets it go.
    auto self =
        std::const_pointer_cast<Cursor>(std::static_pointer_cast<const Cursor>(shared_from_this()));
    stack().push_back(self);
    show(self);
}

void Cursor::pop() {
    auto& cursors = stack();
    if (cursors.empty()) {
        return;
    }
    cursors.pop_back();
    show(current());
}

std::shared_ptr<Cursor> Cursor::current() {
    const auto& cursors = stack();
    return cursors.empty() ? nullptr : cursors.back();
}

std::size_t Cursor::stackDepth() {
    return stack().size();
}

void Cursor::resetStack() {
    stack().clear();
}

Cursor::Cursor(std::shared_ptr<Image> image, Point hotSpot)
    : image_(std::move(image)), hotSpot_(hotSpot) {}

}  // namespace tk
