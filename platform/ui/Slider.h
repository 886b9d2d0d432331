#pragma once

#include "platform/ui/Control.h"

namespace tk {

// A slider: a double value between a minimum and a maximum (the value is kept inside them;
// a value that is not a number is ignored). The user moving the knob sets the value and
// sends the action at once, on every step, as a continuous slider does.
class Slider : public Control {
    TK_OBJECT(Slider)
public:
    using Control::Control;

    double minValue() const { return min_; }
    double maxValue() const { return max_; }
    // Sets both ends (swapped when given the wrong way round) and brings the value inside.
    void setRange(double minValue, double maxValue);
    double doubleValue() const override { return value_; }
    void setDoubleValue(double value) override;
    int intValue() const override;
    void setIntValue(int value) override { setDoubleValue(value); }
    // What a drag of the knob or an arrow key does: sets the value, then sends the action.
    void userMovedTo(double value);

private:
    double min_ = 0.0;
    double max_ = 1.0;
    double value_ = 0.0;
};

}  // namespace tk
