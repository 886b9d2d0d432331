#include "bundle/MiraboScrollAdditions.h"

#include <cmath>

#include "bundle/MiraboActivationState.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Window.h"

tk::EventPtr miraboScrollWheelEventWithDeltaX(float deltaX, float deltaY) {
    tk::EventData d;
    d.type = tk::ApplicationDefined;
    // One point in from the window's lower left corner: a place inside the window that
    // does not depend on where the pointer is.
    const tk::Point inWindow{1.0, 1.0};
    tk::WindowPtr window = tk::Window::windowWithNumber(MiraboTargetWindowNum);
    d.location = window ? window->convertBaseToScreen(inWindow) : inWindow;
    d.modifierFlags = 0;
    d.timestamp = tk::hasBackend() ? std::floor(tk::backend().now() * 1000.0) / 1000.0 : 0.0;
    d.windowNumber = MiraboTargetWindowNum;
    d.synthetic = true;
    tk::EventPtr event = tk::Event::create(std::move(d));
    miraboSetDeltaX(*event, deltaX, deltaY);
    return event;
}

void miraboSetDeltaX(tk::Event& event, float deltaX, float deltaY) {
    event.setScrollWheelDeltas(deltaX, deltaY);
}

void miraboScroll(tk::ScrollView& scrollView, const tk::Event& event) {
    tk::ClipViewPtr clip = scrollView.contentView();
    if (!clip) {
        return;
    }
    float sx =
        static_cast<float>(event.deltaX()) * static_cast<float>(scrollView.horizontalLineScroll());
    float sy =
        static_cast<float>(event.deltaY()) * static_cast<float>(scrollView.verticalLineScroll());
    bool copies = clip->copiesOnScroll();
    tk::Point origin = scrollView.documentVisibleRect().origin;
    tk::Point target = clip->constrainScrollPoint(tk::Point{origin.x - sx, origin.y - sy});
    // Drawn anew rather than copied: the suite scrolls in fractions of lines.
    clip->setCopiesOnScroll(false);
    clip->scrollToPoint(target);
    clip->setCopiesOnScroll(copies);
    scrollView.reflectScrolledClipView(clip);
}

void installMiraboScrollAdditions() {
    static const bool installed = [] {
        tk::Event::staticClass()->addClassMethod(
            "miraboScrollWheelEventWithDeltaX:deltaY:",
            [](tk::Object&, tk::Sel, tk::Args a) -> tk::Value {
                if (a.size() < 2) {
                    return {};
                }
                return tk::Value(
                    miraboScrollWheelEventWithDeltaX(static_cast<float>(a[0].doubleValue()),
                                                     static_cast<float>(a[1].doubleValue())));
            },
            "@@:ff");
        tk::Event::staticClass()->addMethod(
            "miraboSetDeltaX:deltaY:",
            [](tk::Object& self, tk::Sel, tk::Args a) -> tk::Value {
                if (a.size() >= 2) {
                    miraboSetDeltaX(static_cast<tk::Event&>(self),
                                    static_cast<float>(a[0].doubleValue()),
                                    static_cast<float>(a[1].doubleValue()));
                }
                return {};
            },
            "v@:ff");
        tk::ScrollView::staticClass()->addMethod(
            "miraboScroll:",
            [](tk::Object& self, tk::Sel, tk::Args a) -> tk::Value {
                if (auto event = a.empty() ? nullptr : a[0].object<tk::Event>()) {
                    miraboScroll(static_cast<tk::ScrollView&>(self), *event);
                }
                return {};
            },
            "v@:@");
        return true;
    }();
    (void)installed;
}
