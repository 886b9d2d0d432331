/*
 * Mirrors one toolkit window into a GtkWindow and carries GTK's moves, resizes and close requests
 * back to it. The GtkWindow is created lazily, and until then change notices are dropped, because
 * creation reads the toolkit's current state. Content changes are gathered into one idle callback,
 * which lists the shown views and either updates the existing widgets or rebuilds them all. Frames
 * flow to GTK for widgets in the GtkFixed, and from GTK when containers do the layout. The
 * syncing_ flag is raised while one side is written from the other, so that the resulting notices
 * are not sent back as new changes.
 */
#include "platform/backends/gtk/GtkWindowPeer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/backends/gtk/GtkBackendPrivate.h"
#include "platform/backends/gtk/GtkHostWindows.h"
#include "platform/ui/Application.h"
#include "platform/ui/ContainerView.h"
#include "platform/ui/Control.h"
#include "platform/ui/Window.h"

namespace tk {

namespace {

// Toolkit lengths are doubles and GTK's are ints. Halves round away from zero: 2.5 gives 3 and
// -2.5 gives -3.
int whole(double v) {
    return static_cast<int>(std::lround(v));
}

}  // namespace

GtkWindowPeer::GtkWindowPeer(GtkBackend& backend, Window& window)
    : backend_(backend), owner_(window) {
    backend_.peerCreated(this);
}

// The pending idle callback holds a bare pointer to this peer, so it must go before the peer does.
// Handlers are disconnected before the window is destroyed, so that none runs on a peer or item
// being torn down. The references are dropped last, because destroying the window lets go of its
// children.
GtkWindowPeer::~GtkWindowPeer() {
    backend_.peerDestroyed(this);
    if (syncSource_) {
        g_source_remove(syncSource_);
    }
    // Without a window there are no items and no GtkFixed to release either.
    if (!window_) {
        return;
    }
    for (auto& item : items_) {
        g_signal_handlers_disconnect_by_data(item->widget, item.get());
    }
    g_signal_handlers_disconnect_by_data(window_, this);
    gtk_widget_destroy(window_);
    g_object_unref(window_);
    // The widgets outlive the window only by the references the items hold.
    for (auto& item : items_) {
        g_object_unref(item->widget);
    }
    g_object_unref(fixed_);
}

// Later calls return at once, so callers can use this freely before touching window_. The order
// matters: transparency picks the visual, which must happen before the window is realized, and
// applyFrame and rebuild both need fixed_.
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
    // GTK owns a toplevel itself and drops it on destroy. This reference keeps the pointer valid
    // until the destructor releases it.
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
    // Kept while the window shows a container laid out by GTK instead.
    g_object_ref_sink(fixed_);
    gtk_container_add(GTK_CONTAINER(window_), fixed_);
    gtk_widget_show(fixed_);
    g_signal_connect(window_, "delete-event", G_CALLBACK(&GtkWindowPeer::onDelete), this);
    g_signal_connect(window_, "configure-event", G_CALLBACK(&GtkWindowPeer::onConfigure), this);
    g_signal_connect_after(window_, "size-allocate", G_CALLBACK(&GtkWindowPeer::onWindowAllocate),
                           this);
    g_signal_connect_after(window_, "realize", G_CALLBACK(&GtkWindowPeer::onRealize), this);
    backend_.hostWindows().watchActivation(gtk);
    applyFrame();
    applyLevel();
    rebuild();
}

// The toolkit's y runs upward from the bottom of the screen and GTK's downward from the top, so
// the window's top edge is what gets converted. On a screen 1080 high, a frame at y 100 with
// height 300 lands at 1080 - 400 = 680. Sizes are kept at 1 or more because gtk_window_resize
// rejects zero.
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
    // The default size does not alter a window already on screen, so that one needs an explicit
    // resize, skipped when the size already matches.
    if (gtk_widget_get_mapped(window_) && (current != width || currentHeight != height)) {
        gtk_window_resize(GTK_WINDOW(window_), width, height);
    }
}

// The many toolkit levels shrink to a yes or no here: everything from the floating level up is
// kept above.
void GtkWindowPeer::applyLevel() {
    gtk_window_set_keep_above(GTK_WINDOW(window_), owner_.level() >= FloatingWindowLevel);
}

// An empty region lets all mouse input through, while a null region removes the shape and makes
// the whole window take input again.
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

// A change that arrives while syncing_ is set came from GTK, and applying it would push GTK's own
// geometry back at it. The sync is needed because widget positions are measured from the window's
// top, so a new height moves them.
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

// The shape is set through GTK first and then directly in X by applyShapes.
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

