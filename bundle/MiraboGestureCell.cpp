#include "bundle/MiraboGestureCell.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/ui/Color.h"
#include "platform/ui/GraphicsContext.h"

TK_DEFINE_CLASS(MiraboGestureCell, "MiraboGestureCell", tk::Cell)

namespace {

constexpr double kSmallSide = 32.0;
constexpr double kSmallMargin = 2.0;
constexpr double kBigMargin = 8.0;
constexpr double kStep = 10.0;
constexpr int kNudge = 2;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// An optional "-" and the digits after it, from position i on; the digits saturate, so a
// run of any length stays a finite number.
long long readNumber(const std::string& s, std::size_t& i) {
    long long sign = 1;
    if (i < s.size() && s[i] == '-') {
        sign = -1;
        ++i;
    }
    long long value = 0;
    while (i < s.size() && isDigit(s[i])) {
        value = value * 10 + (s[i] - '0');
        if (value > INT_MAX) {
            value = INT_MAX;
        }
        ++i;
    }
    return sign * value;
}

void skipToNumber(const std::string& s, std::size_t& i) {
    while (i < s.size() && !isDigit(s[i]) && s[i] != '-') {
        ++i;
    }
}

void readCoordinates(const std::string& s, tk::BezierPath& path) {
    std::size_t i = 0;
    while (i < s.size()) {
        long long x = readNumber(s, i);
        skipToNumber(s, i);
        long long y = readNumber(s, i);
        skipToNumber(s, i);
        path.lineToPoint(tk::Point{static_cast<double>(x), static_cast<double>(y)});
    }
}

void readLetters(const std::string& s, tk::BezierPath& path) {
    // The senses a repeated point is pushed toward, from the first letters of each axis.
    int h = 0;
    int v = 0;
    bool seenH = false;
    bool seenV = false;
    for (std::size_t i = 0; i < s.size() && !(seenH && seenV); ++i) {
        switch (s[i]) {
            case 'l':
                h = -1, seenH = true;
                break;
            case 'r':
                h = 1, seenH = true;
                break;
            case 'u':
                v = 1, seenV = true;
                break;
            case 'd':
                v = -1, seenV = true;
                break;
            default:
                break;
        }
    }
    if (!seenH) {
        h = 1;
    }
    if (!seenV) {
        v = -1;
    }
    int x = 0;
    int y = 0;
    for (char c : s) {
        int dx = 0;
        int dy = 0;
        switch (c) {
            case 'l':
                dx = -1;
                break;
            case 'r':
                dx = 1;
                break;
            case 'u':
                dy = 1;
                break;
            case 'd':
                dy = -1;
                break;
            default:
                continue;
        }
        tk::Point p{x + kStep * dx, y + kStep * dy};
        while (MiraboGestureCell::pathContainsPoint(path, p)) {
            p.x += kNudge * h;
            p.y += kNudge * v;
        }
        path.lineToPoint(p);
        x = static_cast<int>(p.x);
        y = static_cast<int>(p.y);
        if (dx != 0) {
            h = dx;
        } else {
            v = dy;
        }
    }
}

void translate(tk::BezierPath& path, double dx, double dy) {
    tk::AffineTransform t = tk::AffineTransform::transform();
    t.translateXBy(dx, dy);
    path.transformUsingAffineTransform(t);
}

// Scales the figure (already at the origin) to fit a square of the side and centres it
// there, the square's corner at (margin, margin). False for a figure without size.
bool fitInto(tk::BezierPath& path, double side, double margin) {
    tk::Rect b = path.bounds();
    if (b.size.width <= 0 && b.size.height <= 0) {
        return false;
    }
    constexpr double kNone = std::numeric_limits<double>::infinity();
    const double sx = b.size.width > 0 ? side / b.size.width : kNone;
    const double sy = b.size.height > 0 ? side / b.size.height : kNone;
    tk::AffineTransform scale = tk::AffineTransform::transform();
    scale.scaleBy(std::max(0.0, std::min(sx, sy)));
    path.transformUsingAffineTransform(scale);
    b = path.bounds();
    translate(path, margin + (side - b.size.width) / 2, margin + (side - b.size.height) / 2);
    return true;
}

}  // namespace

tk::Size MiraboGestureCell::cellSize() const {
    return big_ ? tk::Cell::cellSize() : tk::Size{kSmallSide, kSmallSide};
}

bool MiraboGestureCell::pathContainsPoint(const tk::BezierPath& path, tk::Point point) {
    for (const tk::BezierPath::Element& e : path.elements()) {
        if (e.point == point) {
            return true;
        }
    }
    return false;
}

std::unique_ptr<tk::BezierPath> MiraboGestureCell::figureOf(const std::string& value) {
    if (value.empty()) {
        return nullptr;
    }
    auto path = tk::BezierPath::bezierPath();
    path->moveToPoint(tk::Point{0, 0});
    if (isDigit(value.front())) {
        readCoordinates(value, *path);
    } else {
        readLetters(value, *path);
    }
    return path;
}

std::unique_ptr<tk::BezierPath> MiraboGestureCell::preprocessGesture() const {
    return figureOf(stringValue());
}

std::unique_ptr<tk::BezierPath> MiraboGestureCell::placedFigure(const tk::Rect& frame) const {
    auto path = preprocessGesture();
    if (!path) {
        return nullptr;
    }
    // The square the figure goes into: fixed for the small cell, the largest centred one
    // for the big cell.
    double side = kSmallSide;
    double margin = kSmallMargin;
    tk::Point corner = frame.origin;
    if (big_) {
        side = std::trunc(frame.size.width);
        if (side > frame.size.height) {
            side = std::trunc(frame.size.height);
        }
        margin = kBigMargin;
        corner.x += (frame.size.width - side) / 2;
        corner.y += (frame.size.height - side) / 2;
    }
    const tk::Rect b = path->bounds();
    translate(*path, -b.origin.x, -b.origin.y);
    if (!fitInto(*path, std::max(0.0, side - 2 * margin), margin)) {
        // Nothing to scale: only the start, in the middle of the square.
        auto dot = tk::BezierPath::bezierPath();
        dot->moveToPoint(tk::Point{corner.x + side / 2, corner.y + side / 2});
        return dot;
    }
    translate(*path, corner.x, corner.y);
    return path;
}

void MiraboGestureCell::drawInteriorWithFrame(const tk::Rect& frame, tk::View&) {
    auto path = placedFigure(frame);
    if (!path) {
        return;
    }
    tk::Color::blackColor().set();
    const double width = big_ ? 4.0 : 2.0;
    if (path->elementCount() > 1) {
        path->setLineCapStyle(tk::LineCapStyle::Round);
        path->setLineJoinStyle(tk::LineJoinStyle::Round);
        path->setLineWidth(width);
        path->stroke();
    }
    const tk::Point start = path->elements().front().point;
    auto dot = tk::BezierPath::bezierPath();
    dot->moveToPoint(start);
    dot->lineToPoint(start);
    dot->setLineCapStyle(tk::LineCapStyle::Round);
    dot->setLineJoinStyle(tk::LineJoinStyle::Round);
    dot->setLineWidth(2 * width);
    dot->stroke();
}
