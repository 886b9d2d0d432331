// Text fields that cannot be edited, as GtkLabel widgets showing the field's text.

#include "platform/backends/gtk/GtkViewWidgets.h"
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

void sync(GtkViewItem& item, View& view) {
    const std::string& text = static_cast<TextField&>(view).stringValue();
    if (text != gtk_label_get_text(GTK_LABEL(item.widget))) {
        gtk_label_set_text(GTK_LABEL(item.widget), text.c_str());
    }
}

}  // namespace

const GtkWidgetKind& gtkLabelWidgetKind() {
    static const GtkWidgetKind kind{"label", claims, make, sync};
    return kind;
}

}  // namespace tk
