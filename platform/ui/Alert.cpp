#include "platform/ui/Alert.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Application.h"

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
    if (index >= static_cast<int>(shown.buttons.size())) {
        log("Alert answered button " + std::to_string(index) + " of " +
            std::to_string(shown.buttons.size()));
        return RunAbortedResponse;
    }
    return AlertFirstButtonReturn + index;
}

}  // namespace tk
