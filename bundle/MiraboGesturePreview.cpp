/*
 * Keeps a gesture string and a note, asks for a redraw when either one changes, and paints both
 * from that stored text.
 */
#include "bundle/MiraboGesturePreview.h"

#include "platform/ui/Cell.h"

TK_DEFINE_CLASS(MiraboGesturePreview, "MiraboGesturePreview", tk::View)

void MiraboGesturePreview::setGesture(const std::string& gesture) {
    if (gesture == gesture_) {
        return;
    }
    gesture_ = gesture;
    setNeedsDisplay(true);
}

void MiraboGesturePreview::setNote(const std::string& note) {
    if (note == note_) {
        return;
    }
    note_ = note;
    setNeedsDisplay(true);
}

void MiraboGesturePreview::drawRect(const tk::Rect&) {
    // The cell gets the gesture again on each draw, so a string value set on it through cell()
    // does not last.
    cell_->setStringValue(gesture_);
    cell_->drawInteriorWithFrame(bounds(), *this);
    if (!note_.empty()) {
        // One line along the bottom, below the figure's margin where it can.
        constexpr double NoteHeight = 16;
        const tk::Rect& b = bounds();
        tk::drawTextInRect(
            note_, tk::Rect{{b.origin.x + 4, b.origin.y + 2}, {b.size.width - 8, NoteHeight}});
    }
}
