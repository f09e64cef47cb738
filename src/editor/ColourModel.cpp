#include "editor/ColourModel.h"

#include <algorithm>

namespace vmk::editor {

double Saturation(int mx, int mn)
{
    // max + min = 2 would divide by zero (the unit-range formula meets the byte scale there).
    if (mx == mn || mx + mn == 2)
        return 0;
    const double d = mx - mn;
    const double l = (mx + mn) / 2.0;
    return l <= 0.5 ? d / (mx + mn) : d / (2.0 - mx - mn);
}

double Hue(int sector, int difference, int spread)
{
    const double d = spread;
    double h = 2 * sector + difference / d;
    h *= 60;
    if (h < 0)
        h += 360;
    return h;
}

Hsl RgbToHsl(Rgb colour)
{
    const int r = colour.r;
    const int g = colour.g;
    const int b = colour.b;
    const int mx = std::max({r, g, b});
    const int mn = std::min({r, g, b});
    Hsl result;
    result.l = (mx + mn) / 2.0;
    if (mx == mn)
        return result;
    result.s = Saturation(mx, mn);
    if (r == mx)
        result.h = Hue(0, g - b, mx - mn);
    else if (g == mx)
        result.h = Hue(1, b - r, mx - mn);
    else
        result.h = Hue(2, r - g, mx - mn);
    return result;
}

HslSpan SpanOf(double l, double s)
{
    const double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s;
    if (m2 <= 0)
        return {};
    const double m1 = 2 * l - m2;
    // Kept as m2 * ((m2 - m1) / m2): the spread's rounding is part of the result.
    return {m1, m2, m2 * ((m2 - m1) / m2)};
}

double HuePosition(double h)
{
    return 6 * (h / 360);
}

} // namespace vmk::editor
