/*
 * Holds back the application's launch until the host's main loop runs, its first frame is painted
 * and its menu is found, with a time limit on both waits. start() sets up a map hook and an idle;
 * the idle, later pokes and the retry timer all lead to attempt(), which either launches or
 * arranges another try. Source ids double as "already scheduled" flags, so each callback clears
 * its own before doing anything else. launched_ is set once and turns later attempts into no-ops.
 */
#include "platform/backends/gtk/GtkLauncher.h"

#include "platform/backends/gtk/GtkBackendPrivate.h"
#include "platform/backends/gtk/GtkHostWindows.h"
#include "platform/backends/gtk/menumirror/GtkMenuMirror.h"
#include "platform/ui/Application.h"

namespace tk {

namespace {
// How long a host may take to show its first window with a menubar once its main loop runs.
constexpr double GiveUpSeconds = 3.0;
// Both waits share this timer, so a deadline is noticed at the first try after it, up to about 200
// ms late.
constexpr guint RetryMs = 200;
// How long the launch waits for the host's first frame once its main loop runs.
constexpr double FirstFrameWaitSeconds = 0.5;
}  // namespace

GtkLauncher::GtkLauncher(GtkBackend& backend) : backend_(backend) {}

GtkLauncher::~GtkLauncher() {
    stopWatchingFrames();
    if (idleSource_) {
        g_source_remove(idleSource_);
    }
    if (retrySource_) {
        g_source_remove(retrySource_);
    }
    if (application_) {
        g_signal_handlers_disconnect_by_data(application_, this);
        g_object_remove_weak_pointer(G_OBJECT(application_),
                                     reinterpret_cast<gpointer*>(&application_));
    }
}

void GtkLauncher::start() {
    // GApplication hosts initialise GTK (and so this module) inside "startup"; their windows
    // come in "activate", "command-line" or "open", all before the main loop iterates.
    application_ = g_application_get_default();
    if (application_) {
        g_object_add_weak_pointer(G_OBJECT(application_),
                                  reinterpret_cast<gpointer*>(&application_));
        // Connected after, so the application's own handlers, which may create the windows, have
        // run before the launcher looks again.
        g_signal_connect_after(application_, "activate",
                               G_CALLBACK(&GtkLauncher::onApplicationSignal), this);
        if (GTK_IS_APPLICATION(application_)) {
            g_signal_connect_after(application_, "window-added",
                                   G_CALLBACK(&GtkLauncher::onWindowAdded), this);
        }
    }
    // The first toplevel to be mapped paints the host's first frame.
    g_type_class_unref(g_type_class_ref(GTK_TYPE_WINDOW));
    // The lookup finds "map" only once the GtkWidget class is initialised, which referencing
    // GTK_TYPE_WINDOW has just ensured.
    if (guint map = g_signal_lookup("map", GTK_TYPE_WIDGET)) {
        mapHook_ = g_signal_add_emission_hook(map, 0, &GtkLauncher::onMap, this, nullptr);
    }
    // Without the hook no frame would ever be noticed, so the launch does not wait for one.
    if (!mapHook_) {
        firstFrameDone_ = true;
    }
    // An idle runs once the host's main loop does.
    idleSource_ = g_idle_add(&GtkLauncher::onIdle, this);
}

gboolean GtkLauncher::onMap(GSignalInvocationHint*, guint count, const GValue* values,
                            gpointer self) {
    auto* launcher = static_cast<GtkLauncher*>(self);
    GObject* object = count > 0 ? G_OBJECT(g_value_get_object(&values[0])) : nullptr;
    // The hook sees "map" of all widgets; returning TRUE keeps it waiting for a toplevel that has
    // a frame clock.
    if (!GTK_IS_WINDOW(object) ||
        gtk_window_get_window_type(GTK_WINDOW(object)) != GTK_WINDOW_TOPLEVEL) {
        return TRUE;
    }
    GdkFrameClock* clock = gtk_widget_get_frame_clock(GTK_WIDGET(object));
    if (!clock) {
        return TRUE;
    }
    // Returning false removes the hook.
    launcher->mapHook_ = 0;
    launcher->frameClock_ = clock;
    // If the clock goes before it paints, the pointer becomes null and stopWatchingFrames skips
    // the disconnect; the deadline then ends the wait.
    g_object_add_weak_pointer(G_OBJECT(clock), reinterpret_cast<gpointer*>(&launcher->frameClock_));
    launcher->afterPaint_ =
        g_signal_connect(clock, "after-paint", G_CALLBACK(&GtkLauncher::onAfterPaint), launcher);
    return FALSE;
}

void GtkLauncher::onAfterPaint(GdkFrameClock*, gpointer self) {
    auto* launcher = static_cast<GtkLauncher*>(self);
    // Only the first paint matters, so the handler disconnects itself here.
    launcher->stopWatchingFrames();
    launcher->firstFrameDone_ = true;
    // Straight after the frame, the launch goes ahead: the main loop may not have gone idle
    // yet, so this can be the first idle.
    if (!launcher->launched_ && !launcher->idleSource_) {
        launcher->idleSource_ = g_idle_add(&GtkLauncher::onIdle, launcher);
    }
}

void GtkLauncher::stopWatchingFrames() {
    if (mapHook_) {
        g_signal_remove_emission_hook(g_signal_lookup("map", GTK_TYPE_WIDGET), mapHook_);
        mapHook_ = 0;
    }
    if (frameClock_) {
        g_signal_handler_disconnect(frameClock_, afterPaint_);
        g_object_remove_weak_pointer(G_OBJECT(frameClock_),
                                     reinterpret_cast<gpointer*>(&frameClock_));
        frameClock_ = nullptr;
    }
    afterPaint_ = 0;
}

bool GtkLauncher::waitingForFirstFrame() {
    if (firstFrameDone_) {
        return false;
    }
    // The deadline is set by the first idle, which comes before any attempt. With no paint and no
    // poke, tries at about 0, 200 and 400 ms wait on, and the one at about 600 ms passes the 500
    // ms limit and goes ahead.
    if (backend_.now() >= firstFrameGiveUpAt_) {
        stopWatchingFrames();
        firstFrameDone_ = true;
        return false;
    }
    if (!retrySource_) {
        retrySource_ = g_timeout_add(RetryMs, &GtkLauncher::onRetry, this);
    }
    return true;
}

void GtkLauncher::poke() {
    // Before the loop runs, the idle from start() is still due and will look anyway. A burst of
    // pokes shares one idle.
    if (launched_ || idleSource_ || !loopRunning_) {
        return;
    }
    idleSource_ = g_idle_add(&GtkLauncher::onIdle, this);
}

gboolean GtkLauncher::onIdle(gpointer self) {
    auto* launcher = static_cast<GtkLauncher*>(self);
    launcher->idleSource_ = 0;
    // The limits count from the first idle, not from start(), so a slow start-up does not use them
    // up: a loop first idle at 10.0 waits for a frame until 10.5 and for a menu until 13.0.
    if (!launcher->loopRunning_) {
        launcher->loopRunning_ = true;
        launcher->giveUpAt_ = launcher->backend_.now() + GiveUpSeconds;
        launcher->firstFrameGiveUpAt_ = launcher->backend_.now() + FirstFrameWaitSeconds;
    }
    gtkGuard("Launching", [&] { launcher->attempt(); });
    return G_SOURCE_REMOVE;
}

gboolean GtkLauncher::onRetry(gpointer self) {
    auto* launcher = static_cast<GtkLauncher*>(self);
    launcher->retrySource_ = 0;
    gtkGuard("Launching", [&] { launcher->attempt(); });
    return G_SOURCE_REMOVE;
}

void GtkLauncher::onApplicationSignal(GApplication*, gpointer self) {
    static_cast<GtkLauncher*>(self)->poke();
}

void GtkLauncher::onWindowAdded(GtkApplication*, GtkWindow*, gpointer self) {
    static_cast<GtkLauncher*>(self)->poke();
}

void GtkLauncher::attempt() {
    if (launched_ || waitingForFirstFrame()) {
        return;
    }
    backend_.hostWindows().scan();
    MenuPtr menu = gtkMenuMirrorMainMenu();
    // A menu launches at once. Without one, tries go on until the limit, and the launch then
    // leaves the main menu unset.
    if (menu || backend_.now() >= giveUpAt_) {
        if (menu) {
            App().setMainMenu(menu);
        }
        launch();
        return;
    }
    if (!retrySource_) {
        retrySource_ = g_timeout_add(RetryMs, &GtkLauncher::onRetry, this);
    }
}

void GtkLauncher::launch() {
    // Set before finishLaunching(), so that a poke arriving during it schedules nothing.
    launched_ = true;
    if (retrySource_) {
        g_source_remove(retrySource_);
        retrySource_ = 0;
    }
    if (application_) {
        g_signal_handlers_disconnect_by_data(application_, this);
    }
    App().finishLaunching();
    // activeChanged does not activate the application before the launch, so focus gained earlier
    // is applied now.
    backend_.hostWindows().syncActivation();
}

}  // namespace tk
