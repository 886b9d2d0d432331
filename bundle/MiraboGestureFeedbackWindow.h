#pragma once

#include <memory>

#include "bundle/MiraboGestureFeedbackView.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/Window.h"

// The window that shows the path of a gesture while it is made, above every window of the
// host. It is borderless and transparent, and always just as large as the path plus a small
// margin, so it moves and grows with the path and never covers more of the screen than the
// drawing. When the gesture ends, goAway() fades it out in a tenth of a second; a new start
// during the fade cuts the fade short.
//
// States: hidden (off screen, 1 x 1, no timers), drawing (in front, fully opaque, following
// the path), fading (two timers, opacity falling), then hidden again. Gesture tracking makes
// one at the first gesture drawn and keeps it for the life of the host.
class MiraboGestureFeedbackWindow : public tk::Window {
    TK_OBJECT(MiraboGestureFeedbackWindow)
public:
    static constexpr double FadeInterval = 0.01;

    // A borderless window with the rectangle, whatever the style asks for.
    MiraboGestureFeedbackWindow(tk::Rect contentRect, unsigned styleMask);
    // A hidden window off screen, ready for the first drawing.
    static std::shared_ptr<MiraboGestureFeedbackWindow> create();

    void startAtPoint(tk::Point screenPoint);
    void addPoint(tk::Point screenPoint);
    void resizeToPath();
    void goAway(const tk::Id& sender);
    void dimWindow(const tk::Id& timer);

    float myAlpha() const { return myAlpha_; }
    tk::Point lastPoint() const { return lastPoint_; }
    const tk::TimerPtr& timerA() const { return timerA_; }
    const tk::TimerPtr& timerB() const { return timerB_; }
    std::shared_ptr<MiraboGestureFeedbackView> feedbackView() const;

private:
    void stopFading();

    float myAlpha_ = 1.0f;
    tk::TimerPtr timerA_;  // in the default run-loop mode
    tk::TimerPtr timerB_;  // in the modal-panel run-loop mode
    tk::Point lastPoint_;  // kept at 32-bit float precision
};
