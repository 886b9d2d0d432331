// Raw pointer tracking for the GTK backend, through XInput 2 and XFixes.
//
// The pointer is held still by four pointer barriers drawn tightly around it, and the raw
// motion of every pointing device is read from XInput 2's raw events, which report the
// movement of the device itself whatever barriers and grabs do to the pointer. Nothing is
// grabbed: the press that started the tracking keeps its ordinary implicit grab, so the
// release reaches the host (and the suite's loop) through GDK like any release, and the X
// server's idea of which buttons are down stays right.
//
// Barriers and selection live on a connection to the X server of our own, which a helper
// thread owns and reads; GDK's connection is never touched from another thread (Xlib is not
// thread-safe here) and keeps its own event selection.
//
// Never leaving the pointer held: barriers vanish when the connection that made them closes.
// - Ending the tracking closes the connection (the helper thread does it at once).
// - If the host dies, its connections close with it and the pointer is free.
// - If the host's main thread stalls, the GLib heartbeat that it runs stops; the helper
//   thread notices within a second and closes the connection itself. The heartbeat runs in
//   the host's main context, which keeps iterating while a loop of the suite waits.

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cmath>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/backends/gtk/GtkBackendPrivate.h"
#include "platform/backends/gtk/GtkEventPump.h"
#include "platform/ui/Application.h"

// After the toolkit's headers: Xlib defines macros (None, Success, Bool) that would clash.
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/Xfixes.h>
#include <gdk/gdkx.h>

namespace tk {

namespace {

// The helper thread gives the pointer back once the main loop has not beaten for this long.
constexpr gint64 WatchdogLimitUs = 1000000;
constexpr guint HeartbeatMs = 150;
constexpr int PollMs = 50;

struct RawMotion {
    double dx = 0;
    double dy = 0;
};

// One tracking: shared by the main thread and the helper thread that owns the connection.
struct Session {
    // The helper thread's alone once it runs.
    Display* display = nullptr;
    int xiOpcode = 0;
    struct Axis {
        bool absolute = false;
        bool known = false;
        double last = 0;
    };
    std::map<int, std::array<Axis, 2>> axes;  // per device, asked for on its first movement
    int wakeRead = -1;
    int wakeWrite = -1;

    // Shared.
    std::atomic<gint64> heartbeat{0};
    std::atomic<bool> ending{false};
    std::atomic<bool> watchdogFired{false};
    std::mutex mutex;
    std::deque<RawMotion> motions;
    bool drainQueued = false;

