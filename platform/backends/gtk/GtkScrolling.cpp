// Scroll-wheel events the suite made, delivered in a GTK host. The GtkScrolledWindow under
// the pointer is the scroll view and its adjustments are the clip view: moving an adjustment
// by the event's lines, a line being the adjustment's step increment, scrolls exactly, which
// a synthetic wheel event (whose distance each widget decides for itself) would not. Where no
// scrolled window is under the pointer, a smooth wheel event lets the widget there decide.

#include <algorithm>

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

void sendSmoothScroll(GdkDevice* pointer, GdkWindow* window, int x, int y, const Event& event) {
    GdkEvent* e = gdk_event_new(GDK_SCROLL);
    e->scroll.window = GDK_WINDOW(g_object_ref(window));
    e->scroll.send_event = TRUE;
    e->scroll.time = GDK_CURRENT_TIME;
    e->scroll.x = x;
    e->scroll.y = y;
    int rootX = 0;
    int rootY = 0;
    gdk_device_get_position(pointer, nullptr, &rootX, &rootY);
    e->scroll.x_root = rootX;
    e->scroll.y_root = rootY;
    e->scroll.direction = GDK_SCROLL_SMOOTH;
    // A wheel's smooth deltas grow toward the end of the document.
    e->scroll.delta_x = -event.deltaX();
    e->scroll.delta_y = -event.deltaY();
    gdk_event_set_device(e, pointer);
    gdk_event_set_source_device(e, pointer);
    gtk_main_do_event(e);
    gdk_event_free(e);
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
    sendSmoothScroll(pointer, window, x, y, event);
}

}  // namespace tk
