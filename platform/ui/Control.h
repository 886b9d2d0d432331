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
    // The value as a number: the text read as a number by default (0 when it is none), the
    // state of a button, the position of a slider. Setting it shows the number as text unless
    // the control keeps its value otherwise.
    virtual int intValue() const;
    virtual void setIntValue(int value);
    virtual double doubleValue() const;
    virtual void setDoubleValue(double value);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Does what a click does (a check box toggles first, a cell of a matrix goes through its
    // matrix) and sends the action. Answers whether the action was sent.
    virtual bool performClick();
    bool sendAction(Sel action, const Id& target);

private:
    Sel action_;
    std::weak_ptr<Object> target_;
    std::string stringValue_;
    bool enabled_ = true;
};

}  // namespace tk
