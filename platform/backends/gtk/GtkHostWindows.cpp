/*
 * Mirrors the host's GTK toplevels as toolkit windows and passes their focus on to the
 * application. A window enters through scan, noticeMapping or proxyFor, which all end in
 * ensureProxy; from then on its GTK signals bring moves, title changes and destruction to its
 * proxy. While a frame or a change of visibility is copied, syncing_ is set and the peers do not
 * present, so that what the host did is not sent back to it. Focus takes a path of its own:
 * gaining it acts at once, losing it waits for a timer.
 */
#include "platform/backends/gtk/GtkHostWindows.h"

#include <algorithm>

#include "platform/backends/gtk/GtkBackendPrivate.h"
#include "platform/backends/gtk/GtkHostViews.h"
#include "platform/backends/gtk/GtkLauncher.h"
#include "platform/ui/Application.h"

namespace tk {

namespace {

// Focus moving from one window of the host to another passes through a moment in which none
// is active; only a longer absence means the host resigned.
constexpr guint ResignDelayMs = 100;

// What the suite may do to a host window: bring it forward and give it the keyboard. It never
// moves, hides or closes the host's windows.
class HostWindowPeer : public WindowPeer {
public:
    HostWindowPeer(GtkHostWindows& owner, GtkWindow* window) : owner_(owner), window_(window) {
        // GObject sets window_ to null when the GtkWindow goes, so a peer that outlives its window
        // does nothing in present().
        g_object_add_weak_pointer(G_OBJECT(window_), reinterpret_cast<gpointer*>(&window_));
    }
    ~HostWindowPeer() override {
        if (window_) {
            g_object_remove_weak_pointer(G_OBJECT(window_), reinterpret_cast<gpointer*>(&window_));
        }
    }
    void orderFront() override { present(); }
    void makeKey() override { present(); }

private:
    void present() {
        // An order given while syncing only repeats what the host's window has already done;
        // presenting it then would raise the window and take the focus unasked.
        if (window_ && !owner_.isSyncing()) {
            gtk_window_present(window_);
        }
    }
    GtkHostWindows& owner_;
    GtkWindow* window_;
};

// The suite marks its own GtkWindows with a quark. Popups and marked windows get no proxy.
bool isHostToplevel(GtkWindow* window) {
    return gtk_window_get_window_type(window) == GTK_WINDOW_TOPLEVEL &&
           !g_object_get_qdata(G_OBJECT(window), gtkSuiteWindowQuark());
}

}  // namespace

GtkHostWindows::GtkHostWindows(GtkBackend& backend) : backend_(backend) {}

GtkHostWindows::~GtkHostWindows() {
    if (resignSource_) {
        g_source_remove(resignSource_);
    }
    // Two kinds of handlers are attached with different data: destroy, configure and title carry
    // the proxy, activation carries this object. Each needs its own disconnect.
    for (auto& proxy : proxies_) {
        g_signal_handlers_disconnect_by_data(proxy->gtk, proxy.get());
        g_signal_handlers_disconnect_by_data(proxy->gtk, this);
    }
}

void GtkHostWindows::scan() {
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* l = toplevels; l; l = l->next) {
        GtkWindow* window = GTK_WINDOW(l->data);
        // Hidden toplevels are passed over; they get their proxy when noticeMapping reports them.
        if (gtk_widget_get_visible(GTK_WIDGET(window))) {
            ensureProxy(window);
        }
    }
    g_list_free(toplevels);
}

void GtkHostWindows::noticeMapping(GdkWindow* window, bool mapped) {
    if (!window || gdk_window_get_window_type(window) != GDK_WINDOW_TOPLEVEL) {
        return;
    }
    gpointer widget = nullptr;
    // GTK stores the widget that owns a GdkWindow as its user data, which leads from the GDK event
    // back to the GtkWindow.
    gdk_window_get_user_data(window, &widget);
    if (!widget || !GTK_IS_WINDOW(widget)) {
        return;
    }
    GtkWindow* gtk = GTK_WINDOW(widget);
    if (mapped) {
        if (Proxy* proxy = ensureProxy(gtk)) {
            // For a new proxy of a mapped window, ensureProxy has done this already; the repeat
            // only refreshes the frame, since showing() does not order a visible window front
            // again.
            showing(*proxy, true);
            backend_.launcher().poke();
        }
    } else if (Proxy* proxy = find(gtk)) {
        // Unmapping only looks a proxy up and never makes one. The proxy stays in the list while
        // hidden, so the window keeps its number when it is mapped again.
        showing(*proxy, false);
    }
}

