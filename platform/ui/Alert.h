#pragma once

#include <string>
#include <vector>

#include "platform/ui/Backend.h"

namespace tk {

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

private:
    AlertSpec spec_;
};

}  // namespace tk
