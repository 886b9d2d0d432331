#include "platform/ui/WindowBacking.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Window.h"

namespace tk {

namespace {

bool whole(double v) {
    return std::isfinite(v) && std::floor(v) == v;
}

bool inWholePixels(const Rect& r) {
    return whole(r.origin.x) && whole(r.origin.y) && whole(r.size.width) && whole(r.size.height);
}

}  // namespace

WindowBacking::WindowBacking(PixelCount pixels) : pixels_(pixels) {}

WindowBacking::~WindowBacking() {
    discard();
}

void WindowBacking::discard() {
    if (surface_) {
        cairo_surface_destroy(surface_);
        surface_ = nullptr;
    }
}

int WindowBacking::width() const {
    return surface_ ? cairo_image_surface_get_width(surface_) : 0;
}

int WindowBacking::height() const {
    return surface_ ? cairo_image_surface_get_height(surface_) : 0;
}

bool WindowBacking::isCurrent(const Window& window) const {
    return surface_ && window.frame() == drawnFrame_;
}

void WindowBacking::drawAll(Window& window) {
    const Size size = window.frame().size;
    const int w = pixels_(size.width);
    const int h = pixels_(size.height);
    if (!surface_ || width() != w || height() != h) {
        discard();
        surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    }
    drawnFrame_ = window.frame();
    cairo_t* cr = cairo_create(surface_);
    drawWindow(window, cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface_);
}

// Moves the kept pixels into a bitmap for the current frame; false when they cannot follow.
bool WindowBacking::followFrame(Window& window) {
    const Rect& frame = window.frame();
    if (frame == drawnFrame_) {
        return true;
    }
    if (!inWholePixels(frame) || !inWholePixels(drawnFrame_)) {
        return false;
    }
    const int w = pixels_(frame.size.width);
    const int h = pixels_(frame.size.height);
    cairo_surface_t* grown = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(grown) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(grown);
        return false;
    }
    // Rows count down from the top, so the shift down is how far the top edge rose.
    const double dx = drawnFrame_.origin.x - frame.origin.x;
    const double dy =
        (frame.origin.y + frame.size.height) - (drawnFrame_.origin.y + drawnFrame_.size.height);
    cairo_t* cr = cairo_create(grown);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    // A new bitmap starts transparent, so a clear background needs no pass of its own.
    const Color& bg = window.backgroundColor();
    if (bg.alpha > 0) {
        cairo_set_source_rgba(cr, bg.red, bg.green, bg.blue, bg.alpha);
        cairo_paint(cr);
    }
    cairo_rectangle(cr, dx, dy, width(), height());
    cairo_clip(cr);
    cairo_set_source_surface(cr, surface_, dx, dy);
    cairo_paint(cr);
    cairo_destroy(cr);
    discard();
    surface_ = grown;
    drawnFrame_ = frame;
    return true;
}

void WindowBacking::drawRect(Window& window, const Rect& rect) {
    if (!surface_ || !followFrame(window)) {
        drawAll(window);
        return;
    }
    const double x0 = std::max(0.0, std::floor(rect.origin.x));
    const double y0 = std::max(0.0, std::floor(rect.origin.y));
    const double x1 = std::min<double>(width(), std::ceil(rect.origin.x + rect.size.width));
    const double y1 = std::min<double>(height(), std::ceil(rect.origin.y + rect.size.height));
    if (!(x1 > x0 && y1 > y0)) {
        return;
    }
    cairo_t* cr = cairo_create(surface_);
    drawWindowRect(window, cr, makeRect(x0, y0, x1 - x0, y1 - y0));
    cairo_destroy(cr);
    cairo_surface_flush(surface_);
}

}  // namespace tk
