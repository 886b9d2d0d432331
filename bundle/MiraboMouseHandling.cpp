#include "bundle/MiraboMouseHandling.h"

#include "bundle/MiraboApplicationAdditions.h"
#include "bundle/MiraboMenuAdditions.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Menu.h"
#include "util/ZU_MX.h"

std::shared_ptr<MiraboMouseHandling> MiraboMouseHandler;
tk::Point MiraboGestureStartPoint;

namespace {
bool gActivated = false;
}  // namespace

TK_DEFINE_CLASS(MiraboMouseHandling, "MiraboMouseHandling", tk::Object, {
    cls->addMethod(
        "activate",
        [](tk::Object& self, tk::Sel, tk::Args) -> tk::Value {
            static_cast<MiraboMouseHandling&>(self).activate();
            return {};
        },
        "v@:");
    cls->addMethod(
        "applicationWillResignActive:",
        [](tk::Object& self, tk::Sel, tk::Args a) -> tk::Value {
            static_cast<MiraboMouseHandling&>(self).applicationWillResignActive(
                a.empty() ? tk::Value() : a[0]);
            return {};
        },
        "v@:@");
})

bool MiraboMouseHandling::isActivated() {
    return gActivated;
}

void MiraboMouseHandling::activate() {
    MiraboMouseHandler = selfAs<MiraboMouseHandling>();
    feedbackWindow_.reset();
    miraboGesturesCursor_.reset();
    if (!gActivated) {
        gActivated = true;
        installMiraboApplicationAdditions();
        installMiraboMenuAdditions();
        tk::Class* application = tk::Application::staticClass();
        ZU_MX::XIM2(application, tk::sel("sendEvent:"), tk::sel("miraboSendEvent:"));
        ZU_MX::XIM2(application, tk::sel("nextEventMatchingMask:untilDate:inMode:dequeue:"),
                    tk::sel("flickwellNextEventMatchingMask:untilDate:inMode:dequeue:"));
        ZU_MX::XIM2(tk::Menu::staticClass(), tk::sel("performActionForItemAtIndex:"),
                    tk::sel("miraboPerformActionForItemAtIndex:"));
    }
    tk::NotificationCenter& center = tk::NotificationCenter::defaultCenter();
    // A handler activated twice still hears each notification once.
    center.removeObserver(*this, tk::ApplicationWillResignActiveNotification);
    center.addObserver(*this, tk::sel("applicationWillResignActive:"),
                       tk::ApplicationWillResignActiveNotification, nullptr);
}

void MiraboMouseHandling::applicationWillResignActive(const tk::Value&) {}
