#pragma once

#include "platform/runtime/Object.h"

namespace tk {

class Event;

// An object in the responder chain: actions without a target travel up the chain until
// an object answers them.
class Responder : public Object {
    TK_OBJECT(Responder)
public:
    virtual std::shared_ptr<Responder> nextResponder() const { return next_.lock(); }
    void setNextResponder(const std::shared_ptr<Responder>& next) { next_ = next; }
    // Sends the action to the first object in the chain from here that implements it.
    bool tryToPerform(Sel action, const Value& argument);
    // Whether the object takes the keyboard focus when asked to (views that edit or select).
    virtual bool acceptsFirstResponder() const { return false; }

private:
    std::weak_ptr<Responder> next_;
};

}  // namespace tk
