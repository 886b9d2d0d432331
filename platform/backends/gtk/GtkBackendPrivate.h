#pragma once

// The GTK3 backend's own declarations, shared by its source files. Only code inside
// platform/backends/gtk/ includes this header: it pulls in GTK.

#include <gtk/gtk.h>

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Log.h"
#include "platform/ui/Backend.h"

namespace tk {

class GtkEventPump;
class GtkHostWindows;
class GtkLauncher;
class GtkWindowPeer;

// Runs a piece of toolkit work from a GTK callback. Nothing may escape into GTK's C code: an
// exception would end the host, so it is logged and dropped here.
template <class F>
void gtkGuard(const char* where, F&& work) {
    try {
        work();
    } catch (const std::exception& e) {
        log(std::string(where) + ": " + e.what());
    } catch (...) {
        log(std::string(where) + ": unknown exception");
    }
}

// Marks on GtkWindows: the number of the toolkit window that stands for it (host windows and
// the suite's own), and whether the suite made it (so it never gets a host proxy).
GQuark gtkWindowNumberQuark();
GQuark gtkSuiteWindowQuark();
// The toolkit window number of the toplevel that holds a GdkWindow; 0 if none.
int gtkWindowNumberOf(GdkWindow* window);

// Scrolls what is under the pointer by a scroll-wheel event the suite made: the
// GtkScrolledWindow there by the event's lines (GtkScrolling.cpp).
void gtkScrollUnderPointer(const Event& event);

// Inserts text the suite sent as a key event into the focused GtkTextView or GtkEditable of
// the key window, as one edit (GtkTextInsertion.cpp). Answers false, changing nothing, when
// the focus takes no text.
bool gtkInsertTextAtFocus(const std::string& text);

// Scripts' notifications and trash go through GIO from now on (GtkDesktopServices.cpp).
void installGioDesktopServices();

// A GtkMessageDialog for the alert, transient for the parent (may be null), not shown yet:
// its buttons answer their index as the response, the first being the default. Both the
// application-modal alert and the sheet are built here.
GtkWidget* newGtkAlertDialog(const AlertSpec& alert, GtkWindow* parent, GtkDialogFlags flags);
// Shows an alert as a GtkMessageDialog over the parent (may be null) and waits for an answer:
// the index of the chosen button, or -1 when the dialog was closed without one.
int runGtkAlert(const AlertSpec& alert, GtkWindow* parent);

// The backend for GTK3 hosts. It owns the parts that meet GTK: the event pump in front of
// GTK's own dispatch, the proxies of the host's windows, the launch sequence and the peers of
// the suite's windows. The clock is GLib's monotonic clock; waiting is one iteration of the
// host's main context, so the host keeps drawing and its timers keep firing while the suite
// runs a loop of its own.
class GtkBackend final : public Backend {
public:
    GtkBackend();
    ~GtkBackend() override;
    // The installed GTK backend, or null.
    static GtkBackend* current();

    // Puts the backend between GDK and GTK and starts waiting for the host to launch.
    // Answers false (and changes nothing) when GTK has no display.
    bool install();

    double now() override;
    bool waitForEvents(double deadline) override;
    void dispatchToHost(const Event& event) override;
    Rect mainScreenFrame() override;
    Point mouseLocation() override;
    std::string processName() override;
    void beep() override;
    bool openURL(const std::string& url) override;
    int runAlert(const AlertSpec& alert) override;
    // A GtkMessageDialog transient for the window, modal to it, answered later (GtkSheets.cpp).
    void beginSheet(const AlertSpec& alert, Window& window, std::function<void(int)> done) override;
    // A GtkMenu popped up at the rectangle, waited for in a nested loop (GtkPopUpMenus.cpp).
    std::shared_ptr<MenuItem> popUpMenu(const std::shared_ptr<Menu>& menu, int firstItem,
                                        const Rect& screenRect, Window* window) override;
    std::unique_ptr<WindowPeer> createWindowPeer(Window& window) override;
    // Shows the cursor over the host's windows and the suite's (GtkCursor.cpp).
    void setCursor(const std::shared_ptr<Cursor>& cursor) override;
    // Raw pointer tracking through XInput 2 (GtkRawPointer.cpp).
    bool beginRawPointerTracking(const Event& trigger) override;
    void endRawPointerTracking() override;
    bool isTrackingRawPointer() const override;

    // --- shared with the backend's parts ---
    // Screen coordinates: GDK's root coordinates run downward from the top of the whole
    // screen, the toolkit's upward from its bottom.
    double screenHeight() const { return screenHeight_; }
    Point toolkitPoint(double xRoot, double yRoot) const { return {xRoot, screenHeight_ - yRoot}; }
    // Whether a loop of the suite waits in waitForEvents (input then stays queued for it).
    bool isNested() const { return nested_ > 0; }
    // Hands a GDK event to GTK as the host's own dispatch of a toolkit event does, for input
    // that passes straight to the host (Application::passesStraightToHost).
    void dispatchStraightToHost(GdkEvent* event);
    // Called where our callbacks end: if a loop of the suite ran and has ended, puts things
    // back (motion compression, timers, modality) and sends the input it left queued.
    void loopEnded();
    GtkEventPump& pump() { return *pump_; }
    GtkHostWindows& hostWindows() { return *hostWindows_; }
    GtkLauncher& launcher() { return *launcher_; }
    // The suite's window peers register themselves while they live.
    void peerCreated(GtkWindowPeer* peer);
    void peerDestroyed(GtkWindowPeer* peer);
    // Every GtkWindow the suite or the host shows, for switching motion compression.
    std::vector<GtkWindow*> knownWindows() const;
    // Re-arms the wake-up of the toolkit's timers on the GLib main loop.
    void rearmTimers();

private:
    static gboolean onTimer(gpointer self);
    // Work handed to the main thread by another thread (MainThreadQueue): the waker, called
    // on that thread, adds an idle source; the source runs the work unless a loop of the
    // suite waits, in which case loopEnded() runs it once the loop is over.
    static void wakeForHandoff();
    static gboolean onHandoff(gpointer unused);
    void performHandoffs();
    static gboolean onLoopWatch(gpointer self);
    static void onScreenSizeChanged(GdkScreen* screen, gpointer self);
    void updateScreenHeight();

    std::unique_ptr<GtkEventPump> pump_;
    std::unique_ptr<GtkHostWindows> hostWindows_;
    std::unique_ptr<GtkLauncher> launcher_;
    std::vector<GtkWindowPeer*> peers_;
    double screenHeight_ = 0;
    int nested_ = 0;
    int dispatching_ = 0;  // GTK is handling an event the toolkit sent it
    guint timerSource_ = 0;
    double timerDate_ = 0;
    guint loopWatch_ = 0;
    bool waited_ = false;  // a loop of the suite waited since it was last seen to end
    bool endingLoop_ = false;
    bool installed_ = false;
};

}  // namespace tk
