#pragma once

#include "platform/ui/Geometry.h"

// The cairo surface that holds the pixels; only the toolkit's drawing code and the backends
// look inside it.
struct _cairo_surface;

namespace tk {

class Window;

// The pixels a window shows, kept between drawings so that a window with retained backing
// can draw a part of itself over the rest. The bitmap is laid out like the window's pixels
// (origin at the top left, y downward) and remembers the frame it was drawn for.
//
// When the frame has changed since, a partial drawing first moves the kept pixels with it:
// they stay where they were on the screen, and areas newly inside the window get the
// background. That needs a frame in whole pixels before and after; otherwise the window is
// drawn whole. Example: a 10 x 6 window at (100, 100) that grows to 20 x 6 at (90, 100)
// keeps its pixels in columns 10 to 19 of the new bitmap.
//
// A window that grows point by point (the gesture trail) would copy its whole bitmap at every
// step, so the pixels live in a larger store: the window's bitmap is a rectangle of it, and a
// frame that still fits only moves that rectangle (the kept pixels stay where they are in the
// store) and clears what is newly inside. A frame that does not fit gets a new store with room
// to spare on the sides it grew towards, half the new size again, so a growing window copies
// its pixels a logarithmic number of times. A whole drawing starts a store of the exact size.
class WindowBacking {
public:
    // How a backend turns a frame's width or height into whole pixels.
    using PixelCount = int (*)(double length);

    explicit WindowBacking(PixelCount pixels);
    ~WindowBacking();
    WindowBacking(const WindowBacking&) = delete;
    WindowBacking& operator=(const WindowBacking&) = delete;

    // Draws the whole window afresh, in a bitmap of its size.
    void drawAll(Window& window);
    // Draws only the rectangle (window coordinates, y upward), rounded out to whole pixels,
    // over the kept pixels; the whole window when nothing is kept that can follow the frame.
    void drawRect(Window& window, const Rect& rect);
    // Whether the bitmap shows the window at its current frame.
    bool isCurrent(const Window& window) const;
    // Forgets the pixels, so the next drawing is a whole one.
    void discard();

    _cairo_surface* surface() const { return surface_; }
    int width() const;
    int height() const;

private:
    bool followFrame(Window& window);
    // Points surface_ at the w x h rectangle of the store whose top left is (x, y).
    void showPart(int x, int y, int w, int h);

    PixelCount pixels_;
    _cairo_surface* store_ = nullptr;
    // The window's bitmap: a rectangle of the store, sharing its pixels.
    _cairo_surface* surface_ = nullptr;
    int x_ = 0;  // where surface_ starts in the store
    int y_ = 0;
    Rect drawnFrame_;
};

}  // namespace tk
