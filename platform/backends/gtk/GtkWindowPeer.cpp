#include "platform/backends/gtk/GtkWindowPeer.h"

#include <cmath>
#include <cstring>

#include "platform/backends/gtk/GtkBackendPrivate.h"
#include "platform/backends/gtk/GtkHostWindows.h"
#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "platform/ui/Window.h"

namespace tk {

namespace {

int whole(double v) {
    return static_cast<int>(std::lround(v));
}

}  // namespace

GtkWindowPeer::GtkWindowPeer(GtkBackend& backend, Window& window)
    : backend_(backend), owner_(window) {
    backend_.peerCreated(this);
}

GtkWindowPeer::~GtkWindowPeer() {
    backend_.peerDestroyed(this);
    if (syncSource_) {
        g_source_remove(syncSource_);
    }
    if (!window_) {
        return;
    }
    for (auto& item : items_) {
        g_signal_handlers_disconnect_by_data(item->widget, item.get());
    }
    g_signal_handlers_disconnect_by_data(window_, this);
    gtk_widget_destroy(window_);
    g_object_unref(window_);
}

void GtkWindowPeer::ensureWindow() {
    if (window_) {
        return;
    }
    unsigned style = owner_.styleMask();
    bool titled = style & TitledWindowMask;
    // An undecorated window above the status level (an overlay) stays out of the window
    // manager's hands altogether.
    bool popup = !titled && owner_.level() >= StatusWindowLevel;
    window_ = gtk_window_new(popup ? GTK_WINDOW_POPUP : GTK_WINDOW_TOPLEVEL);
    g_object_ref(window_);
    g_object_set_qdata(G_OBJECT(window_), gtkSuiteWindowQuark(), GINT_TO_POINTER(1));
    g_object_set_qdata(G_OBJECT(window_), gtkWindowNumberQuark(),
                       GINT_TO_POINTER(owner_.windowNumber()));
    GtkWindow* gtk = GTK_WINDOW(window_);
    gtk_window_set_title(gtk, owner_.title().c_str());
    gtk_window_set_decorated(gtk, titled);
    gtk_window_set_resizable(gtk, (style & ResizableWindowMask) != 0);
    gtk_window_set_deletable(gtk, (style & ClosableWindowMask) != 0);
    if (!popup && dynamic_cast<Panel*>(&owner_)) {
        gtk_window_set_type_hint(gtk, GDK_WINDOW_TYPE_HINT_DIALOG);
    }
    if (isTransparent()) {
        setUpTransparency();
    }
    fixed_ = gtk_fixed_new();
    gtk_container_add(GTK_CONTAINER(window_), fixed_);
    gtk_widget_show(fixed_);
    g_signal_connect(window_, "delete-event", G_CALLBACK(&GtkWindowPeer::onDelete), this);
    g_signal_connect(window_, "configure-event", G_CALLBACK(&GtkWindowPeer::onConfigure), this);
    g_signal_connect_after(window_, "realize", G_CALLBACK(&GtkWindowPeer::onRealize), this);
    backend_.hostWindows().watchActivation(gtk);
    applyFrame();
    applyLevel();
    rebuild();
}

void GtkWindowPeer::applyFrame() {
    const Rect& f = owner_.frame();
    int width = std::max(1, whole(f.size.width));
    int height = std::max(1, whole(f.size.height));
    gtk_window_move(GTK_WINDOW(window_), whole(f.origin.x),
                    whole(backend_.screenHeight() - (f.origin.y + f.size.height)));
    gtk_widget_set_size_request(fixed_, width, height);
    gtk_window_set_default_size(GTK_WINDOW(window_), width, height);
    int current = 0;
    int currentHeight = 0;
    gtk_window_get_size(GTK_WINDOW(window_), &current, &currentHeight);
    if (gtk_widget_get_mapped(window_) && (current != width || currentHeight != height)) {
        gtk_window_resize(GTK_WINDOW(window_), width, height);
    }
}

void GtkWindowPeer::applyLevel() {
    gtk_window_set_keep_above(GTK_WINDOW(window_), owner_.level() >= FloatingWindowLevel);
}

void GtkWindowPeer::applyInputShape() {
    if (!gtk_widget_get_realized(window_)) {
        return;  // done once it is
    }
    if (owner_.ignoresMouseEvents()) {
        cairo_region_t* none = cairo_region_create();
        gtk_widget_input_shape_combine_region(window_, none);
        cairo_region_destroy(none);
    } else {
        gtk_widget_input_shape_combine_region(window_, nullptr);
    }
}

void GtkWindowPeer::frameChanged() {
    if (!window_ || syncing_) {
        return;
    }
    applyFrame();
    scheduleSync();
}

void GtkWindowPeer::titleChanged() {
    if (window_) {
        gtk_window_set_title(GTK_WINDOW(window_), owner_.title().c_str());
    }
}

void GtkWindowPeer::levelChanged() {
    if (window_) {
        applyLevel();
    }
}

void GtkWindowPeer::ignoresMouseEventsChanged() {
    if (window_) {
        applyInputShape();
        applyShapes();
    }
}

void GtkWindowPeer::contentChanged() {
    if (window_) {
        scheduleSync();
    }
}

void GtkWindowPeer::orderFront() {
    ensureWindow();
    sync();
    updateModality();
    gtk_widget_show(window_);
    if (GdkWindow* gdk = gtk_widget_get_window(window_)) {
        gdk_window_raise(gdk);
    }
    applyShapes();
}

void GtkWindowPeer::orderOut() {
    if (!window_) {
        return;
    }
    gtk_widget_hide(window_);
    updateModality();
}

void GtkWindowPeer::makeKey() {
    if (!owner_.isVisible()) {
        return;
    }
    ensureWindow();
    gtk_window_present(GTK_WINDOW(window_));
    // The field the toolkit gave the keyboard gets GTK's focus too.
    auto first = owner_.firstResponder();
    for (auto& item : items_) {
        if (item->kind->takesFocus && item->view.lock() == first) {
            gtk_widget_grab_focus(item->widget);
        }
    }
}

void GtkWindowPeer::updateModality() {
    bool modal = window_ && owner_.isVisible() && App().modalWindow().get() == &owner_;
    if (window_ && modal != modal_) {
        modal_ = modal;
        gtk_window_set_modal(GTK_WINDOW(window_), modal);
    }
}

// ------------------------------------------------------------------ content

Rect GtkWindowPeer::gtkFrameOf(const View& view) const {
    Point origin = view.convertPointToWindow(Point{0, 0});
    double height = owner_.frame().size.height;
    return Rect{Point{origin.x, height - (origin.y + view.frame().size.height)}, view.frame().size};
}

void GtkWindowPeer::collect(const ViewPtr& view, std::vector<Shown>& out) const {
    if (!view) {
        return;
    }
    for (const ViewPtr& sub : view->subviews()) {
        if (sub->isHidden()) {
            continue;
        }
        const GtkWidgetKind* kind = gtkWidgetKindFor(*sub);
        if (kind) {
            out.emplace_back(sub, kind);
        }
        if (!kind || kind->showsSubviews) {
            collect(sub, out);
        }
    }
}

void GtkWindowPeer::scheduleSync() {
    if (!syncSource_) {
        // Before GTK draws again, and once for any number of changes.
        syncSource_ =
            g_idle_add_full(G_PRIORITY_HIGH_IDLE, &GtkWindowPeer::onSyncIdle, this, nullptr);
    }
}

gboolean GtkWindowPeer::onSyncIdle(gpointer self) {
    auto* peer = static_cast<GtkWindowPeer*>(self);
    peer->syncSource_ = 0;
    gtkGuard("Window contents", [&] { peer->sync(); });
    return G_SOURCE_REMOVE;
}

void GtkWindowPeer::sync() {
    if (!window_) {
        return;
    }
    if (syncSource_) {
        g_source_remove(syncSource_);
        syncSource_ = 0;
    }
    std::vector<Shown> views;
    collect(owner_.contentView(), views);
    bool same = views.size() == items_.size();
    for (std::size_t i = 0; same && i < views.size(); ++i) {
        same = items_[i]->view.lock() == views[i].first && items_[i]->kind == views[i].second;
    }
    if (!same) {
        rebuild();
        return;
    }
    for (auto& item : items_) {
        syncItem(*item);
    }
}

void GtkWindowPeer::rebuild() {
    for (auto& item : items_) {
        g_signal_handlers_disconnect_by_data(item->widget, item.get());
        gtk_widget_destroy(item->widget);
    }
    items_.clear();
    std::vector<Shown> views;
    collect(owner_.contentView(), views);
    for (const auto& [view, kind] : views) {
        auto item = std::make_unique<Item>();
        item->peer = this;
        item->view = view;
        item->kind = kind;
        item->widget = kind->make(*item);
        // Placed by syncItem, which sees a frame different from this one.
        item->frame = Rect{Point{-1, -1}, Size{-1, -1}};
        gtk_fixed_put(GTK_FIXED(fixed_), item->widget, 0, 0);
        syncItem(*item);
        gtk_widget_show(item->widget);
        items_.push_back(std::move(item));
    }
}

void GtkWindowPeer::syncItem(Item& item) {
    auto view = item.view.lock();
    if (!view) {
        return;
    }
    syncing_ = true;
    Rect f = gtkFrameOf(*view);
    if (!(f == item.frame)) {
        item.frame = f;
        gtk_fixed_move(GTK_FIXED(fixed_), item.widget, whole(f.origin.x), whole(f.origin.y));
        gtk_widget_set_size_request(item.widget, std::max(1, whole(f.size.width)),
                                    std::max(1, whole(f.size.height)));
    }
    if (auto control = std::dynamic_pointer_cast<Control>(view)) {
        gtk_widget_set_sensitive(item.widget, control->isEnabled());
    }
    item.kind->sync(item, *view);
    syncing_ = false;
}

// ------------------------------------------------------------------ GTK's side

gboolean GtkWindowPeer::onDelete(GtkWidget*, GdkEvent*, gpointer self) {
    auto* peer = static_cast<GtkWindowPeer*>(self);
    // The toolkit window decides (its delegate may refuse); GTK never destroys it. The peer
    // may be gone once performClose returns.
    gtkGuard("Closing a window", [&] {
        auto keep = peer->owner_.weak_from_this().lock();
        peer->owner_.performClose();
    });
    return TRUE;
}

gboolean GtkWindowPeer::onConfigure(GtkWidget*, GdkEvent*, gpointer self) {
    auto* peer = static_cast<GtkWindowPeer*>(self);
    gtkGuard("Window moved", [&] {
        // A window manager or the user moved it: the toolkit's frame follows.
        int x = 0;
        int y = 0;
        gtk_window_get_position(GTK_WINDOW(peer->window_), &x, &y);
        const Rect& f = peer->owner_.frame();
        Point origin = peer->backend_.toolkitPoint(x, y + f.size.height);
        if (std::abs(origin.x - f.origin.x) >= 1 || std::abs(origin.y - f.origin.y) >= 1) {
            peer->syncing_ = true;
            peer->owner_.setFrameOrigin(origin);
            peer->syncing_ = false;
        }
    });
    return FALSE;
}

void GtkWindowPeer::onRealize(GtkWidget*, gpointer self) {
    auto* peer = static_cast<GtkWindowPeer*>(self);
    gtkGuard("Window shown", [&] {
        if (peer->owner_.ignoresMouseEvents()) {
            peer->applyInputShape();
        }
    });
}

}  // namespace tk
