// The suite's cursors over the host's windows. A cursor set on a toplevel's GdkWindow is
// inherited only by child windows without a cursor of their own (a text view keeps its
// I-beam), so the cursor goes on every GdkWindow of every known window; the cursor each had
// before is kept on the GdkWindow itself and given back when the suite shows the default
// cursor again. A window that goes away takes its kept cursor with it.

#include <algorithm>
#include <vector>

#include "platform/backends/gtk/GtkBackendPrivate.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Image.h"

namespace tk {

namespace {

struct KeptCursor {
    GdkCursor* cursor = nullptr;  // owned; null for the parent's cursor
};

GQuark keptCursorQuark() {
    static GQuark quark = g_quark_from_static_string("mirabo-kept-cursor");
    return quark;
}

void freeKept(gpointer data) {
    auto* kept = static_cast<KeptCursor*>(data);
    if (kept->cursor) {
        g_object_unref(kept->cursor);
    }
    delete kept;
}

// The native cursor of a toolkit cursor, made once and kept with it.
GdkCursor* nativeCursor(const Cursor& cursor) {
    if (const auto& made = cursor.backendCursor()) {
        return static_cast<GdkCursor*>(made.get());
    }
    const auto& image = cursor.image();
    GdkDisplay* display = gdk_display_get_default();
    if (!image || !display || image->pixelsWide() <= 0 || image->pixelsHigh() <= 0) {
        return nullptr;
    }
    const int width = image->pixelsWide();
    const int height = image->pixelsHigh();
    std::vector<std::uint8_t> rgba = image->rgbaBytes();
    if (rgba.size() != static_cast<std::size_t>(width) * height * 4) {
        return nullptr;
    }
    GBytes* bytes = g_bytes_new(rgba.data(), rgba.size());
    GdkPixbuf* pixbuf =
        gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, width, height, width * 4);
    g_bytes_unref(bytes);
    if (!pixbuf) {
        return nullptr;
    }
    const int x = std::clamp(static_cast<int>(cursor.hotSpot().x), 0, width - 1);
    const int y = std::clamp(static_cast<int>(cursor.hotSpot().y), 0, height - 1);
    GdkCursor* native = gdk_cursor_new_from_pixbuf(display, pixbuf, x, y);
    g_object_unref(pixbuf);
    if (!native) {
        return nullptr;
    }
    cursor.setBackendCursor(std::shared_ptr<void>(native, [](void* c) { g_object_unref(c); }));
    return native;
}

void collectWindows(GdkWindow* window, std::vector<GdkWindow*>& out) {
    out.push_back(window);
    for (GList* child = gdk_window_peek_children(window); child; child = child->next) {
        collectWindows(static_cast<GdkWindow*>(child->data), out);
    }
}

void showOn(GdkWindow* window, GdkCursor* cursor) {
    auto* kept = static_cast<KeptCursor*>(g_object_get_qdata(G_OBJECT(window), keptCursorQuark()));
    if (cursor) {
        if (!kept) {
            kept = new KeptCursor;
            kept->cursor = gdk_window_get_cursor(window);
            if (kept->cursor) {
                g_object_ref(kept->cursor);
            }
            g_object_set_qdata_full(G_OBJECT(window), keptCursorQuark(), kept, &freeKept);
        }
        gdk_window_set_cursor(window, cursor);
    } else if (kept) {
        gdk_window_set_cursor(window, kept->cursor);
        g_object_set_qdata(G_OBJECT(window), keptCursorQuark(), nullptr);  // frees it
    } else {
        gdk_window_set_cursor(window, nullptr);
    }
}

}  // namespace

void GtkBackend::setCursor(const std::shared_ptr<Cursor>& cursor) {
    gtkGuard("Cursor", [&] {
        GdkCursor* native = cursor ? nativeCursor(*cursor) : nullptr;
        if (cursor && !native) {
            log("Cursor image cannot be shown; the host's cursor stays");
        }
        std::vector<GdkWindow*> windows;
        for (GtkWindow* gtk : knownWindows()) {
            if (GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(gtk))) {
                collectWindows(gdk, windows);
            }
        }
        for (GdkWindow* window : windows) {
            showOn(window, native);
        }
        if (GdkDisplay* display = gdk_display_get_default()) {
            gdk_display_flush(display);
        }
    });
}

}  // namespace tk
