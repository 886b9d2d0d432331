#pragma once

#include <memory>
#include <string>

#include "bundle/MiraboGestureCell.h"
#include "platform/ui/View.h"

// The gesture editor's large picture of one gesture: a view that draws its gesture string
// with a big MiraboGestureCell across its whole bounds ("" draws nothing).
class MiraboGesturePreview : public tk::View {
    TK_OBJECT(MiraboGesturePreview)
public:
    explicit MiraboGesturePreview(tk::Rect frame = {})
        : tk::View(frame), cell_(MiraboGestureCell::create(true)) {}

    const std::string& gesture() const { return gesture_; }
    // Shows the gesture, redrawing only when it changed.
    void setGesture(const std::string& gesture);
    const MiraboGestureCellPtr& cell() const { return cell_; }

    void drawRect(const tk::Rect& dirty) override;
    // It paints the figure itself, so a backend of native widgets gives it a surface.
    bool drawsItself() const override { return true; }

private:
    MiraboGestureCellPtr cell_;
    std::string gesture_;
};
