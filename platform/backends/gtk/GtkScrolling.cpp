// Scroll-wheel events the suite made, delivered in a GTK host. The GtkScrolledWindow under
// the pointer is the scroll view and its adjustments are the clip view: moving an adjustment
// by the event's lines, a line being the adjustment's step increment, scrolls exactly, which
// a synthetic wheel event (whose distance each widget decides for itself) would not. Widgets
// that scroll by their own means (Scintilla, grids, canvases) sit in no scrolled window: they
// get the events a wheel would give them, on the window a wheel's event would go to.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/backends/gtk/GtkBackendPrivate.h"

namespace tk {

namespace {

// Moves the adjustment by a number of its lines; a positive number moves the visible part
// toward the start. Stops at either end.
void scrollByLines(GtkAdjustment* adjustment, double lines) {
    if (!adjustment || lines == 0) {
        return;
    }
    double lower = gtk_adjustment_get_lower(adjustment);
    double upper = std::max(
        lower, gtk_adjustment_get_upper(adjustment) - gtk_adjustment_get_page_size(adjustment));
    double value = gtk_adjustment_get_value(adjustment) -
                   lines * gtk_adjustment_get_step_increment(adjustment);
    gtk_adjustment_set_value(adjustment, std::clamp(value, lower, upper));
}

GtkScrolledWindow* scrolledWindowOf(GdkWindow* window) {
    gpointer data = nullptr;
    gdk_window_get_user_data(window, &data);
    for (GtkWidget* w = data && GTK_IS_WIDGET(data) ? GTK_WIDGET(data) : nullptr; w;
         w = gtk_widget_get_parent(w)) {
        if (GTK_IS_SCROLLED_WINDOW(w)) {
            return GTK_SCROLLED_WINDOW(w);
        }
    }
    return nullptr;
}

// The window a wheel's event goes to, as GDK picks it: the deepest window under the pointer
// that selects scroll events, or the nearest of its parents that does. The point comes back
// in that window's coordinates.
GdkWindow* scrollEventWindow(GdkWindow* window, double& x, double& y) {
    for (GdkWindow* w = window; w; w = gdk_window_get_parent(w)) {
        if (gdk_window_get_events(w) & (GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK)) {
            return w;
        }
        if (gdk_window_get_window_type(w) != GDK_WINDOW_CHILD) {
            return nullptr;  // a toplevel that takes no scroll events: nobody does
        }
        gdk_window_coords_to_parent(w, x, y, &x, &y);
    }
    return nullptr;
}

// The device a wheel's event comes from: a physical mouse of the seat where there is one (a
// widget reads the source device to tell a wheel from a touchpad), else the master pointer.
GdkDevice* wheelSourceDevice(GdkSeat* seat, GdkDevice* pointer) {
    GdkDevice* found = pointer;
    GList* slaves = gdk_seat_get_slaves(seat, GDK_SEAT_CAPABILITY_POINTER);
    for (GList* entry = slaves; entry; entry = entry->next) {
        auto* device = GDK_DEVICE(entry->data);
        if (gdk_device_get_source(device) == GDK_SOURCE_MOUSE) {
            found = device;
            break;
        }
    }
    g_list_free(slaves);
    return found;
}

// Clicks of a discrete wheel not sent yet, per target window: a widget that takes only whole
// wheel clicks gets one click per whole click's worth of lines, the fraction carried into the
// next event. A pause or another window starts afresh.
struct PendingClicks {
    const void* window = nullptr;  // only compared
    gint64 lastMicroseconds = 0;
    double x = 0;
    double y = 0;
};
constexpr gint64 ClickCarryMicroseconds = 500000;

PendingClicks& pendingClicks() {
    static PendingClicks pending;
    return pending;
}

void sendScroll(GdkDevice* pointer, GdkDevice* source, GdkWindow* window, double x, double y,
                GdkScrollDirection direction, double dx, double dy) {
    GdkEvent* e = gdk_event_new(GDK_SCROLL);
    e->scroll.window = GDK_WINDOW(g_object_ref(window));
    // As the wheel's own event: not sent by a client, without the modifier keys that started
    // the scrolling (a control-wheel zooms in many widgets).
    e->scroll.send_event = FALSE;
    e->scroll.time = GDK_CURRENT_TIME;
    e->scroll.x = x;
    e->scroll.y = y;
    int rootX = 0;
    int rootY = 0;
    gdk_device_get_position(pointer, nullptr, &rootX, &rootY);
    e->scroll.x_root = rootX;
    e->scroll.y_root = rootY;
    e->scroll.state = GdkModifierType(0);
    e->scroll.direction = direction;
    e->scroll.delta_x = dx;
    e->scroll.delta_y = dy;
    gdk_event_set_device(e, pointer);
    gdk_event_set_source_device(e, source);
    gtk_main_do_event(e);
    gdk_event_free(e);
}

// Lines of scrolling one wheel click stands for: the usual desktop setting, and about what a
// click moves a GtkScrolledWindow of a few hundred pixels. Each widget decides how far a click
// takes it (Scintilla also speeds up clicks that follow quickly), so this only keeps the
// amount close to the lines the suite asks for.
constexpr double LinesPerClick = 3.0;

// Scrolls a widget that scrolls by its own means (no GtkScrolledWindow around it) with the
// events a wheel would give it: smooth deltas where its window asks for them (one unit is one
// wheel click), otherwise one discrete click per whole click's worth of lines, the rest
// carried into the next event.
void sendWheel(GdkSeat* seat, GdkDevice* pointer, GdkWindow* under, int x, int y,
               const Event& event) {
    double wx = x;
    double wy = y;
    GdkWindow* window = scrollEventWindow(under, wx, wy);
    if (!window) {
        return;
    }
    GdkDevice* source = wheelSourceDevice(seat, pointer);
    // A wheel's deltas grow toward the end of the document; the event's lines the other way.
    double dx = -event.deltaX() / LinesPerClick;
    double dy = -event.deltaY() / LinesPerClick;
    if (gdk_window_get_events(window) & GDK_SMOOTH_SCROLL_MASK) {
        sendScroll(pointer, source, window, wx, wy, GDK_SCROLL_SMOOTH, dx, dy);
        return;
    }
    PendingClicks& pending = pendingClicks();
    gint64 now = g_get_monotonic_time();
    if (pending.window != window || now - pending.lastMicroseconds > ClickCarryMicroseconds) {
        pending = PendingClicks{window, now, 0, 0};
    }
    pending.lastMicroseconds = now;
    pending.x += dx;
    pending.y += dy;
    // A bounded number of clicks from one event, so a wild delta cannot stall the host.
    constexpr int MaxClicks = 64;
    for (int i = 0; i < MaxClicks && std::abs(pending.y) >= 1; ++i) {
        bool down = pending.y > 0;
        pending.y += down ? -1 : 1;
        sendScroll(pointer, source, window, wx, wy, down ? GDK_SCROLL_DOWN : GDK_SCROLL_UP, 0, 0);
    }
    for (int i = 0; i < MaxClicks && std::abs(pending.x) >= 1; ++i) {
        bool right = pending.x > 0;
        pending.x += right ? -1 : 1;
        sendScroll(pointer, source, window, wx, wy, right ? GDK_SCROLL_RIGHT : GDK_SCROLL_LEFT, 0,
                   0);
    }
    pending.x = std::fmod(pending.x, 1.0);
    pending.y = std::fmod(pending.y, 1.0);
}

}  // namespace

void gtkScrollUnderPointer(const Event& event) {
    GdkDisplay* display = gdk_display_get_default();
    GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (!pointer) {
        return;
    }
    int x = 0;
    int y = 0;
    GdkWindow* window = gdk_device_get_window_at_position(pointer, &x, &y);
    if (!window) {
        return;  // not over a window of this application
    }
    if (GtkScrolledWindow* scrolled = scrolledWindowOf(window)) {
        scrollByLines(gtk_scrolled_window_get_hadjustment(scrolled), event.deltaX());
        scrollByLines(gtk_scrolled_window_get_vadjustment(scrolled), event.deltaY());
        return;
    }
    sendWheel(seat, pointer, window, x, y, event);
}

}  // namespace tk
