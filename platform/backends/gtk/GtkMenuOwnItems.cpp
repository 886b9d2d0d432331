#include <algorithm>
#include <vector>

#include "platform/backends/gtk/GtkBackendPrivate.h"
#include "platform/backends/gtk/GtkMenuPeers.h"
#include "platform/ui/Image.h"

namespace tk::gtkmenu {

namespace {
constexpr int IconSize = 16;
}  // namespace

GdkPixbuf* menuIconOf(const Image& image) {
    int width = image.pixelsWide();
    int height = image.pixelsHigh();
    std::vector<std::uint8_t> bytes = image.rgbaBytes();
    if (width <= 0 || height <= 0 ||
        bytes.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        return nullptr;
    }
    GBytes* data = g_bytes_new(bytes.data(), bytes.size());
    GdkPixbuf* full =
        gdk_pixbuf_new_from_bytes(data, GDK_COLORSPACE_RGB, TRUE, 8, width, height, width * 4);
    g_bytes_unref(data);
    if (!full || (width <= IconSize && height <= IconSize)) {
        return full;
    }
    double scale = static_cast<double>(IconSize) / std::max(width, height);
    GdkPixbuf* scaled =
        gdk_pixbuf_scale_simple(full, std::max(1, int(width * scale)),
                                std::max(1, int(height * scale)), GDK_INTERP_BILINEAR);
    g_object_unref(full);
    return scaled;
}

void performOwnItem(MenuItem& item) {
    Id keep = item.self();
    MenuPtr menu = item.menu();
    int index = menu ? menu->indexOfItem(&item) : -1;
    if (index >= 0) {
        menu->performActionForItemAtIndex(index);
    }
}

void dropOwnMenu(const MenuPtr& menu) {
    if (!menu) {
        return;
    }
    MenuPeer* peer = menu->peer();
    if (!dynamic_cast<OwnWidgetMenuPeer*>(peer) && !dynamic_cast<OwnModelMenuPeer*>(peer)) {
        return;
    }
    for (const MenuItemPtr& child : menu->itemArray()) {
        dematerialize(*child);
    }
    menu->setPeer(nullptr);
}

void dematerialize(MenuItem& item) {
    ItemPeer* peer = itemPeerOf(&item);
    if (!peer || !peer->isOwn()) {
        return;
    }
    dropOwnMenu(item.submenu());
    item.setPeer(nullptr);
}

}  // namespace tk::gtkmenu
