#pragma once

#include <cstdint>
#include <memory>

#include "platform/ui/Backend.h"

namespace tk {

class Window;
class WindowBacking;

// The virtual screen's picture of one window: whenever the window is shown or displayed,
// its views are drawn into a bitmap the size of the window, so tests can look at the
// pixels a real screen would show (the window's alphaValue aside). The bitmap is kept, so a
// window with retained backing can draw only a part of itself over it.
class HeadlessWindowSurface : public WindowPeer {
public:
    explicit HeadlessWindowSurface(Window& window);
    ~HeadlessWindowSurface() override;

    void orderFront() override { display(); }
    void display() override;
    void displayRect(const Rect& rect) override;

    // The surface of a window that the headless backend shows; null for a window that has
    // not been shown yet (or another backend's).
    static HeadlessWindowSurface* of(const Window& window);

    int width() const;
    int height() const;
    // A pixel as straight (not premultiplied) 0xAARRGGBB, x from the left, y from the top
    // row; 0 outside the surface or before the first display.
    std::uint32_t pixelAt(int x, int y) const;
    // How many times the window was drawn, whole or in part.
    int displayCount() const { return displays_; }

private:
    Window& window_;
    std::unique_ptr<WindowBacking> backing_;
    int displays_ = 0;
};

}  // namespace tk
