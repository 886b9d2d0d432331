// Views that draw themselves, as GtkDrawingArea widgets painted with the view's own drawing
// whenever GTK or the window asks; their subviews get widgets of their own on top.

#include "platform/backends/gtk/GtkBackendPrivate.h"
#include "platform/backends/gtk/GtkViewWidgets.h"
#include "platform/ui/GraphicsContext.h"

namespace tk {

namespace {

gboolean onDraw(GtkWidget*, cairo_t* cr, gpointer data) {
    auto* item = static_cast<GtkViewItem*>(data);
    gtkGuard("Drawing a view", [&] {
        if (auto view = item->view.lock()) {
            drawViewAlone(*view, cr);
        }
    });
    return FALSE;
}

bool claims(const View& view) {
    return view.drawsItself();
}

GtkWidget* make(GtkViewItem& item) {
    GtkWidget* widget = gtk_drawing_area_new();
    g_signal_connect(widget, "draw", G_CALLBACK(onDraw), &item);
    return widget;
}

void sync(GtkViewItem& item, View&) {
    gtk_widget_queue_draw(item.widget);
}

}  // namespace

const GtkWidgetKind& gtkDrawnWidgetKind() {
    static const GtkWidgetKind kind{"drawn", claims, make, sync, true, true, false};
    return kind;
}

}  // namespace tk
