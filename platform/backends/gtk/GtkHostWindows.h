#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <vector>

#include "platform/ui/Backend.h"
#include "platform/ui/Window.h"

namespace tk {

class GtkBackend;

// The host's toplevel windows as the toolkit sees them: each GtkWindow of the host gets a
// toolkit window (its proxy) whose frame follows the real one in y-up screen coordinates, so
// events name their window, the application finds windows at points, and the active
// toplevel is the key window. It also tells the application when the host becomes active
// (one of its windows, or one of the suite's, has the focus) and when it resigns.
class GtkHostWindows {
public:
    explicit GtkHostWindows(GtkBackend& backend);
    ~GtkHostWindows();
    GtkHostWindows(const GtkHostWindows&) = delete;
    GtkHostWindows& operator=(const GtkHostWindows&) = delete;

    // Makes proxies for the host's toplevels that are shown and have none yet.
    void scan();
    // A GdkWindow was mapped or unmapped (toplevels of the host matter, others not).
    void noticeMapping(GdkWindow* window, bool mapped);
    // The proxy of a host window, made if needed; null if the GtkWindow is none of the host's.
    WindowPtr proxyFor(GtkWindow* window);
    // The peer for a proxy; null when the window is not a proxy.
    std::unique_ptr<WindowPeer> peerFor(Window& window);
    std::vector<GtkWindow*> gtkWindows() const;
    // The suite's windows count for the host being active as well.
    void watchActivation(GtkWindow* window);
    // Brings the application's active state in line with the focus now (after launching).
    void syncActivation();
    bool isSyncing() const { return syncing_; }

private:
    struct Proxy {
        GtkHostWindows* owner = nullptr;
        GtkWindow* gtk = nullptr;
        WindowPtr window;
    };
    Proxy* ensureProxy(GtkWindow* window);
    Proxy* find(const GtkWindow* window);
    void remove(Proxy* proxy);
    void updateFrame(Proxy& proxy);
    void updateTitle(Proxy& proxy);
    void showing(Proxy& proxy, bool shown);
    void activeChanged(GtkWindow* window);
    bool anyWindowActive() const;

    static void onDestroy(GtkWidget* widget, gpointer proxy);
    static gboolean onConfigure(GtkWidget* widget, GdkEvent* event, gpointer proxy);
    static void onTitle(GObject* object, GParamSpec* spec, gpointer proxy);
    static void onActive(GObject* object, GParamSpec* spec, gpointer self);
    static gboolean onResignCheck(gpointer self);

    GtkBackend& backend_;
    std::vector<std::unique_ptr<Proxy>> proxies_;
    guint resignSource_ = 0;
    bool syncing_ = false;
};

}  // namespace tk
