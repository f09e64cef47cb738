#include "editor/ColourModel.h"

#include <algorithm>
#include <cmath>

namespace vmk::editor {
namespace {

std::uint8_t ToByte(double value)
{
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 255.0)));
}

} // namespace

double Saturation(int mx, int mn)
{
    // max + min = 2 would divide by zero (the unit-range formula meets the byte scale there).
    if (mx == mn || mx + mn == 2)
        return 0;
    const double d = mx - mn;
    const double l = (mx + mn) / 2.0;
    return l <= 0.5 ? d / (mx + mn) : d / (2.0 - mx - mn);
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
    const double d = mx - mn;
    double h;
    if (r == mx)
        h = (g - b) / d;
    else if (g == mx)
        h = 2 + (b - r) / d;
    else
        h = 4 + (r - g) / d;
    h *= 60;
    if (h < 0)
        h += 360;
    result.h = h;
    return result;
}

Rgb HslToRgb(const Hsl &colour)
{
    const double l = colour.l;
    const double s = colour.s;
    const double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s;
    if (m2 <= 0)
        return {};
    const double m1 = 2 * l - m2;
    const double h6 = 6 * (colour.h / 360);
    int i = static_cast<int>(h6);
    const double f = h6 - i;
    const double t = m2 * ((m2 - m1) / m2) * f;
    const double a = m1 + t;
    const double b = m2 - t;
    double red;
    double green;
    double blue;
    switch (i) {
    default:
    case 0:
        red = m2, green = a, blue = m1;
        break;
    case 1:
        red = b, green = m2, blue = m1;
        break;
    case 2:
        red = m1, green = m2, blue = a;
        break;
    case 3:
        red = m1, green = b, blue = m2;
        break;
    case 4:
        red = a, green = m1, blue = m2;
        break;
    case 5:
        red = m2, green = m1, blue = b;
        break;
    }
    return {ToByte(red), ToByte(green), ToByte(blue)};
}

} // namespace vmk::editor