GtkHostWindows::Proxy* GtkHostWindows::find(const GtkWindow* window) {
    auto it = std::find_if(proxies_.begin(), proxies_.end(),
                           [&](const auto& p) { return p->gtk == window; });
    return it == proxies_.end() ? nullptr : it->get();
}

WindowPtr GtkHostWindows::proxyFor(GtkWindow* window) {
    Proxy* proxy = window ? ensureProxy(window) : nullptr;
    return proxy ? proxy->window : nullptr;
}

GtkHostWindows::Proxy* GtkHostWindows::ensureProxy(GtkWindow* window) {
    if (Proxy* existing = find(window)) {
        return existing;
    }
    if (!isHostToplevel(window)) {
        return nullptr;
    }
    auto proxy = std::make_unique<Proxy>();
    proxy->owner = this;
    proxy->gtk = window;
    proxy->window = Window::create(
        Rect{Point{0, 0}, Size{1, 1}},
        TitledWindowMask | ClosableWindowMask | MiniaturizableWindowMask | ResizableWindowMask);
    // The host's widgets are reached through the content view (context menus under a point).
    proxy->window->setContentView(make<GtkHostContentView>(window));
    // The signal handlers keep this raw pointer. It stays valid when the vector grows, because the
    // vector holds unique_ptrs and the Proxy itself does not move.
    Proxy* p = proxy.get();
    proxies_.push_back(std::move(proxy));
    // activeChanged finds the toolkit window through this number, so it must be stored before the
    // activation check below.
    g_object_set_qdata(G_OBJECT(window), gtkWindowNumberQuark(),
                       GINT_TO_POINTER(p->window->windowNumber()));
    g_signal_connect(window, "destroy", G_CALLBACK(&GtkHostWindows::onDestroy), p);
    g_signal_connect(window, "configure-event", G_CALLBACK(&GtkHostWindows::onConfigure), p);
    g_signal_connect(window, "notify::title", G_CALLBACK(&GtkHostWindows::onTitle), p);
    watchActivation(window);
    updateTitle(*p);
    updateFrame(*p);
    // A window may have been mapped or active before its proxy existed. No signal will repeat
    // those states, so they are caught up here.
    if (gtk_widget_get_mapped(GTK_WIDGET(window))) {
        showing(*p, true);
    }
    if (gtk_window_is_active(window)) {
        activeChanged(window);
    }
    return p;
}

void GtkHostWindows::remove(Proxy* proxy) {
    auto it = std::find_if(proxies_.begin(), proxies_.end(),
                           [&](const auto& p) { return p.get() == proxy; });
    if (it == proxies_.end()) {
        return;
    }
    g_signal_handlers_disconnect_by_data(proxy->gtk, proxy);
    // The proxy leaves the list first but is kept alive until it has been ordered out, so lookups
    // made meanwhile no longer find a window that is being destroyed.
    std::unique_ptr<Proxy> keep = std::move(*it);
    proxies_.erase(it);
    showing(*keep, false);
}

std::unique_ptr<WindowPeer> GtkHostWindows::peerFor(Window& window) {
    for (const auto& p : proxies_) {
        if (p->window.get() == &window) {
            // The peer holds a reference to this object and reads isSyncing() through it, so it
            // must not be used after this object is gone.
            return std::make_unique<HostWindowPeer>(*this, p->gtk);
        }
    }
    return nullptr;
}

std::vector<GtkWindow*> GtkHostWindows::gtkWindows() const {
    std::vector<GtkWindow*> windows;
    for (const auto& p : proxies_) {
        windows.push_back(p->gtk);
    }
    return windows;
}

void GtkHostWindows::updateFrame(Proxy& proxy) {
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(proxy.gtk));
    GdkRectangle r{0, 0, 0, 0};
    // There is no GdkWindow before the widget is realized; the position and size GTK keeps for the
    // window serve until then.
    if (gdk) {
        // The frame includes what a window manager draws around the window, as a window's
        // frame does on the platform whose coordinates the suite uses.
        gdk_window_get_frame_extents(gdk, &r);
    } else {
        gtk_window_get_position(proxy.gtk, &r.x, &r.y);
        gtk_window_get_size(proxy.gtk, &r.width, &r.height);
    }
    // GDK counts y downwards and a toolkit frame starts at its lower left corner, so the bottom
    // edge is converted: a window with y 100 and height 300 passes 400.
    Rect frame{backend_.toolkitPoint(r.x, r.y + r.height), Size{double(r.width), double(r.height)}};
    syncing_ = true;
    proxy.window->setFrame(frame);
    syncing_ = false;
}

