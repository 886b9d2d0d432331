#include "bundle/MiraboAnimatedIcon.h"

#include "bundle/MiraboImageFactory.h"
#include "bundle/MiraboWebSites.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/Workspace.h"

TK_DEFINE_CLASS(MiraboAnimatedIcon, "MiraboAnimatedIcon", tk::Button, {
    cls->addMethod("awakeFromNib", [](tk::Object& self, tk::Sel, tk::Args) -> tk::Value {
        static_cast<MiraboAnimatedIcon&>(self).awakeFromNib();
        return {};
    });
    cls->addMethod("animationTick:", [](tk::Object& self, tk::Sel, tk::Args a) -> tk::Value {
        if (auto timer = a.empty() ? nullptr : a[0].object<tk::Timer>()) {
            static_cast<MiraboAnimatedIcon&>(self).animationTick(*timer);
        }
        return {};
    });
    cls->addMethod("gotoHomepage:", [](tk::Object& self, tk::Sel, tk::Args a) -> tk::Value {
        static_cast<MiraboAnimatedIcon&>(self).gotoHomepage(a.empty() ? tk::Value() : a[0]);
        return {};
    });
    tk::registerInterfaceClass("MiraboAnimatedIcon",
                               [] { return tk::Id(tk::make<MiraboAnimatedIcon>()); });
})

MiraboAnimatedIcon::MiraboAnimatedIcon() = default;

double MiraboAnimatedIcon::stepFor(double h) {
    if (h >= 8.0 && h <= 11.0) {
        return 0.2;
    }
    if (h >= 6.0 && h <= 14.0) {
        return 0.5;
    }
    if (h >= 30.0 && h < 35.0) {
        return 0.2;
    }
    if (h >= 35.0 && h < 38.0) {
        return 0.5;
    }
    if (h >= 45.0 && h < 50.0) {
        return 0.5;
    }
    return 1.0;
}

void MiraboAnimatedIcon::awakeFromNib() {
    animationHue_ = 0.0;
    animationTimer_.reset();
    setImage(MiraboImageFactory::iconWithHue(0.0));
    setAction(tk::sel("gotoHomepage:"));
    setTarget(self());
}

void MiraboAnimatedIcon::drawRect(const tk::Rect& dirty) {
    tk::Button::drawRect(dirty);
    if (!animationTimer_) {
        startAnimation();
    }
}

void MiraboAnimatedIcon::startAnimation() {
    if (animationTimer_) {
        return;
    }
    // The timer keeps the button alive while it runs; it runs in the modal-panel mode too,
    // so the icon keeps cycling while a modal panel or alert is up.
    animationTimer_ =
        tk::Timer::timerWithTimeInterval(TickInterval, self(), tk::sel("animationTick:"), {}, true);
    tk::RunLoop::current().addTimer(animationTimer_, tk::DefaultRunLoopMode);
    tk::RunLoop::current().addTimer(animationTimer_, tk::ModalPanelRunLoopMode);
}

void MiraboAnimatedIcon::animationTick(tk::Timer&) {
    animationHue_ += stepFor(animationHue_);
    if (animationHue_ >= 60.0) {
        animationHue_ = 0.0;
    }
    setImage(MiraboImageFactory::iconWithHue(animationHue_));
}

void MiraboAnimatedIcon::removeFromSuperviewWithoutNeedingDisplay() {
    if (animationTimer_) {
        animationTimer_->invalidate();
        animationTimer_.reset();
    }
    tk::Button::removeFromSuperviewWithoutNeedingDisplay();
}

void MiraboAnimatedIcon::gotoHomepage(const tk::Value&) {
    tk::Workspace::sharedWorkspace().openURL(miraboSiteURL() + "/");
}
