#include "bundle/MiraboGestureFeedbackWindow.h"

#include "platform/foundation/RunLoop.h"

TK_DEFINE_CLASS(MiraboGestureFeedbackWindow, "MiraboGestureFeedbackWindow", tk::Window, {
    cls->addMethod("goAway:", [](tk::Object& self, tk::Sel, tk::Args a) -> tk::Value {
        static_cast<MiraboGestureFeedbackWindow&>(self).goAway(a.empty() ? tk::Id()
                                                                         : a[0].objectValue());
        return {};
    });
    cls->addMethod("dimWindow:", [](tk::Object& self, tk::Sel, tk::Args a) -> tk::Value {
        static_cast<MiraboGestureFeedbackWindow&>(self).dimWindow(a.empty() ? tk::Id()
                                                                            : a[0].objectValue());
        return {};
    });
})

namespace {

const tk::Rect kHiddenFrame = tk::makeRect(-20.0, -20.0, 1.0, 1.0);

// Screen points are kept as the platform's 32-bit floats, so that "the same point" means
// the same thing however the coordinates were computed.
tk::Point asFloats(tk::Point p) {
    return tk::Point{static_cast<float>(p.x), static_cast<float>(p.y)};
}

}  // namespace

MiraboGestureFeedbackWindow::MiraboGestureFeedbackWindow(tk::Rect contentRect, unsigned)
    : tk::Window(contentRect, tk::BorderlessWindowMask) {
    setBackgroundColor(tk::Color::clearColor());
    setLevel(tk::StatusWindowLevel);
    setAlphaValue(1.0);
    setOpaque(false);
    setHasShadow(true);
    // Each new point draws only its own segment over what is already drawn.
    setRetainsBacking(true);
    // The drawing is decoration: it never takes the keyboard, and clicks go to the windows
    // beneath it.
    setCanBecomeKeyWindow(false);
    setIgnoresMouseEvents(true);
}

std::shared_ptr<MiraboGestureFeedbackWindow> MiraboGestureFeedbackWindow::create() {
    auto w = tk::make<MiraboGestureFeedbackWindow>(kHiddenFrame, tk::BorderlessWindowMask);
    w->attach();
    w->setContentView(tk::make<MiraboGestureFeedbackView>());
    return w;
}

std::shared_ptr<MiraboGestureFeedbackView> MiraboGestureFeedbackWindow::feedbackView() const {
    return std::dynamic_pointer_cast<MiraboGestureFeedbackView>(contentView());
}

void MiraboGestureFeedbackWindow::stopFading() {
    if (timerA_) {
        timerA_->invalidate();
        timerA_.reset();
    }
    if (timerB_) {
        timerB_->invalidate();
        timerB_.reset();
    }
}

void MiraboGestureFeedbackWindow::startAtPoint(tk::Point screenPoint) {
    tk::Point p = asFloats(screenPoint);
    stopFading();  // a fade still running is cut short
    myAlpha_ = 1.0f;
    setAlphaValue(1.0);
    if (auto view = feedbackView()) {
        view->startAtPoint(p);
    }
    resizeToPath();
    orderFront();
    lastPoint_ = p;
}

void MiraboGestureFeedbackWindow::addPoint(tk::Point screenPoint) {
    tk::Point p = asFloats(screenPoint);
    if (p == lastPoint_) {
        return;
    }
    lastPoint_ = p;
    setAlphaValue(1.0);
    auto view = feedbackView();
    if (!view) {
        return;
    }
    view->addPoint(p);
    // The earlier segments stay as drawn (the kept pixels follow the frame as it grows), so
    // the cost of a point does not grow with the gesture.
    setFrame(view->drawBounds());
    view->displayRect(view->newestSegmentRect());
}

void MiraboGestureFeedbackWindow::resizeToPath() {
    if (auto view = feedbackView()) {
        setFrame(view->drawBounds());
        display();
    }
}

void MiraboGestureFeedbackWindow::goAway(const tk::Id&) {
    myAlpha_ = 1.0f;
    // A second goAway() without a start in between restarts the fade instead of leaving
    // the earlier timers running unowned.
    stopFading();
    // One timer per mode, so the fade goes on when the fired action runs a modal panel.
    timerA_ =
        tk::Timer::timerWithTimeInterval(FadeInterval, self(), tk::sel("dimWindow:"), {}, true);
    timerB_ =
        tk::Timer::timerWithTimeInterval(FadeInterval, self(), tk::sel("dimWindow:"), {}, true);
    tk::RunLoop::current().addTimer(timerA_, tk::DefaultRunLoopMode);
    tk::RunLoop::current().addTimer(timerB_, tk::ModalPanelRunLoopMode);
}

void MiraboGestureFeedbackWindow::dimWindow(const tk::Id&) {
    myAlpha_ = static_cast<float>(static_cast<double>(myAlpha_) - 0.1);
    if (myAlpha_ > 0.0f) {
        setAlphaValue(myAlpha_);
        return;
    }
    orderOut();
    stopFading();
    if (auto view = feedbackView()) {
        view->reset();
    }
    setFrame(kHiddenFrame);
}