// The sync runs now instead of waiting for the idle callback, so the window appears with current
// content and fitToGtkSize measures the right widgets. Fitting happens only when going from hidden
// to visible, so a window already on screen is not resized by being raised. Shapes come last,
// since they need a realized window.
void GtkWindowPeer::orderFront() {
    ensureWindow();
    sync();
    if (!gtk_widget_get_visible(window_)) {
        fitToGtkSize();
    }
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

// modal_ remembers what GTK was last told, so repeated calls cost nothing. Hiding the window ends
// its modality, provided the owner already reports itself as not visible.
void GtkWindowPeer::updateModality() {
    bool modal = window_ && owner_.isVisible() && App().modalWindow().get() == &owner_;
    if (window_ && modal != modal_) {
        modal_ = modal;
        gtk_window_set_modal(GTK_WINDOW(window_), modal);
    }
}

// ------------------------------------------------------------------ content

Rect GtkWindowPeer::gtkFrameOf(const View& view) const {
    // The view's lower left corner goes to window coordinates, then its top edge is measured from
    // the window's top. In a window 400 high, a view 30 high at y 50 gets 400 - (50 + 30) = 320.
    Point origin = view.convertPointToWindow(Point{0, 0});
    double height = owner_.frame().size.height;
    return Rect{Point{origin.x, height - (origin.y + view.frame().size.height)}, view.frame().size};
}

// Lists views depth first, a parent before its subviews, so a container's index is smaller than
// those of the views it holds. rebuild relies on this to find the container's item already made. A
// hidden view drops its whole subtree.
void GtkWindowPeer::collect(const ViewPtr& view, std::vector<Shown>& out, int container) const {
    if (!view) {
        return;
    }
    for (const ViewPtr& sub : view->subviews()) {
        if (sub->isHidden()) {
            continue;
        }
        const GtkWidgetKind* kind = gtkWidgetKindFor(*sub);
        if (kind) {
            out.push_back(Shown{sub, kind, container});
        }
        // A view without a widget kind is looked through: its subviews are still listed, but with
        // no holder, even when the view itself sits in a container. The holder's index is taken
        // before descending, while the container is still the last entry.
        if (!kind || kind->showsSubviews) {
            // The subviews of a GTK container go into it; the others sit at their frames.
            int holder = kind && kind->addChild ? static_cast<int>(out.size()) - 1 : -1;
            collect(sub, out, holder);
        }
    }
}

void GtkWindowPeer::collectContent(std::vector<Shown>& out) const {
    const ViewPtr& content = owner_.contentView();
    // A content view that draws itself (the picture in a drawer, say) needs a widget of its
    // own filling the window: only transparent windows paint their views themselves.
    if (content && !transparent_ && !content->isHidden()) {
        const GtkWidgetKind* kind = gtkWidgetKindFor(*content);
        // A content view whose kind is a container is not listed itself; its subviews then count
        // as top-level ones.
        if (kind && !kind->addChild) {
            out.push_back(Shown{content, kind, -1});
            if (!kind->showsSubviews) {
                return;
            }
        }
    }
    collect(content, out, -1);
}

bool GtkWindowPeer::laidOutByGtk(const std::vector<Shown>& shown) const {
    // One container filling the window, holding everything else the window shows.
    const ViewPtr& content = owner_.contentView();
    // A box holding a label and a button lists containers -1, 0, 0 and passes. A second visible
    // sibling of the box fails the count even if it has no widget of its own, as does any later
    // entry left without a container.
    if (shown.empty() || !content || !shown.front().kind->addChild ||
        shown.front().view->superview() != content) {
        return false;
    }
    std::size_t visible = 0;
    for (const ViewPtr& sub : content->subviews()) {
        visible += sub->isHidden() ? 0 : 1;
    }
    return visible == 1 && std::all_of(shown.begin() + 1, shown.end(),
                                       [](const Shown& s) { return s.container >= 0; });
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
    // Cleared before the sync, because GLib removes this source when the callback returns and sync
    // would otherwise try to remove it too.
    peer->syncSource_ = 0;
    gtkGuard("Window contents", [&] { peer->sync(); });
    return G_SOURCE_REMOVE;
}

// Widgets are kept when the same views, kinds and containers come in the same order, so focus and
// other widget state survive an ordinary update. Running it directly also cancels a pending idle
// sync, which would have nothing left to do.
void GtkWindowPeer::sync() {
    if (!window_) {
        return;
    }
    if (syncSource_) {
        g_source_remove(syncSource_);
        syncSource_ = 0;
    }
    std::vector<Shown> views;
    collectContent(views);
    bool same = views.size() == items_.size();
    for (std::size_t i = 0; same && i < views.size(); ++i) {
        const Item& item = *items_[i];
        // The index is in range because the loop runs only while both lists have the same length.
        const Item* container =
            views[i].container >= 0 ? items_[views[i].container].get() : nullptr;
        same = item.view.lock() == views[i].view && item.kind == views[i].kind &&
               item.container == container;
    }
    // The layout mode can change with an identical list, for example when a sibling view without a
    // widget becomes visible.
    same = same && laidOutByGtk(views) == byGtk_;
    if (!same) {
        rebuild();
        return;
    }
    for (auto& item : items_) {
        syncItem(*item);
    }
}

void GtkWindowPeer::rebuild() {
    // Children before their containers, each held by the item until it is gone.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        Item& item = **it;
        g_signal_handlers_disconnect_by_data(item.widget, &item);
        gtk_widget_destroy(item.widget);
        g_object_unref(item.widget);
    }
    items_.clear();
    std::vector<Shown> views;
    collectContent(views);
    // Settled before the widgets are made, since it decides whether the first one becomes the
    // window's root or goes into the GtkFixed.
    byGtk_ = laidOutByGtk(views);
    GtkWidget* root = nullptr;
    for (const Shown& shown : views) {
        // Each item has its own heap allocation, so its address stays fixed when it moves into
        // items_. Signal handlers and the container pointers of child items hold that address.
        auto item = std::make_unique<Item>();
        item->peer = this;
        item->view = shown.view;
        item->kind = shown.kind;
        item->widget = shown.kind->make(*item);
        // This is the item's own reference, which keeps the widget valid after its parent lets go
        // of it.
        g_object_ref_sink(item->widget);
        if (shown.container >= 0) {
            item->container = items_[shown.container].get();
            item->laidOutByGtk = true;
            item->container->kind->addChild(*item->container, *item, *shown.view);
        } else if (byGtk_ && !root) {
            root = item->widget;
            item->laidOutByGtk = true;
        } else {
            // Placed by syncItem, which sees a frame different from this one.
            item->frame = Rect{Point{-1, -1}, Size{-1, -1}};
            gtk_fixed_put(GTK_FIXED(fixed_), item->widget, 0, 0);
        }
        if (item->laidOutByGtk) {
            g_signal_connect_after(item->widget, "size-allocate",
                                   G_CALLBACK(&GtkWindowPeer::onItemAllocate), item.get());
        }
        syncItem(*item);
        gtk_widget_show(item->widget);
        items_.push_back(std::move(item));
    }
    setRoot(root ? root : fixed_);
    if (root) {
        // Clamped first, as -1 turned unsigned would be an enormous border.
        guint border = static_cast<guint>(std::max(
            0, std::static_pointer_cast<ContainerView>(views.front().view)->windowBorder()));
        gtk_container_set_border_width(GTK_CONTAINER(window_), border);
    } else {
        gtk_container_set_border_width(GTK_CONTAINER(window_), 0);
    }
}

