#include "bundle/MiraboWindowAdditions.h"

#include "bundle/MiraboApplicationAdditions.h"
#include "bundle/MiraboGestureFeedbackWindow.h"
#include "platform/ui/Application.h"

bool miraboMouseInRect(tk::Point p, const tk::Rect& r) {
    return p.x >= r.minX() && p.x < r.maxX() && p.y > r.minY() && p.y <= r.maxY();
}

std::shared_ptr<tk::Window> miraboCheckForHit(tk::Window& window) {
    if (dynamic_cast<MiraboGestureFeedbackWindow*>(&window) ||
        window.isKindOfClass(MiraboGestureFeedbackWindow::staticClass())) {
        return nullptr;
    }
    const tk::Point start = miraboGestureStartPoint(tk::App());
    if (miraboMouseInRect(start, window.frame())) {
        return std::static_pointer_cast<tk::Window>(window.shared_from_this());
    }
    for (const auto& drawer : window.drawers()) {
        // A drawer shows its content in a window of its own.
        tk::ViewPtr content = drawer->contentView();
        std::shared_ptr<tk::Window> shownIn = content ? content->window() : nullptr;
        if (!shownIn) {
            shownIn = drawer;
        }
        if (miraboMouseInRect(start, shownIn->frame())) {
            return shownIn;
        }
    }
    return nullptr;
}

void installMiraboWindowAdditions() {
    static const bool installed = [] {
        tk::Window::staticClass()->addMethod(
            "miraboCheckForHit",
            [](tk::Object& self, tk::Sel, tk::Args) -> tk::Value {
                return tk::Value(miraboCheckForHit(static_cast<tk::Window&>(self)));
            },
            "@@:");
        return true;
    }();
    (void)installed;
}
