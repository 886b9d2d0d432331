#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Backend.h"

namespace tk {

class Window;

enum AlertStyle : int {
    WarningAlertStyle = 0,
    InformationalAlertStyle = 1,
    CriticalAlertStyle = 2
};
// Answers of runModal: the first button is 1000, the second 1001, and so on.
constexpr int AlertFirstButtonReturn = 1000;

// A modal alert panel: a message, an informative text and buttons (one "OK" when none are
// added). The backend shows it and answers which button was pressed.
class Alert {
public:
    void setMessageText(std::string text) { spec_.messageText = std::move(text); }
    void setInformativeText(std::string text) { spec_.informativeText = std::move(text); }
    void setAlertStyle(int style) { spec_.style = style; }
    void addButtonWithTitle(std::string title) { spec_.buttons.push_back(std::move(title)); }
    const AlertSpec& spec() const { return spec_; }
    int runModal();
    // Window-modal: shows the alert as a sheet attached to the window and returns at once.
    // When the user answers, `didEnd` gets the return code: AlertFirstButtonReturn + the
    // button's index, or RunAbortedResponse when the sheet went away without an answer (its
    // window closed, say). Without a window it runs as runModal() would and answers at the
    // next pass of the run loop. Example: alert.beginSheetModalForWindow(panel,
    // [](int code) { if (code == AlertFirstButtonReturn) ...; });
    void beginSheetModalForWindow(const std::shared_ptr<Window>& window,
                                  std::function<void(int returnCode)> didEnd);
    // The runtime form: the delegate (kept until the end) hears the selector, written like
    // "alertDidEnd:returnCode:contextInfo:", with (nil, return code, context info).
    void beginSheetModalForWindow(const std::shared_ptr<Window>& window, const Id& delegate,
                                  Sel didEndSelector, Value contextInfo);

private:
    AlertSpec spec_;
};

}  // namespace tk