void GtkWindowPeer::fitToGtkSize() {
    if (!byGtk_) {
        return;
    }
    // The interface file's layout guessed the window's size from rough text metrics; GTK
    // knows what its widgets need. A window that would be too small grows about its centre,
    // where the program put it, before it first shows.
    GtkRequisition minimum;
    GtkRequisition natural;
    gtk_widget_get_preferred_size(window_, &minimum, &natural);
    const Rect f = owner_.frame();
    // The window only grows here. A frame at x 100 and 200 wide whose content wants 260 has its
    // middle at 200, so it moves to x 70.
    Size size{std::max(f.size.width, static_cast<double>(natural.width)),
              std::max(f.size.height, static_cast<double>(natural.height))};
    if (size == f.size) {
        return;
    }
    owner_.setFrame(
        Rect{Point{std::floor(f.midX() - size.width / 2), std::floor(f.midY() - size.height / 2)},
             size});
}

// A GtkBin takes a single child, so the old one is removed before the new one is added. Removal
// drops the window's reference, and fixed_ survives it through the one the peer holds.
void GtkWindowPeer::setRoot(GtkWidget* root) {
    GtkWidget* current = gtk_bin_get_child(GTK_BIN(window_));
    if (current == root) {
        return;
    }
    if (current) {
        gtk_container_remove(GTK_CONTAINER(window_), current);
    }
    gtk_container_add(GTK_CONTAINER(window_), root);
    gtk_widget_show(root);
}

