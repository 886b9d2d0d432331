#pragma once

#include <memory>
#include <string>

#include "platform/ui/BezierPath.h"
#include "platform/ui/Cell.h"

// Shows a gesture string as a figure: one straight 10-unit segment per direction letter
// (u, d, l, r; anything else is skipped), scaled to fit, stroked in black with round caps
// and joins, and a round dot where the gesture starts. A segment that would end on a point
// the figure already has is pushed 2 units diagonally, again and again if needed, toward
// the most recent horizontal and vertical senses (right and down before any letter says
// otherwise), so going back over a line shows as a second, parallel line:
//     "rl"   (0, 0) -> (10, 0) -> (2, -2)
//     "rdlu" (0, 0) -> (10, 0) -> (10, -10) -> (0, -10) -> (-2, -2)
// A value starting with a digit is a list of points instead: integers, each with an
// optional "-", separated by anything else, taken in pairs as x and y after a first point
// (0, 0). "0 0 10 0 10 10" is (0, 0), (0, 0), (10, 0), (10, 10).
//
// Two variants. The small one (a table cell) fits the figure into a 32 x 32 square at the
// frame's origin with a margin of 2, line width 2 and a dot of 4. The big one (the preview)
// fits it into the largest square centred in the frame with a margin of 8, line width 4
// and a dot of 8. Figure units are y upward like the views, so "u" points up on the screen.
// A figure without width and height (no letter, or a list of one repeated point) is only
// its dot, in the middle of the square.
class MiraboGestureCell : public tk::Cell {
    TK_OBJECT(MiraboGestureCell)
public:
    explicit MiraboGestureCell(bool big = false) : big_(big) {}
    // initBig:.
    static std::shared_ptr<MiraboGestureCell> create(bool big) {
        return tk::make<MiraboGestureCell>(big);
    }

    bool isBig() const { return big_; }

    // Small: 32 x 32; big: what the base cell asks for.
    tk::Size cellSize() const override;

    // The figure of the string value in figure units, starting with a move to (0, 0); none
    // for an empty string.
    std::unique_ptr<tk::BezierPath> preprocessGesture() const;
    static std::unique_ptr<tk::BezierPath> figureOf(const std::string& value);
    // Whether the point is exactly one of the path's points.
    static bool pathContainsPoint(const tk::BezierPath& path, tk::Point point);

    // Draws the figure into the frame (see the variants above); the view is not used.
    void drawInteriorWithFrame(const tk::Rect& frame, tk::View& view) override;

    // The figure as drawn into the frame (view coordinates), before stroking; none for an
    // empty string. A zero-size figure answers its single start point, centred.
    std::unique_ptr<tk::BezierPath> placedFigure(const tk::Rect& frame) const;

private:
    bool big_;
};

using MiraboGestureCellPtr = std::shared_ptr<MiraboGestureCell>;
