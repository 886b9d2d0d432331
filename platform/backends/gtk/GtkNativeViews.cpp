/*
 * Supplies the widget-table rows that show table and text views as native GTK widgets, and
 * converts toolkit images to pixbufs. A row's claim function tests the view's type, its make
 * function builds the widget, and its sync function does nothing.
 */
#include "platform/backends/gtk/GtkNativeViews.h"

#include "platform/backends/gtk/GtkBackendPrivate.h"
#include "platform/backends/gtk/GtkViewWidgets.h"
#include "platform/ui/ContainerView.h"
#include "platform/ui/Image.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"

namespace tk {

namespace {

// A scrolled window of the interface file scrolls the view itself.
bool scrollsOnItsOwn(const View& view) {
    auto container = std::dynamic_pointer_cast<ContainerView>(view.superview());
    return !(container && container->kind() == ContainerView::Kind::Scrolled);
}

// The cast also accepts classes derived from TableView.
bool claimsTable(const View& view) {
    return dynamic_cast<const TableView*>(&view) != nullptr;
}

GtkWidget* makeTable(GtkViewItem& item) {
    // The item holds its view weakly; if the view is gone or no widget is made, an empty label
    // stands in, so the result is not null.
    auto view = item.view.lock();
    GtkWidget* widget = view ? gtkMakeTableView(view, scrollsOnItsOwn(*view)) : nullptr;
    return widget ? widget : gtk_label_new("");
}

bool claimsTextView(const View& view) {
    return dynamic_cast<const TextView*>(&view) != nullptr;
}

GtkWidget* makeTextView(GtkViewItem& item) {
    auto view = item.view.lock();
    GtkWidget* widget = view ? gtkMakeTextView(view, scrollsOnItsOwn(*view)) : nullptr;
    return widget ? widget : gtk_label_new("");
}

// The bridges keep the widgets in step with their views themselves.
void syncNothing(GtkViewItem&, View&) {}

}  // namespace

const GtkWidgetKind& gtkTableWidgetKind() {
    // Built on the first call and shared by later ones, so the returned reference stays valid.
    static const GtkWidgetKind kind{"table", claimsTable, makeTable, syncNothing,
                                    false,   false,       true};
    return kind;
}

const GtkWidgetKind& gtkTextViewWidgetKind() {
    static const GtkWidgetKind kind{"text view", claimsTextView, makeTextView, syncNothing,
                                    false,       false,          true};
    return kind;
}

GdkPixbuf* gtkPixbufOfImage(const Image& image) {
    int w = image.pixelsWide();
    int h = image.pixelsHigh();
    if (w <= 0 || h <= 0) {
        return nullptr;
    }
    std::vector<std::uint8_t> rgba = image.rgbaBytes();
    // Copies the pixels, so the vector may go out of scope.
    auto* bytes = g_bytes_new(rgba.data(), rgba.size());
    // Rows are packed RGBA with no padding: a width of 10 gives a stride of 40 bytes.
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, w, h, w * 4);
    // Drops only this function's reference; the pixbuf holds its own.
    g_bytes_unref(bytes);
    return pixbuf;
}

}  // namespace tk
