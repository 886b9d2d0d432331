#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/OwnThread.h"
#include "platform/runtime/Object.h"
#include "platform/ui/Event.h"
#include "platform/ui/Geometry.h"

namespace tk {

class Window;
class Menu;
class MenuItem;
class Cursor;

// What a backend does for a window: the toolkit keeps the window's state, the peer
// mirrors it on the real (or virtual) screen.
class WindowPeer {
public:
    virtual ~WindowPeer() = default;
    virtual void frameChanged() {}
    virtual void titleChanged() {}
    virtual void orderFront() {}
    virtual void orderOut() {}
    virtual void makeKey() {}
    virtual void levelChanged() {}
    virtual void ignoresMouseEventsChanged() {}
    virtual void contentChanged() {}  // views added, removed or in need of display
    virtual void alphaValueChanged() {}
    virtual void shadowChanged() {}  // switched on or off, or the shape to cast it from changed
    virtual void backgroundColorChanged() {}
    // Draws the window's views now, before answering.
    virtual void display() {}
    // Draws only the rectangle (window coordinates, y upward) of a window with retained
    // backing over what it shows; a peer that keeps no pixels draws the whole window.
    virtual void displayRect(const Rect& /*rect*/) { display(); }
};

// What a backend does for a menu or item that it mirrors from the host's real menus, or
// that the suite made and inserted into them.
class MenuPeer {
public:
    virtual ~MenuPeer() = default;
    virtual void itemInserted(int /*index*/) {}
    virtual void itemRemoved(int /*index*/) {}
    virtual void titleChanged() {}
    // Lets a menu that fills itself lazily fill itself now.
    virtual void needsUpdate() {}
    // Whether the peer takes a batch of changes at once (Menu::beginChanges): while a batch
    // is open it then hears of no single insertion or removal, only itemsReplaced() at the
    // end. A peer that answers false hears of every change as it happens.
    virtual bool takesBatches() const { return false; }
    // The end of a batch: the menu's items are now its itemArray(). `removed` holds the items
    // that left the menu during the batch, kept alive until this returns; some of them may be
    // back in this menu or in another one by now. Called at the end of every outermost batch,
    // so a peer may also leave changes of single items of the menu until then.
    virtual void itemsReplaced(const std::vector<std::shared_ptr<MenuItem>>& /*removed*/) {}
};

class MenuItemPeer {
public:
    virtual ~MenuItemPeer() = default;
    virtual void titleChanged() {}
    virtual void keyEquivalentChanged() {}
    virtual void submenuChanged() {}
    virtual void enabledChanged() {}
    virtual void imageChanged() {}
    // Performs the real item (answers false when it cannot).
    virtual bool perform() { return false; }
    // Whether the item mirrors one of the host's own: its enabled state then comes from the
    // host, and the menu's automatic enabling leaves it alone.
    virtual bool mirrorsHostItem() const { return false; }
};

struct AlertSpec {
    std::string messageText;
    std::string informativeText;
    int style = 0;                     // 0 warning, 1 informational, 2 critical
    std::vector<std::string> buttons;  // first is the default; none means one "OK"
};

// A backend: the headless one for tests, the GTK3 one for real applications. It owns the
// clock, waits for input, and hands input to the application through
// Application::deliverInput().
class Backend {
public:
    virtual ~Backend() = default;

    virtual double now() = 0;
    // Waits until input arrived or the deadline passed (DistantFuture: no deadline). Input
    // goes through Application::deliverInput(). May answer early. Answers false only when
    // no input can ever arrive (a headless script that has run out), so that a loop
    // waiting without a deadline can give up instead of hanging.
    virtual bool waitForEvents(double deadline) = 0;
    // The platform's own dispatch of an event inside the host (what the host's sendEvent:
    // does): the headless backend dispatches to the toolkit's windows and menus, the GTK one
    // hands the GdkEvent to GTK.
    virtual void dispatchToHost(const Event& event) = 0;

    // Waits until the child process has ended or the seconds have passed on this backend's
    // clock; answers whether it ended. The child is left for its owner to reap. The default
    // waits in real time (the GTK backend's clock is real time).
    virtual bool waitForChild(int pid, double seconds);
    // Runs the job away from the main thread; the block it answers runs later on the main
    // loop, between events (OwnThread.h). The default gives the job a thread of its own.
    virtual void runInBackground(BackgroundJob job);

    virtual Rect mainScreenFrame() = 0;
    virtual Point mouseLocation() = 0;
    virtual std::string processName() = 0;
    virtual void beep() = 0;
    virtual bool openURL(const std::string& url) = 0;
    // Answers the index of the chosen button (0 = first), or -1 when dismissed.
    virtual int runAlert(const AlertSpec& alert) = 0;
    // Shows the alert as a sheet of the window (window-modal: the rest of the application
    // goes on) and returns at once; `done` is called exactly once, later, with the chosen
    // button's index or -1 when the sheet went away without one. The default runs the alert
    // application-modally and answers on the next pass of the run loop.
    virtual void beginSheet(const AlertSpec& alert, Window& window, std::function<void(int)> done);
    // Shows the items of a menu from firstItem on (a pull-down leaves out its title item 0)
    // at the rectangle (screen coordinates, y upward) of a view of the window, and waits
    // until the user chose an item or dismissed the menu: answers the chosen item (of the
    // menu or one of its submenus), none when dismissed. Nothing is performed here; the
    // caller does what the choice means. The default shows nothing and answers none.
    virtual std::shared_ptr<MenuItem> popUpMenu(const std::shared_ptr<Menu>& menu, int firstItem,
                                                const Rect& screenRect, Window* window);
    virtual std::unique_ptr<WindowPeer> createWindowPeer(Window& window) = 0;
    virtual void setCursor(const std::shared_ptr<Cursor>& /*cursor*/) {}
    // Raw pointer tracking: the pointer stays frozen where it is, and every movement of the
    // mouse arrives as a MouseMoved event whose deltaX and deltaY carry the raw movement (x
    // rightward, y downward, as pointing devices count), at the frozen location. The trigger
    // is the event that starts the tracking.
    // Answers false when the pointer cannot be tracked (it then moves as usual and no deltas
    // arrive). Ending is harmless when nothing is tracked, and always unfreezes the pointer.
    virtual bool beginRawPointerTracking(const Event& /*trigger*/) { return false; }
    virtual void endRawPointerTracking() {}
    virtual bool isTrackingRawPointer() const { return false; }
    // The main menu of the host changed; a backend that mirrors it may attach peers.
    virtual void mainMenuChanged(const std::shared_ptr<Menu>& /*menu*/) {}
};

Backend& backend();
bool hasBackend();
// Installs the backend for the process (tests install a fresh headless one per test).
void setBackend(std::unique_ptr<Backend> backend);

}  // namespace tk
