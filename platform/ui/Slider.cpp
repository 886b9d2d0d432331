/*
 * Keeps a range and a value clamped into it; range changes, program writes and user moves all go
 * through setDoubleValue, so clamping and redrawing happen in one place.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace tk {

TK_DEFINE_CLASS(Slider, "Slider", Control)

void Slider::setRange(double minValue, double maxValue) {
    if (!std::isfinite(minValue) || !std::isfinite(maxValue)) {
        return;
    }
    min_ = std::min(minValue, maxValue);
    max_ = std::max(minValue, maxValue);
    // Clamps the old value against the new ends: 0.8 becomes 0.5 after setRange(0, 0.5).
    setDoubleValue(value_);
}

void Slider::setDoubleValue(double value) {
    if (std::isnan(value)) {
        return;
    }
    value = std::clamp(value, min_, max_);
    if (value == value_) {
        return;
    }
    value_ = value;
    setNeedsDisplay(true);
}

int Slider::intValue() const {
    return static_cast<int>(std::lround(value_));
}

void Slider::userMovedTo(double value) {
    if (!isEnabled()) {
        return;
    }
    setDoubleValue(value);
    sendAction(action(), target());
}

}  // namespace tk
