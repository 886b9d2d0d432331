// Text fields that cannot be edited, as GtkLabel widgets showing the field's text in its
// colour.

#include <algorithm>
#include <cmath>

#include "platform/backends/gtk/GtkViewWidgets.h"
#include "platform/ui/Color.h"
#include "platform/ui/TextField.h"

namespace tk {

namespace {

bool claims(const View& view) {
    auto* field = dynamic_cast<const TextField*>(&view);
    return field && !field->isEditable();
}

GtkWidget* make(GtkViewItem&) {
    GtkWidget* widget = gtk_label_new("");
    gtk_label_set_justify(GTK_LABEL(widget), GTK_JUSTIFY_CENTER);
    return widget;
}

// The field's text colour as a Pango attribute of the whole label; GTK's own colour (the
// theme's) while the field keeps the default black.
void syncColor(GtkViewItem& item, const TextField& field) {
    const Color& c = field.textColor();
    auto channel = [](double v) {
        return static_cast<guint16>(std::lround(std::clamp(v, 0.0, 1.0) * 65535));
    };
    PangoAttrList* shown = gtk_label_get_attributes(GTK_LABEL(item.widget));
    bool plain = c == Color::blackColor();
    if (plain && !shown) {
        return;
    }
    PangoAttrList* attributes = nullptr;
    if (!plain) {
        attributes = pango_attr_list_new();
        pango_attr_list_insert(attributes, pango_attr_foreground_new(
                                               channel(c.red), channel(c.green), channel(c.blue)));
        if (shown && pango_attr_list_equal(shown, attributes)) {
            pango_attr_list_unref(attributes);
            return;
        }
    }
    gtk_label_set_attributes(GTK_LABEL(item.widget), attributes);
    if (attributes) {
        pango_attr_list_unref(attributes);
    }
}

void sync(GtkViewItem& item, View& view) {
    auto& field = static_cast<TextField&>(view);
    const std::string& text = field.stringValue();
    if (text != gtk_label_get_text(GTK_LABEL(item.widget))) {
        gtk_label_set_text(GTK_LABEL(item.widget), text.c_str());
    }
    syncColor(item, field);
}

}  // namespace

const GtkWidgetKind& gtkLabelWidgetKind() {
    static const GtkWidgetKind kind{"label", claims, make, sync};
    return kind;
}

}  // namespace tk
