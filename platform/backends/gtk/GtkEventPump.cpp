#include "platform/backends/gtk/GtkEventPump.h"

#include <algorithm>
#include <optional>
#include <string>

#include "platform/backends/gtk/GtkBackendPrivate.h"
#include "platform/backends/gtk/GtkHostWindows.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"

namespace tk {

namespace {

// However much the suite posts while handling events, one GDK event sends at most this many
// queued events, so the host's main loop always gets its turn again.
constexpr int MaxEventsPerPass = 256;
constexpr std::size_t MaxPutEvents = 64;

void setCompressionBelow(GdkWindow* window, gboolean on) {
    gdk_window_set_event_compression(window, on);
    for (GList* child = gdk_window_peek_children(window); child; child = child->next) {
        setCompressionBelow(static_cast<GdkWindow*>(child->data), on);
    }
}

}  // namespace

GtkEventPump::GtkEventPump(GtkBackend& backend)
    : backend_(backend),
      loans_(
          [](const void* event) -> void* {
              return gdk_event_copy(static_cast<const GdkEvent*>(event));
          },
          [](void* event) { gdk_event_free(static_cast<GdkEvent*>(event)); }) {
    lastPress_.dispatched = true;
}

GtkEventPump::~GtkEventPump() {
    forgetCompanions();
    if (active_) {
        active_ = false;
        installed_ = false;
        gdk_event_handler_set([](GdkEvent* event, gpointer) { gtk_main_do_event(event); }, nullptr,
                              nullptr);
    }
}

void GtkEventPump::install() {
    if (installed_) {
        return;
    }
    installed_ = true;
    active_ = true;
    // GTK installed its own handler before any module ran, so ours is in front of it; GTK's
    // is what we pass events on to.
    gdk_event_handler_set(&GtkEventPump::onEvent, this, &GtkEventPump::onReplaced);
}

void GtkEventPump::onEvent(GdkEvent* event, gpointer self) {
    auto* pump = static_cast<GtkEventPump*>(self);
    bool handled = false;
    gtkGuard("Event handler", [&] {
        pump->handle(event);
        handled = true;
    });
    if (!handled) {
        // Whatever went wrong in the suite, the host still gets its event.
        gtk_main_do_event(event);
    }
}

void GtkEventPump::onReplaced(gpointer self) {
    auto* pump = static_cast<GtkEventPump*>(self);
    if (pump->active_) {
        pump->active_ = false;
        log("Event handler replaced by another module; Mirabo input features are off");
    }
}

void GtkEventPump::handle(GdkEvent* event) {
    switch (event->type) {
        case GDK_BUTTON_PRESS:
        case GDK_BUTTON_RELEASE:
        case GDK_MOTION_NOTIFY:
        case GDK_KEY_PRESS:
        case GDK_KEY_RELEASE:
        case GDK_SCROLL:
            break;
        case GDK_2BUTTON_PRESS:
        case GDK_3BUTTON_PRESS:
            handleClickCompanion(event);
            return;
        case GDK_MAP:
        case GDK_UNMAP:
            gtk_main_do_event(event);
            backend_.hostWindows().noticeMapping(event->any.window, event->type == GDK_MAP);
            return;
        default:
            gtk_main_do_event(event);
            return;
    }
    if (event->any.send_event && !put_.empty() && takePut(event)) {
        gtk_main_do_event(event);
        return;
    }
    if (event->type == GDK_MOTION_NOTIFY && !backend_.isNested() &&
        !backend_.isTrackingRawPointer() && translator_.isMouseMoved(event->motion) &&
        App().passesStraightToHost(MouseMoved)) {
        // The pointer crossing the host with no button held: nobody in the suite wants it.
        backend_.dispatchStraightToHost(event);
        backend_.loopEnded();
        return;
    }
    std::optional<EventData> data = translator_.translate(event, backend_.screenHeight());
    if (!data) {
        gtk_main_do_event(event);
        return;
    }
    // GDK frees the event when we return: whatever toolkit event still holds it then gets
    // a copy of its own as the loan ends, also when something below throws.
    NativeEventLoan loan(loans_, event);
    data->native = loan.handle();
    if (event->type == GDK_BUTTON_PRESS) {
        forgetCompanions();
        lastPress_.native = loan.handle();
        lastPress_.loan = loan.handle()->loanNumber();
        lastPress_.dispatched = false;
    }
    App().deliverInput(std::move(*data));
    data.reset();
    if (!backend_.isNested()) {
        sendQueued();
        backend_.loopEnded();
    }
}

void GtkEventPump::sendQueued() {
    // The mode may change while events are sent; the pass keeps the one it started in. The
    // default mode, the usual one, is a constant and needs no copy.
    const std::string& current = RunLoop::current().currentMode();
    std::optional<std::string> copy;
    const std::string& mode = &current == &DefaultRunLoopMode ? current : copy.emplace(current);
    for (int i = 0; i < MaxEventsPerPass && App().runOnce(DistantPast, mode); ++i) {
    }
}

NativeEventPtr GtkEventPump::lastPressHandle() const {
    NativeEventPtr press = lastPress_.native.lock();
    if (press && press->loanNumber() == lastPress_.loan && press->get()) {
        return press;
    }
    return nullptr;
}

void GtkEventPump::dispatch(const NativeEvent& native) {
    auto* event = static_cast<GdkEvent*>(native.get());
    if (!event) {
        return;
    }
    gtk_main_do_event(event);
    NativeEventPtr press = lastPressHandle();
    if (press && press.get() == &native && !lastPress_.dispatched) {
        lastPress_.dispatched = true;
        std::vector<GdkEvent*> companions;
        companions.swap(lastPress_.companions);
        for (GdkEvent* companion : companions) {
            gtk_main_do_event(companion);
            gdk_event_free(companion);
        }
    }
}

void GtkEventPump::handleClickCompanion(GdkEvent* event) {
    if (lastPress_.dispatched) {
        gtk_main_do_event(event);
    } else if (lastPressHandle()) {
        lastPress_.companions.push_back(gdk_event_copy(event));
    }
    // Otherwise the suite kept the press for itself, and its double click goes with it.
}

void GtkEventPump::forgetCompanions() {
    for (GdkEvent* companion : lastPress_.companions) {
        gdk_event_free(companion);
    }
    lastPress_.companions.clear();
}

GtkEventPump::PutSignature GtkEventPump::signatureOf(const GdkEvent* event) {
    PutSignature s{event->type, event->any.window, gdk_event_get_time(event), 0, 0, 0};
    switch (event->type) {
        case GDK_KEY_PRESS:
        case GDK_KEY_RELEASE:
            s.detail = event->key.hardware_keycode;
            break;
        case GDK_BUTTON_PRESS:
        case GDK_BUTTON_RELEASE:
            s.detail = event->button.button;
            break;
        case GDK_SCROLL:
            s.detail = event->scroll.direction;
            s.x = event->scroll.delta_x;
            s.y = event->scroll.delta_y;
            return s;
        default:
            break;
    }
    gdk_event_get_coords(event, &s.x, &s.y);
    return s;
}

bool GtkEventPump::takePut(const GdkEvent* event) {
    PutSignature s = signatureOf(event);
    auto it = std::find_if(put_.begin(), put_.end(), [&](const PutSignature& p) {
        return p.type == s.type && p.window == s.window && p.time == s.time &&
               p.detail == s.detail && p.x == s.x && p.y == s.y;
    });
    if (it == put_.end()) {
        return false;
    }
    put_.erase(it);
    return true;
}

void GtkEventPump::put(GdkEvent* event) {
    if (!event) {
        return;
    }
    event->any.send_event = TRUE;
    put_.push_back(signatureOf(event));
    if (put_.size() > MaxPutEvents) {
        put_.pop_front();
    }
    gdk_event_put(event);
}

void GtkEventPump::setMotionCompression(bool on) {
    if (compressionOff_ == !on) {
        return;
    }
    compressionOff_ = !on;
    for (GtkWindow* window : backend_.knownWindows()) {
        if (GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window))) {
            setCompressionBelow(gdk, on ? TRUE : FALSE);
        }
    }
}

}  // namespace tk
