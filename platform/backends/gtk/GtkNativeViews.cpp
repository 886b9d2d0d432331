#include "platform/backends/gtk/GtkNativeViews.h"

#include "platform/backends/gtk/GtkBackendPrivate.h"
#include "platform/ui/Image.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"

namespace tk {

bool gtkIsNativeView(const View& view) {
    return dynamic_cast<const TableView*>(&view) || dynamic_cast<const TextView*>(&view);
}

GtkWidget* gtkMakeNativeView(const std::shared_ptr<View>& view) {
    if (std::dynamic_pointer_cast<TableView>(view)) {
        return gtkMakeTableView(view);
    }
    if (std::dynamic_pointer_cast<TextView>(view)) {
        return gtkMakeTextView(view);
    }
    return nullptr;
}

GdkPixbuf* gtkPixbufOfImage(const Image& image) {
    int w = image.pixelsWide();
    int h = image.pixelsHigh();
    if (w <= 0 || h <= 0) {
        return nullptr;
    }
    std::vector<std::uint8_t> rgba = image.rgbaBytes();
    auto* bytes = g_bytes_new(rgba.data(), rgba.size());
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, w, h, w * 4);
    g_bytes_unref(bytes);
    return pixbuf;
}

}  // namespace tk
