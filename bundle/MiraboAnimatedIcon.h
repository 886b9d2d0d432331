#pragma once

#include <memory>

#include "platform/foundation/Timer.h"
#include "platform/ui/Button.h"

// A button that shows the product icon and slowly cycles its hue around the colour circle,
// lingering on some hues; a click opens the product's web site. The animation starts the
// first time the button is drawn and stops only when the button is removed with
// removeFromSuperviewWithoutNeedingDisplay(); a stopped button resumes from its hue when it
// is drawn again. Interface files make it (runtime class "MiraboAnimatedIcon").
class MiraboAnimatedIcon : public tk::Button {
    TK_OBJECT(MiraboAnimatedIcon)
public:
    static constexpr double TickInterval = 0.1;

    MiraboAnimatedIcon();
    // Makes the button ready: hue 0, the icon in that hue, the web site as its action.
    void awakeFromNib();
    void drawRect(const tk::Rect& dirty) override;
    void startAnimation();
    void animationTick(tk::Timer& timer);
    void removeFromSuperviewWithoutNeedingDisplay() override;
    void gotoHomepage(const tk::Value& sender);

    // The hue step for a hue: ranges tried in order, the first that holds wins.
    static double stepFor(double hue);
    double animationHue() const { return animationHue_; }
    void setAnimationHue(double hue) { animationHue_ = hue; }
    const tk::TimerPtr& animationTimer() const { return animationTimer_; }

private:
    tk::TimerPtr animationTimer_;
    double animationHue_ = 0.0;
};
