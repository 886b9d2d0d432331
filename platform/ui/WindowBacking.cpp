/*
 * Keeps a window's drawn pixels in a cairo image, store_, and exposes a rectangle of it as
 * surface_. A partial drawing first has followFrame shift that rectangle or copy into a new store,
 * and falls back to drawAll when that fails or nothing is kept. drawnFrame_ records the frame the
 * pixels belong to, so it has to change together with them. surface_ may borrow its memory from
 * store_, which must therefore live longer.
 */
#include "platform/ui/WindowBacking.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Window.h"

namespace tk {

namespace {

// The finiteness test matters for infinity, which equals its own floor and would otherwise pass.
bool whole(double v) {
    return std::isfinite(v) && std::floor(v) == v;
}

bool inWholePixels(const Rect& r) {
    return whole(r.origin.x) && whole(r.origin.y) && whole(r.size.width) && whole(r.size.height);
}

// cairo's largest image side.
constexpr int kMaxSide = 32767;

// Room to spare beside a side that grew: half the new length, within cairo's limit.
int spare(bool grew, int length, int otherSpare) {
    if (!grew) {
        return 0;
    }
    // The second side gets what the first left over: for a length of 20000 growing both ways, the
    // first spare is 10000 and the next min(10000, 32767 - 20000 - 10000) = 2767, which lands
    // exactly on the limit.
    return std::max(0, std::min(length / 2, kMaxSide - length - otherSpare));
}

void clearTo(cairo_t* cr, const Color& bg) {
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, bg.red, bg.green, bg.blue, bg.alpha > 0 ? bg.alpha : 0.0);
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
    if (store_) {
        cairo_surface_destroy(store_);
        store_ = nullptr;
    }
    x_ = 0;
    y_ = 0;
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

void WindowBacking::showPart(int x, int y, int w, int h) {
    if (surface_) {
        cairo_surface_destroy(surface_);
    }
    x_ = x;
    y_ = y;
    if (x == 0 && y == 0 && w == cairo_image_surface_get_width(store_) &&
        h == cairo_image_surface_get_height(store_)) {
        // The same object with a second reference: discard releases both, and drawAll takes equal
        // pointers to mean that the view covers the whole store.
        surface_ = cairo_surface_reference(store_);
        return;
    }
    // Rows keep the store's stride, so stepping down one row skips the columns outside the view.
    // The new surface neither copies nor owns the pixels.
    const int stride = cairo_image_surface_get_stride(store_);
    unsigned char* data = cairo_image_surface_get_data(store_) + y * stride + x * 4;
    surface_ = cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, w, h, stride);
}

void WindowBacking::drawAll(Window& window) {
    const Size size = window.frame().size;
    const int w = pixels_(size.width);
    const int h = pixels_(size.height);
    if (!surface_ || store_ != surface_ || width() != w || height() != h) {
        discard();
        store_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        surface_ = cairo_surface_reference(store_);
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
    // The shifts below are cast to int; a fraction would be cut off and the kept pixels would land
    // beside their place on the screen.
    if (!inWholePixels(frame) || !inWholePixels(drawnFrame_)) {
        return false;
    }
    const int w = pixels_(frame.size.width);
    const int h = pixels_(frame.size.height);
    // Columns newly on the left, and rows newly on top (rows count down from the top, so that
    // is how far the top edge rose); negative where the window shrank.
    const int dx = static_cast<int>(drawnFrame_.origin.x - frame.origin.x);
    const int dy = static_cast<int>((frame.origin.y + frame.size.height) -
                                    (drawnFrame_.origin.y + drawnFrame_.size.height));
    const int oldW = width();
    const int oldH = height();
    const Color& bg = window.backgroundColor();
    // With one pixel per unit, a window 10 wide at x 100 that becomes 20 wide at x 90 has x = 0 -
    // 10, which does not fit. The new store is 30 wide with the view at 10, so growing another 10
    // to the left gives x = 0 and needs no copy.
    const int x = x_ - dx;
    const int y = y_ - dy;
    if (x >= 0 && y >= 0 && x + w <= cairo_image_surface_get_width(store_) &&
        y + h <= cairo_image_surface_get_height(store_)) {
        // The store has room: the kept pixels stay, what is newly inside gets the background.
        showPart(x, y, w, h);
        cairo_t* cr = cairo_create(surface_);
        clearTo(cr, bg);
        // Points inside both rectangles count twice and are left out by even-odd, so the fill
        // touches just the new area, which may hold stale pixels from before a shrink.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_rectangle(cr, 0, 0, w, h);
        const int keptLeft = std::max(0, dx);
        const int keptTop = std::max(0, dy);
        const int keptRight = std::min(w, dx + oldW);
        const int keptBottom = std::min(h, dy + oldH);
        if (keptRight > keptLeft && keptBottom > keptTop) {
            cairo_rectangle(cr, keptLeft, keptTop, keptRight - keptLeft, keptBottom - keptTop);
        }
        cairo_fill(cr);
        cairo_destroy(cr);
        drawnFrame_ = frame;
        return true;
    }
    const bool left = dx > 0;
    const bool right =
        frame.origin.x + frame.size.width > drawnFrame_.origin.x + drawnFrame_.size.width;
    const bool top = dy > 0;
    const bool bottom = frame.origin.y < drawnFrame_.origin.y;
    const int spareLeft = spare(left, w, 0);
    const int spareRight = spare(right, w, spareLeft);
    const int spareTop = spare(top, h, 0);
    const int spareBottom = spare(bottom, h, spareTop);
    cairo_surface_t* grown = cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, w + spareLeft + spareRight, h + spareTop + spareBottom);
    // cairo reports failure through a surface in an error state, not null. Returning here leaves
    // the old pixels and drawnFrame_ as they were.
    if (cairo_surface_status(grown) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(grown);
        return false;
    }
    cairo_t* cr = cairo_create(grown);
    cairo_translate(cr, spareLeft, spareTop);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_clip(cr);
    // A new bitmap starts transparent, so a clear background needs no pass of its own.
    if (bg.alpha > 0) {
        clearTo(cr, bg);
        cairo_paint(cr);
    }
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_rectangle(cr, dx, dy, oldW, oldH);
    // SOURCE would also write transparency where the old bitmap has no pixels, so the clip
    // protects the background around it.
    cairo_clip(cr);
    cairo_set_source_surface(cr, surface_, dx, dy);
    cairo_paint(cr);
    cairo_destroy(cr);
    discard();
    store_ = grown;
    showPart(spareLeft, spareTop, w, h);
    drawnFrame_ = frame;
    return true;
}

void WindowBacking::drawRect(Window& window, const Rect& rect) {
    if (!surface_ || !followFrame(window)) {
        drawAll(window);
        return;
    }
    // In a bitmap 5 wide, x 2.3 with width 4.1 ends at 6.4: it is rounded out to 2 and 7, then cut
    // to 2 and 5.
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
