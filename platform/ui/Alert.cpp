/*
 * Shows an alert through the backend and turns the pressed button's index into a return code. Both
 * ways of showing it work on a copy of the spec, into which a default button is put when there is
 * none. The sheet forms answer through a callback: the delegate form wraps its message in one, and
 * returnCodeFor and finish handle the result.
 */
#include "platform/ui/Alert.h"

#include <exception>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

namespace tk {

int Alert::runModal() {
    AlertSpec shown = spec_;
    if (shown.buttons.empty()) {
        shown.buttons.push_back(localized("OK"));
    }
    int index = backend().runAlert(shown);
    if (index < 0) {
        // Dismissed without a button (its window closed): like an aborted modal run.
        return RunAbortedResponse;
    }
    // With two buttons, index 1 gives 1001, while index 2 is out of range and counts as aborted.
    if (index >= static_cast<int>(shown.buttons.size())) {
        log("Alert answered button " + std::to_string(index) + " of " +
            std::to_string(shown.buttons.size()));
        return RunAbortedResponse;
    }
    return AlertFirstButtonReturn + index;
}

namespace {
// The return code for a button index of an alert with that many buttons.
int returnCodeFor(int index, std::size_t buttons) {
    if (index < 0 || index >= static_cast<int>(buttons)) {
        return RunAbortedResponse;
    }
    return AlertFirstButtonReturn + index;
}

void finish(const std::function<void(int)>& didEnd, int code) {
    if (!didEnd) {
        return;
    }
    // An exception from the callback ends here, so it does not run into the timer or backend that
    // made the call.
    try {
        didEnd(code);
    } catch (const std::exception& e) {
        log(std::string("An alert sheet's completion failed: ") + e.what());
    } catch (...) {
        log("An alert sheet's completion failed");
    }
}
}  // namespace

void Alert::beginSheetModalForWindow(const std::shared_ptr<Window>& window,
                                     std::function<void(int returnCode)> didEnd) {
    AlertSpec shown = spec_;
    if (shown.buttons.empty()) {
        shown.buttons.push_back(localized("OK"));
    }
    std::size_t buttons = shown.buttons.size();
    if (!window) {
        // The zero-delay timer keeps didEnd from running before this method has returned. The
        // lambda owns its copy of the spec, so the Alert may change or go away meanwhile.
        Timer::scheduledTimer(
            0,
            [shown, didEnd](Timer&) {
                finish(didEnd, returnCodeFor(backend().runAlert(shown), shown.buttons.size()));
            },
            false);
        return;
    }
    backend().beginSheet(shown, *window, [didEnd = std::move(didEnd), buttons](int index) {
        finish(didEnd, returnCodeFor(index, buttons));
    });
}

void Alert::beginSheetModalForWindow(const std::shared_ptr<Window>& window, const Id& delegate,
                                     Sel didEndSelector, Value contextInfo) {
    beginSheetModalForWindow(window, [delegate, didEndSelector, contextInfo](int code) {
        // Tested when the answer arrives; a delegate that does not respond is skipped silently.
        if (delegate && didEndSelector && delegate->respondsToSelector(didEndSelector)) {
            delegate->send(didEndSelector, {Value(), Value(code), contextInfo});
        }
    });
}

}  // namespace tk
