#include "platform/backends/gtk/GtkLauncher.h"

#include "platform/backends/gtk/GtkBackendPrivate.h"
#include "platform/backends/gtk/GtkHostWindows.h"
#include "platform/backends/gtk/GtkMenuMirror.h"
#include "platform/ui/Application.h"

namespace tk {

namespace {
// How long a host may take to show its first window with a menubar once its main loop runs.
constexpr double GiveUpSeconds = 3.0;
constexpr guint RetryMs = 200;
}  // namespace

GtkLauncher::GtkLauncher(GtkBackend& backend) : backend_(backend) {}

GtkLauncher::~GtkLauncher() {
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
        g_signal_connect_after(application_, "activate",
                               G_CALLBACK(&GtkLauncher::onApplicationSignal), this);
        if (GTK_IS_APPLICATION(application_)) {
            g_signal_connect_after(application_, "window-added",
                                   G_CALLBACK(&GtkLauncher::onWindowAdded), this);
        }
    }
    // An idle runs once the host's main loop does.
    idleSource_ = g_idle_add(&GtkLauncher::onIdle, this);
}

void GtkLauncher::poke() {
    if (launched_ || idleSource_ || !loopRunning_) {
        return;
    }
    idleSource_ = g_idle_add(&GtkLauncher::onIdle, this);
}

gboolean GtkLauncher::onIdle(gpointer self) {
    auto* launcher = static_cast<GtkLauncher*>(self);
    launcher->idleSource_ = 0;
    if (!launcher->loopRunning_) {
        launcher->loopRunning_ = true;
        launcher->giveUpAt_ = launcher->backend_.now() + GiveUpSeconds;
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
    if (launched_) {
        return;
    }
    backend_.hostWindows().scan();
    MenuPtr menu = gtkMenuMirrorMainMenu();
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
    launched_ = true;
    if (retrySource_) {
        g_source_remove(retrySource_);
        retrySource_ = 0;
    }
    if (application_) {
        g_signal_handlers_disconnect_by_data(application_, this);
    }
    App().finishLaunching();
    backend_.hostWindows().syncActivation();
}

}  // namespace tk
