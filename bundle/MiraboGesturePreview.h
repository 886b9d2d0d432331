#pragma once

#include <memory>
#include <string>

#include "bundle/MiraboGestureCell.h"
#include "platform/ui/View.h"

// The gesture editor's large picture of one gesture: a view that draws its gesture string
// with a big MiraboGestureCell across its whole bounds ("" draws nothing), and a note to the
// user, if any, as a line of text along its bottom edge.
class MiraboGesturePreview : public tk::View {
    TK_OBJECT(MiraboGesturePreview)
public:
    explicit MiraboGesturePreview(tk::Rect frame = {})
        : tk::View(frame), cell_(MiraboGestureCell::create(true)) {}

    const std::string& gesture() const { return gesture_; }
    // Shows the gesture, redrawing only when it changed.
    void setGesture(const std::string& gesture);
    const MiraboGestureCellPtr& cell() const { return cell_; }
    // A line telling the user what the editor just did ("" for none).
    const std::string& note() const { return note_; }
    void setNote(const std::string& note);

    void drawRect(const tk::Rect& dirty) override;
    // It paints the figure itself, so a backend of native widgets gives it a surface.
    bool drawsItself() const override { return true; }

private:
    MiraboGestureCellPtr cell_;
    std::string gesture_;
    std::string note_;
};
