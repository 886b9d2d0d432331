#pragma once

#include <string>

#include "platform/ui/View.h"

namespace tk {

// A view that sends its action to its target (or up the responder chain) when used.
class Control : public View {
    TK_OBJECT(Control)
public:
    using View::View;

    Sel action() const { return action_; }
    void setAction(Sel action) { action_ = action; }
    Id target() const { return target_.lock(); }
    void setTarget(const Id& target) { target_ = target; }
    virtual const std::string& stringValue() const { return stringValue_; }
    virtual void setStringValue(std::string value);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Sends the action as a click or a return key would.
    bool performClick();
    bool sendAction(Sel action, const Id& target);

private:
    Sel action_;
    std::weak_ptr<Object> target_;
    std::string stringValue_;
    bool enabled_ = true;
};

}  // namespace tk
