#include "platform/ui/Control.h"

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
