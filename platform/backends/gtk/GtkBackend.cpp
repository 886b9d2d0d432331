#include "platform/backends/gtk/GtkBackend.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "platform/backends/gtk/GtkBackendPrivate.h"
#include "platform/backends/gtk/GtkEventPump.h"
#include "platform/backends/gtk/GtkHostWindows.h"
#include "platform/backends/gtk/GtkLauncher.h"
#include "platform/backends/gtk/GtkWindowPeer.h"
#include "platform/backends/gtk/menumirror/GtkMenuMirror.h"
#include "platform/foundation/MainThreadQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"

namespace tk {

namespace {

GtkBackend*& installedBackend() {
    static GtkBackend* backend = nullptr;
    return backend;
}

// Milliseconds until a date on the backend's clock, rounded up so that a wake-up never comes
// before the date it is for.
guint millisecondsUntil(double date, double now) {
    double delay = std::ceil((date - now) * 1000.0);
    return static_cast<guint>(std::clamp(delay, 0.0, 1e9));
}

// How often a loop of the suite that began outside our callbacks is checked for its end.
constexpr guint LoopWatchMs = 30;
// How soon work handed to the main thread is tried again when it could not run.
constexpr guint HandoffRetryMs = 50;

// Counts a loop of the suite while it waits in GLib's main loop.
class NestingScope {
public:
    explicit NestingScope(int& depth) : depth_(depth) { ++depth_; }
    ~NestingScope() { --depth_; }
    NestingScope(const NestingScope&) = delete;
    NestingScope& operator=(const NestingScope&) = delete;

private:
    int& depth_;
};

}  // namespace

GQuark gtkWindowNumberQuark() {
    static GQuark quark = g_quark_from_static_string("mirabo-window-number");
    return quark;
}

GQuark gtkSuiteWindowQuark() {
    static GQuark quark = g_quark_from_static_string("mirabo-suite-window");
    return quark;
}

int gtkWindowNumberOf(GdkWindow* window) {
    if (!window) {
        return 0;
    }
    gpointer widget = nullptr;
    gdk_window_get_user_data(gdk_window_get_toplevel(window), &widget);
    if (!widget || !GTK_IS_WINDOW(widget)) {
        return 0;
    }
    return GPOINTER_TO_INT(g_object_get_qdata(G_OBJECT(widget), gtkWindowNumberQuark()));
}

// ------------------------------------------------------------------ installation

void installGtkBackend() {
    if (installedBackend()) {
        return;
    }
    gtkGuard("Installing the GTK backend", [] {
        auto backend = std::make_unique<GtkBackend>();
        GtkBackend* raw = backend.get();
        // The toolkit must know its backend before the first window proxy is made.
        setBackend(std::move(backend));
        installedBackend() = raw;
        if (!raw->install()) {
            installedBackend() = nullptr;
            setBackend(nullptr);
        }
    });
}

bool gtkBackendInstalled() {
    GtkBackend* backend = installedBackend();
    return backend && backend->pump().isActive();
}

GtkBackend* GtkBackend::current() {
    return installedBackend();
}

GtkBackend::GtkBackend()
    : pump_(std::make_unique<GtkEventPump>(*this)),
      hostWindows_(std::make_unique<GtkHostWindows>(*this)),
      launcher_(std::make_unique<GtkLauncher>(*this)) {}

GtkBackend::~GtkBackend() {
    if (installed_) {
        RunLoop::current().setTimersChangedCallback(nullptr);
        if (GdkScreen* screen = gdk_screen_get_default()) {
            g_signal_handlers_disconnect_by_data(screen, this);
        }
    }
    if (timerSource_) {
        g_source_remove(timerSource_);
    }
    if (loopWatch_) {
        g_source_remove(loopWatch_);
    }
    if (installedBackend() == this) {
        installedBackend() = nullptr;
    }
}

bool GtkBackend::install() {
    if (installed_) {
        return true;
    }
    GdkScreen* screen = gdk_screen_get_default();
    if (!gdk_display_get_default() || !screen) {
        log("GTK has no display; Mirabo stays off");
        return false;
    }
    installed_ = true;
    installGioDesktopServices();
    updateScreenHeight();
    g_signal_connect(screen, "size-changed", G_CALLBACK(&GtkBackend::onScreenSizeChanged), this);
    pump_->install();
    // The host builds its menus from now on; the mirror wants to see their models made.
    gtkMenuMirrorPrepare();
    RunLoop::current().setTimersChangedCallback([this] { rearmTimers(); });
    MainThreadQueue::shared().setWaker(&GtkBackend::wakeForHandoff);
    hostWindows_->scan();
    launcher_->start();
    rearmTimers();
    return true;
}

void GtkBackend::updateScreenHeight() {
    if (GdkWindow* root = gdk_get_default_root_window()) {
        screenHeight_ = gdk_window_get_height(root);
    }
}

void GtkBackend::onScreenSizeChanged(GdkScreen*, gpointer self) {
    static_cast<GtkBackend*>(self)->updateScreenHeight();
}

// ------------------------------------------------------------------ time and waiting

double GtkBackend::now() {
    return static_cast<double>(g_get_monotonic_time()) / 1e6;
}

bool GtkBackend::waitForEvents(double deadline) {
    struct Wake {
        guint source = 0;
        bool fired = false;
    } wake;
    NestingScope nesting(nested_);
    if (!waited_) {
        // A loop of the suite has begun. It may follow the pointer: every motion counts.
        waited_ = true;
        pump_->setMotionCompression(false);
        if (!loopWatch_) {
            loopWatch_ = g_timeout_add_full(G_PRIORITY_LOW, LoopWatchMs, &GtkBackend::onLoopWatch,
                                            this, nullptr);
        }
    }
    bool block = true;
    if (deadline != DistantFuture) {
        double t = now();
        if (deadline <= t) {
            block = false;
        } else {
            wake.source = g_timeout_add_full(
                G_PRIORITY_DEFAULT, millisecondsUntil(deadline, t),
                [](gpointer data) -> gboolean {
                    static_cast<Wake*>(data)->fired = true;
                    return G_SOURCE_REMOVE;
                },
                &wake, nullptr);
        }
    }
    // Events that arrive meanwhile reach our handler, which queues them for the loop.
    g_main_context_iteration(nullptr, block);
    if (wake.source && !wake.fired) {
        g_source_remove(wake.source);
    }
    return true;
}

void GtkBackend::loopEnded() {
    // A loop of the suite waits many times; it has ended once control is back in a callback
    // of ours outside any wait.
    if (nested_ > 0 || !waited_ || endingLoop_) {
        return;
    }
    endingLoop_ = true;
    while (waited_ && nested_ == 0) {
        waited_ = false;
        pump_->setMotionCompression(true);
        rearmTimers();
        for (GtkWindowPeer* peer : std::vector<GtkWindowPeer*>(peers_)) {
            peer->updateModality();
        }
        // Input that came after the loop took its last event waits in the queue; sending it
        // may start another loop, hence the repetition.
        pump_->sendQueued();
    }
    endingLoop_ = false;
    if (!waited_ && nested_ == 0) {
        performHandoffs();
    }
    if (!waited_ && loopWatch_) {
        g_source_remove(loopWatch_);
        loopWatch_ = 0;
    }
}

void GtkBackend::wakeForHandoff() {
    // Any thread: g_idle_add takes the default context's lock and wakes its poll.
    g_idle_add_full(G_PRIORITY_DEFAULT, &GtkBackend::onHandoff, nullptr, nullptr);
}

gboolean GtkBackend::onHandoff(gpointer) {
    GtkBackend* backend = installedBackend();
    if (!backend || backend->nested_ > 0) {
        return G_SOURCE_REMOVE;  // a loop of the suite waits: loopEnded() runs the work
    }
    backend->performHandoffs();
    gtkGuard("After a loop", [&] { backend->loopEnded(); });
    if (backend->nested_ == 0 && MainThreadQueue::shared().hasQueued()) {
        // Not the moment (GTK is handling an event the toolkit sent it): try again shortly.
        g_timeout_add_full(G_PRIORITY_DEFAULT, HandoffRetryMs, &GtkBackend::onHandoff, nullptr,
                           nullptr);
    }
    return G_SOURCE_REMOVE;
}

void GtkBackend::performHandoffs() {
    if (!MainThreadQueue::shared().hasQueued()) {
        return;
    }
    gtkGuard("Work handed to the main thread", [] { App().performHandoffs(); });
}

gboolean GtkBackend::onLoopWatch(gpointer self) {
    // For loops that began in callbacks not ours (a GTK signal of a suite window, say).
    auto* backend = static_cast<GtkBackend*>(self);
    if (backend->nested_ > 0) {
        return G_SOURCE_CONTINUE;
    }
    backend->loopWatch_ = 0;
    gtkGuard("After a loop", [&] { backend->loopEnded(); });
    return G_SOURCE_REMOVE;
}

void GtkBackend::rearmTimers() {
    if (!installed_ || nested_ > 0) {
        return;  // a loop of the suite fires the timers itself, and re-arms when it ends
    }
    RunLoop& loop = RunLoop::current();
    double next = loop.nextFireDate(loop.currentMode());
    if (timerSource_ && next == timerDate_) {
        return;
    }
    if (timerSource_) {
        g_source_remove(timerSource_);
        timerSource_ = 0;
    }
    if (next == DistantFuture) {
        return;
    }
    timerDate_ = next;
    timerSource_ = g_timeout_add_full(G_PRIORITY_DEFAULT, millisecondsUntil(next, now()),
                                      &GtkBackend::onTimer, this, nullptr);
}

gboolean GtkBackend::onTimer(gpointer self) {
    auto* backend = static_cast<GtkBackend*>(self);
    backend->timerSource_ = 0;
    if (backend->nested_ > 0) {
        return G_SOURCE_REMOVE;
    }
    gtkGuard("Timers", [&] {
        RunLoop& loop = RunLoop::current();
        loop.fireDueTimers(loop.currentMode());
        // Objects kept until the end of the current event may go, unless the host is still
        // handling one (a dialog of its own runs this loop).
        if (backend->dispatching_ == 0) {
            App().drainReleasePool();
        }
    });
    backend->rearmTimers();
    gtkGuard("After a loop", [&] { backend->loopEnded(); });
    return G_SOURCE_REMOVE;
}

// ------------------------------------------------------------------ events

void GtkBackend::dispatchToHost(const Event& event) {
    // Events the suite made itself have no GDK event behind them: GTK has nothing to do,
    // except for the scroll-wheel events that stand for the wheel.
    if (!event.native()) {
        if (event.isSynthetic() && event.type() == ScrollWheel) {
            gtkGuard("Scrolling", [&] { gtkScrollUnderPointer(event); });
        }
        // A key-down the suite made carries text to insert; its key-up has nothing to do.
        if (event.isSynthetic() && event.type() == KeyDown) {
            gtkGuard("Inserting text", [&] { gtkInsertTextAtFocus(event.characters()); });
        }
        return;
    }
    NestingScope dispatching(dispatching_);
    pump_->dispatch(*event.native());
}

void GtkBackend::dispatchStraightToHost(GdkEvent* event) {
    NestingScope dispatching(dispatching_);
    gtk_main_do_event(event);
}

// ------------------------------------------------------------------ screen and desktop

Rect GtkBackend::mainScreenFrame() {
    GdkDisplay* display = gdk_display_get_default();
    GdkMonitor* monitor = display ? gdk_display_get_primary_monitor(display) : nullptr;
    if (!monitor && display && gdk_display_get_n_monitors(display) > 0) {
        monitor = gdk_display_get_monitor(display, 0);
    }
    if (monitor) {
        GdkRectangle g;
        gdk_monitor_get_geometry(monitor, &g);
        return Rect{toolkitPoint(g.x, g.y + g.height), Size{double(g.width), double(g.height)}};
    }
    GdkWindow* root = gdk_get_default_root_window();
    double width = root ? gdk_window_get_width(root) : 0;
    return Rect{Point{0, 0}, Size{width, screenHeight_}};
}

Point GtkBackend::mouseLocation() {
    GdkDisplay* display = gdk_display_get_default();
    GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (!pointer) {
        return Point{};
    }
    double x = 0;
    double y = 0;
    gdk_device_get_position_double(pointer, nullptr, &x, &y);
    return toolkitPoint(x, y);
}

std::string GtkBackend::processName() {
    std::string name;
    std::ifstream comm("/proc/self/comm");
    if (comm) {
        std::getline(comm, name);
    }
    if (name.empty() && g_get_prgname()) {
        name = g_get_prgname();
    }
    return name;
}

void GtkBackend::beep() {
    if (GdkDisplay* display = gdk_display_get_default()) {
        gdk_display_beep(display);
    }
}

bool GtkBackend::openURL(const std::string& url) {
    GError* error = nullptr;
    GdkDisplay* display = gdk_display_get_default();
    GdkAppLaunchContext* context = display ? gdk_display_get_app_launch_context(display) : nullptr;
    gboolean opened = g_app_info_launch_default_for_uri(
        url.c_str(), context ? G_APP_LAUNCH_CONTEXT(context) : nullptr, &error);
    if (context) {
        g_object_unref(context);
    }
    if (!opened) {
        log("Could not open '" + url + "': " + (error ? error->message : "no handler"));
        g_clear_error(&error);
        return false;
    }
    return true;
}

int GtkBackend::runAlert(const AlertSpec& alert) {
    GtkWindow* parent = nullptr;
    for (GtkWindow* window : hostWindows_->gtkWindows()) {
        if (gtk_window_is_active(window)) {
            parent = window;
        }
    }
    return runGtkAlert(alert, parent);
}

// ------------------------------------------------------------------ windows

std::unique_ptr<WindowPeer> GtkBackend::createWindowPeer(Window& window) {
    if (auto peer = hostWindows_->peerFor(window)) {
        return peer;
    }
    return std::make_unique<GtkWindowPeer>(*this, window);
}

void GtkBackend::peerCreated(GtkWindowPeer* peer) {
    peers_.push_back(peer);
}

void GtkBackend::peerDestroyed(GtkWindowPeer* peer) {
    peers_.erase(std::remove(peers_.begin(), peers_.end(), peer), peers_.end());
}

std::vector<GtkWindow*> GtkBackend::knownWindows() const {
    std::vector<GtkWindow*> windows = hostWindows_->gtkWindows();
    for (GtkWindowPeer* peer : peers_) {
        if (GtkWindow* window = peer->gtkWindow()) {
            windows.push_back(window);
        }
    }
    return windows;
}

}  // namespace tk
