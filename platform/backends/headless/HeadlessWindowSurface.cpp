/*
 * Draws a window's views into a retained bitmap through WindowBacking and reads single pixels back
 * from it. Whole and partial draws go to the same backing, so pixelAt sees their combined result.
 */
#include "platform/backends/headless/HeadlessWindowSurface.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/ui/Window.h"
#include "platform/ui/WindowBacking.h"

namespace tk {

namespace {

// Rounds up so that a fractional edge still gets a pixel: 600.2 gives 601. Zero, negative, NaN and
// oversized lengths give 0, which also keeps the cast in range.
int pixelsFor(double length) {
    return length > 0 && length < 32768 ? static_cast<int>(std::ceil(length)) : 0;
}

}  // namespace

HeadlessWindowSurface::HeadlessWindowSurface(Window& window)
    : window_(window), backing_(std::make_unique<WindowBacking>(&pixelsFor)) {}

HeadlessWindowSurface::~HeadlessWindowSurface() = default;

HeadlessWindowSurface* HeadlessWindowSurface::of(const Window& window) {
    return dynamic_cast<HeadlessWindowSurface*>(window.peer());
}

void HeadlessWindowSurface::display() {
    backing_->drawAll(window_);
    ++displays_;
}

void HeadlessWindowSurface::displayRect(const Rect& rect) {
    backing_->drawRect(window_, rect);
    ++displays_;
}

int HeadlessWindowSurface::width() const {
    return backing_->width();
}

int HeadlessWindowSurface::height() const {
    return backing_->height();
}

std::uint32_t HeadlessWindowSurface::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width() || y >= height()) {
        return 0;
    }
    const unsigned char* data = cairo_image_surface_get_data(backing_->surface());
    const int stride = cairo_image_surface_get_stride(backing_->surface());
    // Cairo's stride is in bytes and may exceed width * 4, so rows are stepped by it.
    std::uint32_t p = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
    std::uint32_t a = p >> 24;
    if (a == 0) {
        return 0;
    }
    auto straight = [a](std::uint32_t c) {
        // Undoes the premultiplication, rounding to nearest: c = 64 with a = 128 gives (16320 +
        // 64) / 128 = 128.
        return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a);
    };
    return (a << 24) | (straight((p >> 16) & 0xff) << 16) | (straight((p >> 8) & 0xff) << 8) |
           straight(p & 0xff);
}

}  // namespace tk
