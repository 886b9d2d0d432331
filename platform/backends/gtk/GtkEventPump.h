#pragma once

#include <gtk/gtk.h>

#include <deque>
#include <memory>
#include <vector>

#include "platform/backends/gtk/GtkEventTranslator.h"
#include "platform/ui/NativeEvent.h"

namespace tk {

class GtkBackend;

// Stands in front of GTK's own event dispatch (gdk_event_handler_set). Input events become
// toolkit events and go through the application's queue, so every one passes the runtime's
// "nextEventMatchingMask:…" and "sendEvent:" before GTK sees it (or not, if the suite keeps
// it); when a loop of the suite waits, they stay queued for that loop. Every other event goes
// to GTK at once: the common path costs a switch. The toolkit event borrows GDK's event for
// as long as our handler runs and keeps a copy only if it outlives the handler (queued for a
// loop of the suite, kept for a replay): see NativeEvent.h.
class GtkEventPump {
public:
    explicit GtkEventPump(GtkBackend& backend);
    ~GtkEventPump();
    GtkEventPump(const GtkEventPump&) = delete;
    GtkEventPump& operator=(const GtkEventPump&) = delete;

    void install();
    // Whether our handler is still the one GDK calls.
    bool isActive() const { return active_; }

    // Hands the GDK event behind a toolkit event to GTK, then the follow-up events GDK made
    // for it (the double and triple click events of a press) that waited for it. Nothing
    // when the handle let its event go.
    void dispatch(const NativeEvent& native);
    // Queues an event the suite made in GDK's queue; it passes our handler straight to GTK.
    void put(GdkEvent* event);
    // Sends the queued input events (after a loop of the suite ended).
    void sendQueued();
    // Motion compression off while a loop of the suite wants every motion, on otherwise.
    void setMotionCompression(bool on);

private:
    static void onEvent(GdkEvent* event, gpointer self);
    static void onReplaced(gpointer self);
    void handle(GdkEvent* event);
    void handleClickCompanion(GdkEvent* event);
    bool takePut(const GdkEvent* event);

    // The last press and what GDK sent after it: GTK must see them in order, so a double
    // click event waits for its press while the suite holds that press.
    struct LastPress {
        std::weak_ptr<NativeEvent> native;
        unsigned long loan = 0;  // the handle is reused for later events
        bool dispatched = false;
        std::vector<GdkEvent*> companions;
    };
    void forgetCompanions();
    // The press's handle while it still holds the press's GDK event.
    NativeEventPtr lastPressHandle() const;

    // What identifies an event the suite put: GDK copies it on the way.
    struct PutSignature {
        GdkEventType type;
        GdkWindow* window;
        guint32 time;
        guint detail;
        double x;
        double y;
    };
    static PutSignature signatureOf(const GdkEvent* event);

    GtkBackend& backend_;
    GtkEventTranslator translator_;
    NativeEventLoan::Pool loans_;
    LastPress lastPress_;
    std::deque<PutSignature> put_;
    bool installed_ = false;
    bool active_ = false;
    bool compressionOff_ = false;
    int sending_ = 0;
};

}  // namespace tk
