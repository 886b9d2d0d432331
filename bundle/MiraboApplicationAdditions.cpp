#include "bundle/MiraboApplicationAdditions.h"

#include "platform/foundation/Log.h"

namespace {

// After the exchange these names reach the host's own implementations.
const tk::Sel kHostSendEvent = tk::sel("miraboSendEvent:");
const tk::Sel kHostNextEvent = tk::sel("flickwellNextEventMatchingMask:untilDate:inMode:dequeue:");
const tk::Sel kHandleEvent = tk::sel("handleEvent:");

// Hands the arguments as received to the host's own "sendEvent:". Every event of the host
// passes here, so the message is sent without boxing the event again.
void passOnArgs(tk::Application& app, tk::Args args) {
    const tk::Method* method = app.getClass()->lookup(kHostSendEvent);
    if (method) {
        (*method->imp)(app, kHostSendEvent, args);
    }
}

void passOn(tk::Application& app, const tk::EventPtr& event) {
    if (event) {
        const tk::Value args[] = {tk::Value(event)};
        passOnArgs(app, args);
    }
}

// The shortcuts component's answer; without a suite controller there is no component to ask.
bool shortcutsHandle(const tk::EventPtr& event) {
    if (!MiraboShortcutsReceiver) {
        return false;
    }
    tk::Id shortcuts = MiraboShortcutsReceiver();
    return shortcuts && shortcuts->send(kHandleEvent, {tk::Value(event)}).boolValue();
}

// The first entry from the start of the table whose button and modifier mask are exactly
// these; MiraboIndex ends on it, or on the null action when none matches.
bool scanTable(std::int32_t button, std::uint32_t mask) {
    for (MiraboIndex = 0; MiraboActions[MiraboIndex]; ++MiraboIndex) {
        if (MiraboMouseButton[MiraboIndex] == button && MiraboModifiers[MiraboIndex] == mask) {
            return true;
        }
    }
    return false;
}

void runAction(tk::Application& app, tk::Sel action, const tk::EventPtr& dispatchEvent,
               const tk::EventPtr& triggerEvent) {
    // Held here: the action may replace the process's handler while it runs.
    std::shared_ptr<MiraboMouseActions> handler = MiraboMouseHandler;
    if (!handler || !handler->respondsToSelector(action)) {
        // An action that is not there must not cost the host its click.
        static bool reportedNoHandler = false;
        bool report = handler ? handler->noteMissingAction(action) : !reportedNoHandler;
        if (!handler) {
            reportedNoHandler = true;
        }
        if (report) {
            tk::log("The mouse action " + action.name() +
                    " is not available; the event goes on to the application");
        }
        passOn(app, triggerEvent);
        return;
    }
    tk::Value result =
        handler->performSelector(action, tk::Value(dispatchEvent), tk::Value(triggerEvent));
    passOn(app, result.object<tk::Event>());
}

tk::Value nextEventKeepingCopy(tk::Application& app, tk::Args args) {
    tk::Value result = app.send(kHostNextEvent, args);
    FlickwellRealEvent.reset();
    tk::EventPtr event = result.object<tk::Event>();
    if (event && miraboIsMouseEventType(event->type())) {
        FlickwellRealEvent = event->copy();
    }
    return result;
}

}  // namespace

bool miraboIsMouseEventType(int type) {
    switch (type) {
        case tk::LeftMouseDown:
        case tk::LeftMouseUp:
        case tk::RightMouseDown:
        case tk::RightMouseUp:
        case tk::MouseMoved:
        case tk::LeftMouseDragged:
        case tk::RightMouseDragged:
        case tk::MouseEntered:
        case tk::MouseExited:
        case tk::OtherMouseDown:
        case tk::OtherMouseUp:
        case tk::OtherMouseDragged:
            return true;
        default:
            return false;
    }
}

