#include "platform/ui/Control.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/ui/Application.h"

namespace tk {

// "performClick:" lets a menu item or another control press this one through target and
// action.
TK_DEFINE_CLASS(Control, "Control", View, {
    cls->addMethod(
        "performClick:",
        [](Object& self, Sel, Args) -> Value {
            return Value(static_cast<Control&>(self).performClick());
        },
        "c@:@");
})

void Control::setStringValue(std::string value) {
    if (value == stringValue_) {
        return;
    }
    stringValue_ = std::move(value);
    setNeedsDisplay(true);
}

int Control::intValue() const {
    // Leading blanks and a sign, then digits; whatever follows is ignored, as a number
    // formatter would read "12 px".
    const std::string& text = stringValue();
    const char* p = text.c_str();
    char* end = nullptr;
    long v = std::strtol(p, &end, 10);
    if (end == p) {
        return 0;
    }
    return static_cast<int>(std::clamp<long>(v, INT_MIN, INT_MAX));
}

void Control::setIntValue(int value) {
    setStringValue(std::to_string(value));
}

double Control::doubleValue() const {
    const std::string& text = stringValue();
    const char* p = text.c_str();
    char* end = nullptr;
    double v = std::strtod(p, &end);
    return end == p || !std::isfinite(v) ? 0.0 : v;
}

void Control::setDoubleValue(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    setStringValue(text);
}

void Control::setEnabled(bool enabled) {
    if (enabled == enabled_) {
        return;
    }
    enabled_ = enabled;
    setNeedsDisplay(true);
}

bool Control::performClick() {
    if (!enabled_) {
        return false;
    }
    return sendAction(action_, target());
}

bool Control::sendAction(Sel action, const Id& target) {
    if (!action) {
        return false;
    }
    // The application decides where an action without a (willing) target goes, so that
    // controls and menu items share one responder chain.
    Id keep = weak_from_this().lock();
    return App().sendAction(action, target, keep);
}

}  // namespace tk
