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

    // Input a window hands its views: presses go to the view under the pointer, drags and
    // releases of the left button to the view that took the press, keys to the first
    // responder. What a responder does not handle goes on to the next responder; at the end
    // of the chain it is dropped.
    virtual void mouseDown(const Event& event);
    virtual void mouseDragged(const Event& event);
    virtual void mouseUp(const Event& event);
    virtual void otherMouseDown(const Event& event);
    virtual void keyDown(const Event& event);

private:
    std::weak_ptr<Responder> next_;
};

}  // namespace tk