namespace {

// The further mouse button whose press fired a mouse shortcut and whose release is still to
// come; -1 when none.
int swallowedButton = -1;

// The dispatch on the message's own arguments, so that the received event is passed on as
// it came, without boxing it again.
void dispatch(tk::Application& app, tk::Args args) {
    const tk::Event* received =
        args.empty() ? nullptr : dynamic_cast<const tk::Event*>(args[0].objectValue().get());
    if (!received) {
        return;
    }
    // The dispatch event: the held copy of the dequeued event when this is that event.
    const tk::Event* d = received;
    tk::EventPtr held;
    if (FlickwellRealEvent && FlickwellRealEvent->eventNumber() == received->eventNumber() &&
        miraboIsMouseEventType(received->type())) {
        held = FlickwellRealEvent;
        d = held.get();
    }
    auto dispatchEvent = [&]() -> tk::EventPtr {
        return held ? held : std::static_pointer_cast<tk::Event>(args[0].objectValue());
    };
    auto start = [&] {
        runAction(app, MiraboActions[MiraboIndex], dispatchEvent(),
                  std::static_pointer_cast<tk::Event>(args[0].objectValue()));
    };
    switch (d->type()) {
        case tk::LeftMouseDown:
        case tk::RightMouseDown:
        case tk::OtherMouseDown:
            // A further button that fired a mouse shortcut is the user's command to the suite:
            // passed on, the middle button would also paste and back/forward navigate. Its
            // release is held back as well, so the host never sees half a click.
            if (d->type() == tk::OtherMouseDown) {
                if (shortcutsHandle(dispatchEvent())) {
                    swallowedButton = d->buttonNumber();
                    return;
                }
                if (d->buttonNumber() == swallowedButton) {
                    swallowedButton = -1;  // a release went missing; this press is new
                }
            }
            if (scanTable(d->buttonNumber(), d->modifierFlags() & MiraboActivationMask)) {
                start();
            } else {
                passOnArgs(app, args);
            }
            return;
        case tk::OtherMouseUp:
            if (swallowedButton >= 0 && d->buttonNumber() == swallowedButton) {
                swallowedButton = -1;
                return;
            }
            passOnArgs(app, args);
            return;
        case tk::KeyDown:
            if ((d->modifierFlags() & MiraboShortcutMask) != 0 &&
                shortcutsHandle(dispatchEvent())) {
                return;
            }
            passOnArgs(app, args);
            return;
        case tk::FlagsChanged:
            if (scanTable(-1, d->modifierFlags() & MiraboActivationMask)) {
                start();
            } else {
                passOnArgs(app, args);
            }
            return;
        default:
            passOnArgs(app, args);
            return;
    }
}

}  // namespace

void miraboSendEvent(tk::Application& app, const tk::EventPtr& event) {
    const tk::Value args[] = {tk::Value(event)};
    dispatch(app, args);
}

tk::EventPtr flickwellNextEventMatchingMask(tk::Application& app, std::uint32_t mask,
                                            double untilDate, const std::string& mode,
                                            bool dequeue) {
    const tk::Value args[] = {tk::Value(static_cast<std::int64_t>(mask)), tk::Value(untilDate),
                              tk::Value(mode), tk::Value(dequeue)};
    return nextEventKeepingCopy(app, args).object<tk::Event>();
}

void miraboHostSendEvent(const tk::EventPtr& event) {
    if (!event) {
        return;
    }
    static const tk::Sel plain = tk::sel("sendEvent:");
    tk::App().send(MiraboInterceptionsInstalled ? kHostSendEvent : plain, {tk::Value(event)});
}

tk::Point miraboGestureStartPoint(const tk::Application&) {
    return MiraboGestureStartPoint;
}

void installMiraboApplicationAdditions() {
    static const bool installed = [] {
        tk::Class* cls = tk::Application::staticClass();
        cls->addMethod(
            "miraboSendEvent:",
            [](tk::Object& self, tk::Sel, tk::Args a) -> tk::Value {
                dispatch(static_cast<tk::Application&>(self), a);
                return {};
            },
            "v@:@");
        cls->addMethod(
            "flickwellNextEventMatchingMask:untilDate:inMode:dequeue:",
            [](tk::Object& self, tk::Sel, tk::Args a) -> tk::Value {
                return nextEventKeepingCopy(static_cast<tk::Application&>(self), a);
            },
            "@@:I@@c");
        cls->addMethod(
            "miraboGestureStartPoint",
            [](tk::Object& self, tk::Sel, tk::Args) -> tk::Value {
                tk::Point p = miraboGestureStartPoint(static_cast<tk::Application&>(self));
                return tk::Value(tk::Array{tk::Value(p.x), tk::Value(p.y)});
            },
            "{Point=dd}@:");
        return true;
    }();
    (void)installed;
}