void GtkWindowPeer::syncItem(Item& item) {
    auto view = item.view.lock();
    if (!view) {
        return;
    }
    // Setting values can make widgets emit their change signals. With the flag up, handlers such
    // as the slider's take these for echoes and not for user input.
    syncing_ = true;
    Rect f = gtkFrameOf(*view);
    // Widgets in containers are placed by GTK and skipped here. For the rest, the last frame
    // applied is remembered, so an unchanged one causes no new layout.
    if (!item.laidOutByGtk && !(f == item.frame)) {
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

// The frame of a widget laid out by GTK, in its superview's coordinates (y upward), from its
// allocation relative to the widget of the superview (the window for the top container).
void GtkWindowPeer::readFrameBack(Item& item) {
    auto view = item.view.lock();
    if (!view || !gtk_widget_get_visible(item.widget)) {
        return;
    }
    GtkWidget* super = item.container ? item.container->widget : window_;
    GtkAllocation own;
    GtkAllocation outer;
    gtk_widget_get_allocation(item.widget, &own);
    gtk_widget_get_allocation(super, &outer);
    int x = 0;
    int y = 0;
    // When GTK cannot translate between the two widgets, the position is derived from their
    // allocations. The top container's is used as it stands, with nothing subtracted.
    if (!gtk_widget_translate_coordinates(item.widget, super, 0, 0, &x, &y)) {
        x = own.x - (item.container ? outer.x : 0);
        y = own.y - (item.container ? outer.y : 0);
    }
    // Flips y back to upward: in a container 200 high, a widget 30 high at y 10 gets 200 - 10 - 30
    // = 160.
    double superHeight = item.container ? outer.height : owner_.frame().size.height;
    Rect frame{Point{static_cast<double>(x), superHeight - y - own.height},
               Size{static_cast<double>(own.width), static_cast<double>(own.height)}};
    if (!(frame == view->frame())) {
        // The former value is put back, not simply cleared, so a call made during another sync
        // leaves the flag set.
        bool was = syncing_;
        syncing_ = true;
        view->setFrame(frame);
        syncing_ = was;
    }
}

void GtkWindowPeer::onItemAllocate(GtkWidget*, GdkRectangle*, gpointer data) {
    auto* item = static_cast<Item*>(data);
    gtkGuard("Laying out a window", [&] { item->peer->readFrameBack(*item); });
}

void GtkWindowPeer::onWindowAllocate(GtkWidget*, GdkRectangle* allocation, gpointer self) {
    auto* peer = static_cast<GtkWindowPeer*>(self);
    if (!peer->byGtk_) {
        return;  // the window keeps the size the toolkit gave it
    }
    gtkGuard("Window resized", [&] {
        // GTK decides the size of a window it lays out: the toolkit's frame follows, its top
        // edge staying where it is.
        const Rect& f = peer->owner_.frame();
        Size size{static_cast<double>(allocation->width), static_cast<double>(allocation->height)};
        if (size == f.size) {
            return;
        }
        // Keeping the top edge means moving the origin: a frame at y 100 and 300 high has its top
        // at 400, so a new height of 340 puts the origin at 60.
        Rect frame{Point{f.origin.x, f.origin.y + f.size.height - size.height}, size};
        peer->syncing_ = true;
        peer->owner_.setFrame(frame);
        peer->syncing_ = false;
        // Frames below were read against the old height; read them again.
        for (auto& item : peer->items_) {
            if (item->laidOutByGtk) {
                peer->readFrameBack(*item);
            }
        }
    });
}

gboolean GtkWindowPeer::onDelete(GtkWidget*, GdkEvent*, gpointer self) {
    auto* peer = static_cast<GtkWindowPeer*>(self);
    // The toolkit window decides (its delegate may refuse); GTK never destroys it. The peer
    // may be gone once performClose returns.
    gtkGuard("Closing a window", [&] {
        // Holds the toolkit window alive until performClose has returned, even if closing drops
        // its other owners.
        auto keep = peer->owner_.weak_from_this().lock();
        peer->owner_.performClose();
    });
    // TRUE stops GTK's default handling, which would destroy the window.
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
        // The toolkit's origin is the lower left corner, so the bottom edge is converted, not the
        // top that GTK reports.
        Point origin = peer->backend_.toolkitPoint(x, y + f.size.height);
        // applyFrame rounds to whole pixels, so an origin of 100.4 comes back as 100. Ignoring
        // differences below 1 keeps the toolkit's fraction.
        if (std::abs(origin.x - f.origin.x) >= 1 || std::abs(origin.y - f.origin.y) >= 1) {
            peer->syncing_ = true;
            peer->owner_.setFrameOrigin(origin);
            peer->syncing_ = false;
        }
    });
    return FALSE;
}

// Catches up on the input shape, which applyInputShape skips until the window is realized. A
// window that takes the mouse needs nothing, as that is the default.
void GtkWindowPeer::onRealize(GtkWidget*, gpointer self) {
    auto* peer = static_cast<GtkWindowPeer*>(self);
    gtkGuard("Window shown", [&] {
        if (peer->owner_.ignoresMouseEvents()) {
            peer->applyInputShape();
        }
    });
}

}  // namespace tk