    // The main thread's alone.
    Point frozen;
    int windowNumber = 0;
    double restX = 0;
    double restY = 0;
    guint heartbeatSource = 0;
};

using SessionPtr = std::shared_ptr<Session>;

SessionPtr& currentSession() {
    static auto* session = new SessionPtr;
    return *session;
}

// ---------------------------------------------------------------- the helper thread

void push(const SessionPtr& s, const RawMotion& motion);

std::array<Session::Axis, 2>& axesOf(Session& s, int device) {
    auto found = s.axes.find(device);
    if (found != s.axes.end()) {
        return found->second;
    }
    std::array<Session::Axis, 2>& axes = s.axes[device];
    int count = 0;
    if (XIDeviceInfo* info = XIQueryDevice(s.display, device, &count)) {
        for (int i = 0; i < info->num_classes; ++i) {
            if (info->classes[i]->type != XIValuatorClass) {
                continue;
            }
            auto* v = reinterpret_cast<XIValuatorClassInfo*>(info->classes[i]);
            if (v->number >= 0 && v->number < 2) {
                axes[static_cast<std::size_t>(v->number)].absolute = v->mode == XIModeAbsolute;
            }
        }
        XIFreeDeviceInfo(info);
    }
    return axes;
}

void readRaw(const SessionPtr& s, const XIRawEvent& e) {
    // Each movement comes once from its device and once more through its master.
    if (e.deviceid != e.sourceid) {
        return;
    }
    double v[2] = {0, 0};
    bool set[2] = {false, false};
    // Before the server's pointer acceleration: the movement of the device itself.
    const double* values = e.raw_values;
    for (int i = 0, k = 0; i < e.valuators.mask_len * 8; ++i) {
        if (XIMaskIsSet(e.valuators.mask, i)) {
            double value = values[k++];
            if (i < 2) {
                v[i] = value;
                set[i] = true;
            }
        }
    }
    RawMotion motion;
    auto& axes = axesOf(*s, e.deviceid);
    double* deltas[2] = {&motion.dx, &motion.dy};
    for (int i = 0; i < 2; ++i) {
        if (!set[i]) {
            continue;
        }
        Session::Axis& axis = axes[static_cast<std::size_t>(i)];
        if (axis.absolute) {
            // A tablet reports where it is, not how far it went.
            *deltas[i] = axis.known ? v[i] - axis.last : 0;
            axis.last = v[i];
            axis.known = true;
        } else {
            *deltas[i] = v[i];
        }
    }
    if (motion.dx != 0 || motion.dy != 0) {
        push(s, motion);
    }
}

void runSession(SessionPtr s) {
    int xfd = ConnectionNumber(s->display);
    while (!s->ending.load()) {
        while (XPending(s->display) > 0) {
            XEvent ev;
            XNextEvent(s->display, &ev);
            XGenericEventCookie* cookie = &ev.xcookie;
            if (cookie->type != GenericEvent || cookie->extension != s->xiOpcode ||
                !XGetEventData(s->display, cookie)) {
                continue;
            }
            if (cookie->evtype == XI_RawMotion) {
                readRaw(s, *static_cast<XIRawEvent*>(cookie->data));
            }
            XFreeEventData(s->display, cookie);
        }
        if (g_get_monotonic_time() - s->heartbeat.load() > WatchdogLimitUs) {
            s->watchdogFired = true;
            break;
        }
        pollfd fds[2] = {{xfd, POLLIN, 0}, {s->wakeRead, POLLIN, 0}};
        poll(fds, 2, PollMs);
        if (fds[1].revents & POLLIN) {
            char buffer[16];
            while (read(s->wakeRead, buffer, sizeof buffer) > 0) {
            }
        }
    }
    // Closing the connection removes its barriers; the pointer is free at once.
    XCloseDisplay(s->display);
    s->display = nullptr;
    close(s->wakeRead);
    close(s->wakeWrite);
}

// ---------------------------------------------------------------- the main thread

gboolean drain(gpointer data);

void push(const SessionPtr& s, const RawMotion& motion) {
    std::lock_guard<std::mutex> lock(s->mutex);
    s->motions.push_back(motion);
    if (!s->drainQueued) {
        s->drainQueued = true;
        // Adding a source to the default context is safe from any thread and wakes it.
        g_idle_add_full(G_PRIORITY_DEFAULT, &drain, new SessionPtr(s),
                        [](gpointer p) { delete static_cast<SessionPtr*>(p); });
    }
}

gboolean drain(gpointer data) {
    SessionPtr s = *static_cast<SessionPtr*>(data);
    std::deque<RawMotion> motions;
    {
        std::lock_guard<std::mutex> lock(s->mutex);
        motions.swap(s->motions);
        s->drainQueued = false;
    }
    if (currentSession() != s) {
        return G_SOURCE_REMOVE;  // the tracking ended meanwhile
    }
    gtkGuard("Raw pointer movement", [&] {
        for (const RawMotion& motion : motions) {
            // The toolkit counts whole device units; fractions wait for the next movement.
            s->restX += motion.dx;
            s->restY += motion.dy;
            double wholeX = std::trunc(s->restX);
            double wholeY = std::trunc(s->restY);
            if (wholeX == 0 && wholeY == 0) {
                continue;
            }
            s->restX -= wholeX;
            s->restY -= wholeY;
            EventData d;
            d.type = MouseMoved;
            d.location = s->frozen;
            d.windowNumber = s->windowNumber;
            d.deltaX = wholeX;
            d.deltaY = wholeY;
            App().deliverInput(std::move(d));
        }
        GtkBackend* backend = GtkBackend::current();
        if (backend && !backend->isNested()) {
            backend->pump().sendQueued();
            backend->loopEnded();
        }
    });
    return G_SOURCE_REMOVE;
}

void stopSession(const SessionPtr& s) {
    if (!s) {
        return;
    }
    s->ending = true;
    char wake = 1;
    ssize_t written = write(s->wakeWrite, &wake, 1);
    (void)written;  // a full pipe already wakes the thread
    if (s->heartbeatSource) {
        g_source_remove(s->heartbeatSource);
        s->heartbeatSource = 0;
    }
}

gboolean beat(gpointer data) {
    SessionPtr s = *static_cast<SessionPtr*>(data);
    s->heartbeat = g_get_monotonic_time();
    if (s->watchdogFired.load() && currentSession() == s) {
        log("The pointer was given back: the application did not respond while scrolling");
        s->heartbeatSource = 0;
        currentSession().reset();
        return G_SOURCE_REMOVE;
    }
    return G_SOURCE_CONTINUE;
}

// Four barriers around the pointer's pixel: a barrier stops the pointer on its near side, so
// the pointer cannot leave the pixel in any direction.
bool holdPointer(Display* display, ::Window root, int x, int y) {
    struct Line {
        int x1, y1, x2, y2;
    };
    const Line lines[] = {
        {x, y - 1, x, y + 2},          // left
        {x + 1, y - 1, x + 1, y + 2},  // right
        {x - 1, y, x + 2, y},          // top
        {x - 1, y + 1, x + 2, y + 1},  // bottom
    };
    for (const Line& l : lines) {
        if (!XFixesCreatePointerBarrier(display, root, l.x1, l.y1, l.x2, l.y2, 0, 0, nullptr)) {
            return false;
        }
    }
    return true;
}

SessionPtr startSession() {
    GdkDisplay* gdkDisplay = gdk_display_get_default();
    if (!gdkDisplay || !GDK_IS_X11_DISPLAY(gdkDisplay)) {
        return nullptr;
    }
    auto s = std::make_shared<Session>();
    s->display = XOpenDisplay(gdk_display_get_name(gdkDisplay));
    if (!s->display) {
        return nullptr;
    }
    auto fail = [&] {
        XCloseDisplay(s->display);
        return nullptr;
    };
    int event = 0;
    int error = 0;
    int major = 2;
    int minor = 2;
    if (!XQueryExtension(s->display, "XInputExtension", &s->xiOpcode, &event, &error) ||
        XIQueryVersion(s->display, &major, &minor) != Success) {
        return fail();
    }
    int fixesMajor = 0;
    int fixesMinor = 0;
    if (!XFixesQueryExtension(s->display, &event, &error) ||
        !XFixesQueryVersion(s->display, &fixesMajor, &fixesMinor) || fixesMajor < 5) {
        return fail();
    }
    ::Window root = DefaultRootWindow(s->display);
    ::Window rootReturn = 0;
    ::Window child = 0;
    int x = 0;
    int y = 0;
    int winX = 0;
    int winY = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(s->display, root, &rootReturn, &child, &x, &y, &winX, &winY, &mask) ||
        !holdPointer(s->display, root, x, y)) {
        return fail();
    }
    // Raw motion of every device, on this connection only: GDK's selection stays as it is.
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawMotion);
    XIEventMask selection{XIAllDevices, static_cast<int>(sizeof bits), bits};
    XISelectEvents(s->display, root, &selection, 1);
    XSync(s->display, False);
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_NONBLOCK | O_CLOEXEC) != 0) {
        return fail();
    }
    s->wakeRead = pipeEnds[0];
    s->wakeWrite = pipeEnds[1];
    s->heartbeat = g_get_monotonic_time();
    s->heartbeatSource = g_timeout_add_full(G_PRIORITY_HIGH, HeartbeatMs, &beat, new SessionPtr(s),
                                            [](gpointer p) { delete static_cast<SessionPtr*>(p); });
    std::thread(runSession, s).detach();
    return s;
}

}  // namespace

bool GtkBackend::beginRawPointerTracking(const Event& trigger) {
    stopSession(currentSession());
    currentSession().reset();
    bool started = false;
    gtkGuard("Holding the pointer", [&] {
        if (SessionPtr s = startSession()) {
            s->frozen = mouseLocation();
            s->windowNumber = trigger.windowNumber();
            currentSession() = s;
            started = true;
        }
    });
    return started;
}

void GtkBackend::endRawPointerTracking() {
    stopSession(currentSession());
    currentSession().reset();
}

bool GtkBackend::isTrackingRawPointer() const {
    return currentSession() != nullptr;
}

}  // namespace tk
