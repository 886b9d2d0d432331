#include "platform/backends/headless/HeadlessWindowSurface.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Window.h"

namespace tk {

struct HeadlessWindowSurface::Bitmap {
    cairo_surface_t* surface = nullptr;
    ~Bitmap() {
        if (surface) {
            cairo_surface_destroy(surface);
        }
    }
};

HeadlessWindowSurface::HeadlessWindowSurface(Window& window)
    : window_(window), bitmap_(std::make_unique<Bitmap>()) {}

HeadlessWindowSurface::~HeadlessWindowSurface() = default;

HeadlessWindowSurface* HeadlessWindowSurface::of(const Window& window) {
    return dynamic_cast<HeadlessWindowSurface*>(window.peer());
}

void HeadlessWindowSurface::display() {
    const Size size = window_.frame().size;
    const int w =
        size.width > 0 && size.width < 32768 ? static_cast<int>(std::ceil(size.width)) : 0;
    const int h =
        size.height > 0 && size.height < 32768 ? static_cast<int>(std::ceil(size.height)) : 0;
    if (!bitmap_->surface || cairo_image_surface_get_width(bitmap_->surface) != w ||
        cairo_image_surface_get_height(bitmap_->surface) != h) {
        if (bitmap_->surface) {
            cairo_surface_destroy(bitmap_->surface);
        }
        bitmap_->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    }
    cairo_t* cr = cairo_create(bitmap_->surface);
    drawWindow(window_, cr);
    cairo_destroy(cr);
    cairo_surface_flush(bitmap_->surface);
    ++displays_;
}

int HeadlessWindowSurface::width() const {
    return bitmap_->surface ? cairo_image_surface_get_width(bitmap_->surface) : 0;
}

int HeadlessWindowSurface::height() const {
    return bitmap_->surface ? cairo_image_surface_get_height(bitmap_->surface) : 0;
}

std::uint32_t HeadlessWindowSurface::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width() || y >= height()) {
        return 0;
    }
    const unsigned char* data = cairo_image_surface_get_data(bitmap_->surface);
    const int stride = cairo_image_surface_get_stride(bitmap_->surface);
    std::uint32_t p = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
    std::uint32_t a = p >> 24;
    if (a == 0) {
        return 0;
    }
    auto straight = [a](std::uint32_t c) {
        return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a);
    };
    return (a << 24) | (straight((p >> 16) & 0xff) << 16) | (straight((p >> 8) & 0xff) << 8) |
           straight(p & 0xff);
}

}  // namespace tk
