#pragma once

namespace tk {

// A colour in calibrated RGB with alpha, each component from 0.0 to 1.0. set() makes it the
// colour that the current graphics context fills and strokes with.
struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    static Color colorWithCalibratedRed(double red, double green, double blue, double alpha) {
        return Color{red, green, blue, alpha};
    }
    static Color clearColor() { return Color{0, 0, 0, 0}; }
    static Color whiteColor() { return Color{1, 1, 1, 1}; }
    static Color blackColor() { return Color{0, 0, 0, 1}; }
    static Color redColor() { return Color{1, 0, 0, 1}; }
    // Two thirds of the way to white.
    static Color lightGrayColor() { return Color{2.0 / 3, 2.0 / 3, 2.0 / 3, 1}; }
    // The grey that windows show where no view draws.
    static Color windowBackgroundColor() { return Color{0.93, 0.93, 0.93, 1}; }

    // Makes this the fill and stroke colour of the current graphics context; without one
    // (nothing is being drawn) it does nothing.
    void set() const;

    friend bool operator==(const Color&, const Color&) = default;
};

}  // namespace tk