void GtkHostWindows::updateTitle(Proxy& proxy) {
    const char* title = gtk_window_get_title(proxy.gtk);
    proxy.window->setTitle(title ? title : "");
}

void GtkHostWindows::showing(Proxy& proxy, bool shown) {
    syncing_ = true;
    if (shown) {
        updateFrame(proxy);
        // updateFrame clears the flag when it returns, so it is set again before orderFront;
        // otherwise the peer would present the host's window.
        syncing_ = true;
        if (!proxy.window->isVisible()) {
            proxy.window->orderFront();
        }
    } else if (proxy.window->isVisible()) {
        proxy.window->orderOut();
    }
    syncing_ = false;
}

void GtkHostWindows::watchActivation(GtkWindow* window) {
    g_signal_connect(window, "notify::is-active", G_CALLBACK(&GtkHostWindows::onActive), this);
}

bool GtkHostWindows::anyWindowActive() const {
    bool active = false;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* l = toplevels; l && !active; l = l->next) {
        // The list holds the suite's toplevels as well as the host's, so focus in either counts as
        // active.
        active = gtk_window_is_active(GTK_WINDOW(l->data));
    }
    g_list_free(toplevels);
    return active;
}

void GtkHostWindows::activeChanged(GtkWindow* window) {
    if (!gtk_window_is_active(window)) {
        // One timer serves the whole gap and a further loss does not extend it. If one window
        // loses the focus at 0 ms and another gains it at 20 ms, the timer is removed below and
        // the application never resigns; with no gain, onResignCheck runs after 100 ms.
        if (!resignSource_) {
            resignSource_ = g_timeout_add(ResignDelayMs, &GtkHostWindows::onResignCheck, this);
        }
        return;
    }
    if (resignSource_) {
        g_source_remove(resignSource_);
        resignSource_ = 0;
    }
    // Missing qdata reads as 0, which stands for a window without a number; such a window still
    // activates the application below.
    int number = GPOINTER_TO_INT(g_object_get_qdata(G_OBJECT(window), gtkWindowNumberQuark()));
    if (WindowPtr w = number ? App().windowWithNumber(number) : nullptr;
        w && w->canBecomeKeyWindow()) {
        App().windowBecameKey(w);
    }
    // Before launching the application is not active yet: finishing the launch makes it so.
    if (App().isLaunched()) {
        App().activate();
    }
}

void GtkHostWindows::syncActivation() {
    if (!App().isLaunched()) {
        return;
    }
    if (anyWindowActive()) {
        App().activate();
    } else {
        App().deactivate();
    }
}

void GtkHostWindows::onDestroy(GtkWidget*, gpointer data) {
    auto* proxy = static_cast<Proxy*>(data);
    // The proxy is freed when remove() returns, so nothing may touch it afterwards.
    gtkGuard("Host window closed", [&] { proxy->owner->remove(proxy); });
}

gboolean GtkHostWindows::onConfigure(GtkWidget*, GdkEvent*, gpointer data) {
    auto* proxy = static_cast<Proxy*>(data);
    gtkGuard("Host window moved", [&] { proxy->owner->updateFrame(*proxy); });
    // FALSE lets GTK's own handling of the event go on.
    return FALSE;
}

void GtkHostWindows::onTitle(GObject*, GParamSpec*, gpointer data) {
    auto* proxy = static_cast<Proxy*>(data);
    gtkGuard("Host window title", [&] { proxy->owner->updateTitle(*proxy); });
}

void GtkHostWindows::onActive(GObject* object, GParamSpec*, gpointer self) {
    gtkGuard("Window activation",
             [&] { static_cast<GtkHostWindows*>(self)->activeChanged(GTK_WINDOW(object)); });
}

gboolean GtkHostWindows::onResignCheck(gpointer self) {
    auto* windows = static_cast<GtkHostWindows*>(self);
    // Returning G_SOURCE_REMOVE ends this source, so its id is forgotten first; a later
    // g_source_remove must not be given a dead id.
    windows->resignSource_ = 0;
    gtkGuard("Host activation", [&] {
        if (!windows->anyWindowActive() && App().isLaunched()) {
            App().deactivate();
        }
    });
    return G_SOURCE_REMOVE;
}

}  // namespace tk
