#pragma once

#include <gtk/gtk.h>

namespace tk {

class GtkBackend;

// Decides when the host has finished launching. That is once its main loop runs and its
// first window with a menubar is there, whose menus become the application's main menu; a
// host that shows no such window within the first seconds finishes launching without one.
// GApplication hosts often make their windows in "activate" or later, so their window
// signals and every newly mapped toplevel ask again.
//
// Nothing of this needs to happen before the host's first frame, so the launch waits for it:
// once the first toplevel window is mapped, the end of its frame clock's next paint lets the
// launch go ahead (from an idle). A host that paints no window within FirstFrameWaitSeconds
// of its main loop starting is not waited for any longer.
class GtkLauncher {
public:
    explicit GtkLauncher(GtkBackend& backend);
    ~GtkLauncher();
    GtkLauncher(const GtkLauncher&) = delete;
    GtkLauncher& operator=(const GtkLauncher&) = delete;

    // Called at installation, before the host's main loop runs.
    void start();
    // Something changed (a window appeared): look again soon.
    void poke();
    bool isLaunched() const { return launched_; }

private:
    void attempt();
    void launch();
    bool waitingForFirstFrame();
    void stopWatchingFrames();
    static gboolean onMap(GSignalInvocationHint* hint, guint count, const GValue* values,
                          gpointer self);
    static void onAfterPaint(GdkFrameClock* clock, gpointer self);
    static gboolean onIdle(gpointer self);
    static gboolean onRetry(gpointer self);
    static void onApplicationSignal(GApplication* application, gpointer self);
    static void onWindowAdded(GtkApplication* application, GtkWindow* window, gpointer self);

    GtkBackend& backend_;
    GApplication* application_ = nullptr;
    double giveUpAt_ = 0;
    double firstFrameGiveUpAt_ = 0;
    gulong mapHook_ = 0;
    GdkFrameClock* frameClock_ = nullptr;  // weak: the first toplevel's, until it paints
    gulong afterPaint_ = 0;
    bool firstFrameDone_ = false;
    guint idleSource_ = 0;
    guint retrySource_ = 0;
    bool loopRunning_ = false;
    bool launched_ = false;
};

}  // namespace tk
