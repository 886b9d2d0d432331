#include "bundle/MiraboGesturePreview.h"

TK_DEFINE_CLASS(MiraboGesturePreview, "MiraboGesturePreview", tk::View)

void MiraboGesturePreview::setGesture(const std::string& gesture) {
    if (gesture == gesture_) {
        return;
    }
    gesture_ = gesture;
    setNeedsDisplay(true);
}

void MiraboGesturePreview::drawRect(const tk::Rect&) {
    cell_->setStringValue(gesture_);
    cell_->drawInteriorWithFrame(bounds(), *this);
}
