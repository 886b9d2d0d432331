// Sliders as horizontal GtkScale widgets with the slider's range and value; moving the knob
// (a drag, a click in the trough, the arrow keys) sets the slider and sends its action.

#include "platform/backends/gtk/GtkBackendPrivate.h"
#include "platform/backends/gtk/GtkViewWidgets.h"
#include "platform/ui/Slider.h"

namespace tk {

namespace {

void onValueChanged(GtkRange* range, gpointer data) {
    auto* item = static_cast<GtkViewItem*>(data);
    if (item->syncing()) {
        return;
    }
    gtkGuard("Slider", [&] {
        if (auto slider = item->viewAs<Slider>()) {
            slider->userMovedTo(gtk_range_get_value(range));
        }
    });
}

bool claims(const View& view) {
    return dynamic_cast<const Slider*>(&view) != nullptr;
}

GtkWidget* make(GtkViewItem& item) {
    GtkWidget* widget = gtk_scale_new_with_range(GTK_ORIENTATION_HORIZONTAL, 0.0, 1.0, 0.01);
    gtk_scale_set_draw_value(GTK_SCALE(widget), FALSE);
    g_signal_connect(widget, "value-changed", G_CALLBACK(onValueChanged), &item);
    return widget;
}

void sync(GtkViewItem& item, View& view) {
    auto& slider = static_cast<Slider&>(view);
    GtkRange* range = GTK_RANGE(item.widget);
    GtkAdjustment* adjustment = gtk_range_get_adjustment(range);
    if (gtk_adjustment_get_lower(adjustment) != slider.minValue() ||
        gtk_adjustment_get_upper(adjustment) != slider.maxValue()) {
        gtk_range_set_range(range, slider.minValue(), slider.maxValue());
        // About two hundred steps over the whole range for the arrow keys, ten for Page Up.
        double step = (slider.maxValue() - slider.minValue()) / 200.0;
        if (step > 0) {
            gtk_range_set_increments(range, step, step * 20);
        }
    }
    if (gtk_range_get_value(range) != slider.doubleValue()) {
        gtk_range_set_value(range, slider.doubleValue());
    }
}

}  // namespace

const GtkWidgetKind& gtkScaleWidgetKind() {
    static const GtkWidgetKind kind{"slider", claims, make, sync};
    return kind;
}

}  // namespace tk
