// The parts of the suite's windows that draw: transparent overlay windows (the gesture
// drawing) and their retained backing.

#include <cmath>
#include <vector>

#include "platform/backends/gtk/GtkBackendPrivate.h"
#include "platform/backends/gtk/GtkWindowPeer.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Window.h"

// X's headers come last: their macros would clash with names of the toolkit's headers.
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>
#include <gdk/gdkx.h>

namespace tk {

namespace {

// Pixels at least this opaque belong to the window's shape when there is no compositor to
// blend the window; fainter edge pixels would show as a dark fringe.
constexpr int kShapeAlpha = 128;

// The window's drawing in a bitmap of its size; null if cairo cannot make one.
cairo_surface_t* renderWindow(Window& window) {
    const Size size = window.frame().size;
    const int width = std::max(1, static_cast<int>(std::lround(size.width)));
    const int height = std::max(1, static_cast<int>(std::lround(size.height)));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_t* cr = cairo_create(surface);
    drawWindow(window, cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    return surface;
}

// The rows of opaque pixels of a drawing, as runs, for a bounding shape.
std::vector<XRectangle> opaqueRuns(cairo_surface_t* surface) {
    std::vector<XRectangle> runs;
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        int x = 0;
        while (x < width) {
            while (x < width && static_cast<int>(row[x] >> 24) < kShapeAlpha) {
                ++x;
            }
            int start = x;
            while (x < width && static_cast<int>(row[x] >> 24) >= kShapeAlpha) {
                ++x;
            }
            if (x > start) {
                runs.push_back(XRectangle{static_cast<short>(start), static_cast<short>(y),
                                          static_cast<unsigned short>(x - start), 1});
            }
        }
    }
    return runs;
}

// Cuts a window without a compositor to the drawn pixels of the bitmap.
void setBoundingShape(GtkWidget* window, cairo_surface_t* surface) {
    GdkWindow* gdk = gtk_widget_get_window(window);
    if (!gdk || !GDK_IS_X11_WINDOW(gdk)) {
        return;
    }
    int event = 0;
    int error = 0;
    Display* display = GDK_WINDOW_XDISPLAY(gdk);
    if (!XShapeQueryExtension(display, &event, &error)) {
        return;
    }
    std::vector<XRectangle> runs = opaqueRuns(surface);
    XShapeCombineRectangles(display, GDK_WINDOW_XID(gdk), ShapeBounding, 0, 0, runs.data(),
                            static_cast<int>(runs.size()), ShapeSet, YXBanded);
}

int pixelsFor(double length) {
    return std::max(1, static_cast<int>(std::lround(length)));
}

bool composited(GtkWidget* window) {
    return gdk_screen_is_composited(gtk_widget_get_screen(window));
}

}  // namespace

bool GtkWindowPeer::isTransparent() const {
    return !(owner_.styleMask() & TitledWindowMask) &&
           (!owner_.isOpaque() || owner_.backgroundColor().alpha < 1.0);
}

void GtkWindowPeer::setUpTransparency() {
    transparent_ = true;
    GdkScreen* screen = gtk_widget_get_screen(window_);
    if (GdkVisual* rgba = gdk_screen_get_rgba_visual(screen)) {
        gtk_widget_set_visual(window_, rgba);
    }
    // We paint every pixel ourselves, transparent ones included.
    gtk_widget_set_app_paintable(window_, TRUE);
    gtk_window_set_accept_focus(GTK_WINDOW(window_), FALSE);
    gtk_window_set_skip_taskbar_hint(GTK_WINDOW(window_), TRUE);
    gtk_window_set_skip_pager_hint(GTK_WINDOW(window_), TRUE);
    g_signal_connect(window_, "draw", G_CALLBACK(&GtkWindowPeer::onWindowDraw), this);
    g_signal_connect_after(window_, "map-event", G_CALLBACK(&GtkWindowPeer::onWindowMapped), this);
    applyAlpha();
}

void GtkWindowPeer::applyAlpha() {
    if (window_) {
        gtk_widget_set_opacity(window_, owner_.alphaValue());
    }
}

// Without a compositor a window cannot show through, so its shape is cut to the pixels that
// are drawn; clicks pass through a window that ignores the mouse everywhere. GTK 3.24 loses
// shapes set through it when the window maps, so they go to X directly once it is shown.
void GtkWindowPeer::applyShapes() {
    if (!window_ || !gtk_widget_get_realized(window_)) {
        return;
    }
    GdkWindow* gdk = gtk_widget_get_window(window_);
    if (!gdk || !GDK_IS_X11_WINDOW(gdk)) {
        return;
    }
    Display* display = GDK_WINDOW_XDISPLAY(gdk);
    ::Window xid = GDK_WINDOW_XID(gdk);
    int event = 0;
    int error = 0;
    if (!XShapeQueryExtension(display, &event, &error)) {
        return;
    }
    if (owner_.ignoresMouseEvents()) {
        XShapeCombineRectangles(display, xid, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
    } else if (transparent_) {
        XShapeCombineMask(display, xid, ShapeInput, 0, 0, None, ShapeSet);
    }
    if (!transparent_) {
        return;
    }
    if (composited(window_)) {
        XShapeCombineMask(display, xid, ShapeBounding, 0, 0, None, ShapeSet);
        return;
    }
    if (cairo_surface_t* surface = renderWindow(owner_)) {
        setBoundingShape(window_, surface);
        cairo_surface_destroy(surface);
    }
}

void GtkWindowPeer::alphaValueChanged() {
    applyAlpha();
}

void GtkWindowPeer::shadowChanged() {
    // X draws no shadows of its own; a compositor may, from the window's shape.
}

void GtkWindowPeer::backgroundColorChanged() {
    if (window_) {
        gtk_widget_queue_draw(window_);
    }
}

void GtkWindowPeer::display() {
    if (!window_) {
        return;
    }
    if (transparent_) {
        // The shape follows in the drawing, once per frame however many points came.
        backingStale_ = true;
        gtk_widget_queue_draw(window_);
    }
    for (auto& item : items_) {
        if (item->kind->redrawsOnDisplay) {
            gtk_widget_queue_draw(item->widget);
        }
    }
}

void GtkWindowPeer::displayRect(const Rect& rect) {
    if (!window_ || !transparent_ || !owner_.retainsBacking()) {
        display();
        return;
    }
    if (!backing_) {
        backing_ = std::make_unique<WindowBacking>(&pixelsFor);
    }
    // Drawn now into the kept pixels; the screen takes them at the next frame.
    gtkGuard("Drawing a part of a window", [&] {
        if (backingStale_) {
            backing_->drawAll(owner_);
            backingStale_ = false;
        } else {
            backing_->drawRect(owner_, rect);
        }
    });
    gtk_widget_queue_draw(window_);
}

gboolean GtkWindowPeer::onWindowDraw(GtkWidget*, cairo_t* cr, gpointer self) {
    auto* peer = static_cast<GtkWindowPeer*>(self);
    gtkGuard("Drawing a window", [&] {
        cairo_save(cr);
        if (peer->transparent_ && peer->owner_.retainsBacking()) {
            peer->paintBacking(cr);
        } else if (peer->transparent_ && !composited(peer->window_)) {
            // One drawing serves for the pixels and for the shape cut from them.
            if (cairo_surface_t* surface = renderWindow(peer->owner_)) {
                setBoundingShape(peer->window_, surface);
                cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
                cairo_set_source_surface(cr, surface, 0, 0);
                cairo_paint(cr);
                cairo_surface_destroy(surface);
            }
        } else {
            drawWindow(peer->owner_, cr);
        }
        cairo_restore(cr);
    });
    return FALSE;  // the window's children, if any, draw on top
}

void GtkWindowPeer::paintBacking(cairo_t* cr) {
    if (!backing_) {
        backing_ = std::make_unique<WindowBacking>(&pixelsFor);
    }
    if (backingStale_ || !backing_->isCurrent(owner_)) {
        backing_->drawAll(owner_);
        backingStale_ = false;
    }
    cairo_surface_t* surface = backing_->surface();
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        return;
    }
    // One drawing serves for the pixels and, without a compositor, the shape cut from them.
    if (!composited(window_)) {
        setBoundingShape(window_, surface);
    }
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
}

gboolean GtkWindowPeer::onWindowMapped(GtkWidget*, GdkEvent*, gpointer self) {
    gtkGuard("Showing a window", [&] { static_cast<GtkWindowPeer*>(self)->applyShapes(); });
    return FALSE;
}

}  // namespace tk
