#pragma once

#include <cstdint>
#include <memory>

#include "platform/ui/BezierPath.h"
#include "platform/ui/Color.h"
#include "platform/ui/View.h"

// The content view of the gesture feedback window. It holds the gesture's path in screen
// coordinates and draws it as a dashed double line, a coloured line with a white one inside,
// shifted so that the window's lower-left corner (orig) lands at the view's origin.
//
// The window keeps what is drawn, so a new point draws only around its segment
// (newestSegmentRect()); drawRect() with a smaller dirty rectangle strokes only the part of
// the path that shows there, with the pixels a whole drawing gives (to within a level or two
// of cairo's antialiasing at a few edge pixels).
//
// The colour is process-wide: the preferences give it the user's hue through setHue(), and
// it is read afresh at every drawing.
class MiraboGestureFeedbackView : public tk::View {
    TK_OBJECT(MiraboGestureFeedbackView)
public:
    // The colour before any hue is set and the base from which every hue is made.
    static constexpr std::uint8_t BaseRed = 251;
    static constexpr std::uint8_t BaseGreen = 106;
    static constexpr std::uint8_t BaseBlue = 106;
    static constexpr double Margin = 3.0;
    static constexpr double OuterWidth = 4.0;  // the coloured line
    static constexpr double InnerWidth = 2.0;  // the white line inside it

    MiraboGestureFeedbackView();

    // Makes the drawing colour the base colour turned to the hue.
    static void setHue(double hue);
    // The drawing colour as red, green, blue bytes.
    static const std::uint8_t* colorTuple();

    // Empties the path; the path object stays for the next drawing.
    void reset();
    void startAtPoint(tk::Point p);
    void addPoint(tk::Point p);
    // The window frame the drawing needs: the path's bounds grown by the margin on every
    // side (and orig set to its origin), or a 1 x 1 rectangle off screen without a path.
    tk::Rect drawBounds();
    // Where the newest segment and its join with the one before show, in the view's
    // coordinates as of the last drawBounds(): the segment's bounds grown by half the outer
    // line's width and a pixel for the edge. The whole view when there is no segment yet.
    tk::Rect newestSegmentRect() const;
    void drawRect(const tk::Rect& dirty) override;
    bool drawsItself() const override { return true; }

    const tk::BezierPath* path() const { return path_.get(); }
    tk::Point orig() const { return orig_; }

private:
    // What the strokes drawn for the part of the view at the rectangle (screen
    // coordinates) cover, in screen coordinates.
    tk::Rect tailExtents(const tk::Rect& onScreen) const;

    std::unique_ptr<tk::BezierPath> path_;
    tk::Point orig_;  // kept at 32-bit float precision
};
