#include "platform/ui/Responder.h"

#include <unordered_set>

namespace tk {

TK_DEFINE_CLASS(Responder, "Responder", Object)

bool Responder::tryToPerform(Sel action, const Value& argument) {
    if (!action) {
        return false;
    }
    // The chain is made of weak links that any object may rewire, so a careless setup can
    // form a loop; remembering who was asked keeps such a chain from spinning for ever.
    std::unordered_set<const Responder*> asked;
    std::shared_ptr<Responder> keep = std::dynamic_pointer_cast<Responder>(weak_from_this().lock());
    Responder* r = this;
    while (r && asked.insert(r).second) {
        if (r->respondsToSelector(action)) {
            r->send(action, {argument});
            return true;
        }
        keep = r->nextResponder();
        r = keep.get();
    }
    return false;
}

namespace {
// Input passed up a chain that someone rewired into a loop stops after this many steps.
constexpr int kMaxChainSteps = 64;
thread_local int chainSteps = 0;

template <class F>
void passOn(const Responder& r, F&& f) {
    auto next = r.nextResponder();
    if (!next || chainSteps >= kMaxChainSteps) {
        return;
    }
    ++chainSteps;
    f(*next);
    --chainSteps;
}
}  // namespace

void Responder::mouseDown(const Event& e) {
    passOn(*this, [&](Responder& n) { n.mouseDown(e); });
}
void Responder::mouseDragged(const Event& e) {
    passOn(*this, [&](Responder& n) { n.mouseDragged(e); });
}
void Responder::mouseUp(const Event& e) {
    passOn(*this, [&](Responder& n) { n.mouseUp(e); });
}
void Responder::otherMouseDown(const Event& e) {
    passOn(*this, [&](Responder& n) { n.otherMouseDown(e); });
}
void Responder::keyDown(const Event& e) {
    passOn(*this, [&](Responder& n) { n.keyDown(e); });
}

}  // namespace tk
