// Buttons as GtkButton widgets: the title as the label, the button's image as the widget's
// image (without relief when there is no title), a click performs the button.

#include <cstdint>
#include <vector>

#include "platform/backends/gtk/GtkBackendPrivate.h"
#include "platform/backends/gtk/GtkViewWidgets.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace tk {

namespace {

// Returns a new reference that the caller must release, or null when the image has no usable
// pixels.
GdkPixbuf* pixbufOf(const Image& image) {
    const int width = image.pixelsWide();
    const int height = image.pixelsHigh();
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    std::vector<std::uint8_t> rgba = image.rgbaBytes();
    // The pixbuf will read height rows of width * 4 bytes, so the data must have exactly that
    // size: a 16 by 16 image needs 1024 bytes.
    if (rgba.size() != static_cast<std::size_t>(width) * height * 4) {
        return nullptr;
    }
    // g_bytes_new copies the pixels, so the pixbuf does not depend on the local vector; it keeps
    // its own reference to the bytes.
    GBytes* bytes = g_bytes_new(rgba.data(), rgba.size());
    GdkPixbuf* pixbuf =
        gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, width, height, width * 4);
    g_bytes_unref(bytes);
    return pixbuf;
}

// Images are compared by address, so a sync with the same Image object skips the conversion.
void syncImage(GtkViewItem& item, const Button& button) {
    const std::shared_ptr<Image>& image = button.image();
    if (image.get() == item.image) {
        return;
    }
    // Recorded before the conversion, so an image that yields no pixbuf is not tried again at each
    // sync.
    item.image = image.get();
    GtkWidget* shown = nullptr;
    if (image) {
        if (GdkPixbuf* pixbuf = pixbufOf(*image)) {
            shown = gtk_image_new_from_pixbuf(pixbuf);
            g_object_unref(pixbuf);
        }
    }
    // A null widget here removes the image shown before.
    gtk_button_set_image(GTK_BUTTON(item.widget), shown);
    gtk_button_set_always_show_image(GTK_BUTTON(item.widget), shown != nullptr);
    if (shown && button.title().empty()) {
        gtk_button_set_relief(GTK_BUTTON(item.widget), GTK_RELIEF_NONE);
    }
}

// No syncing() check is needed: sync sets only the label, image and relief, none of which emits
// "clicked".
void onClicked(GtkButton*, gpointer data) {
    auto* item = static_cast<GtkViewItem*>(data);
    gtkGuard("Button", [&] {
        if (auto button = item->viewAs<Button>()) {
            button->performClick();
        }
    });
}

gboolean onDraw(GtkWidget*, cairo_t*, gpointer data) {
    auto* item = static_cast<GtkViewItem*>(data);
    gtkGuard("Drawing a view", [&] {
        // GTK draws the control itself; the view still hears that it is drawn (an animated
        // icon starts then).
        if (auto view = item->view.lock()) {
            view->drawRect(view->bounds());
        }
    });
    // FALSE lets the signal go on to GtkButton's own drawing; TRUE would leave the button
    // unpainted.
    return FALSE;
}

// Claims buttons of every type, so the check box and radio kinds have to be asked first.
bool claims(const View& view) {
    return dynamic_cast<const Button*>(&view) != nullptr;
}

GtkWidget* make(GtkViewItem& item) {
    GtkWidget* widget = gtk_button_new_with_label("");
    g_signal_connect(widget, "clicked", G_CALLBACK(onClicked), &item);
    g_signal_connect(widget, "draw", G_CALLBACK(onDraw), &item);
    return widget;
}

// The cast is unchecked and relies on claims having accepted this view. The label is set only when
// the title differs.
void sync(GtkViewItem& item, View& view) {
    auto& button = static_cast<Button&>(view);
    const std::string& title = button.title();
    const char* shown = gtk_button_get_label(GTK_BUTTON(item.widget));
    if (!shown || title != shown) {
        gtk_button_set_label(GTK_BUTTON(item.widget), title.c_str());
    }
    syncImage(item, button);
}

}  // namespace

const GtkWidgetKind& gtkButtonWidgetKind() {
    static const GtkWidgetKind kind{"button", claims, make, sync};
    return kind;
}

}  // namespace tk
