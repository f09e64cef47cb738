#pragma once

// The editor's hue, lightness and saturation pair. Lightness is on the byte scale (0..255) and the
// saturation formulas are the unit-range ones applied to byte values, so S is negative for all but
// the darkest colours; only the ratios matter, and the pair is inverse: every colour comes back
// from HslToRgb (RgbToHsl (c)) except the twelve where max + min = 2, whose S is taken as 0.

#include <cstdint>

namespace vmk::editor {

struct Hsl
{
    double h = -1; // degrees, 0 <= h < 360; -1 for a grey (no hue)
    double l = 0;
    double s = 0;
};

struct Rgb
{
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend bool operator==(const Rgb &, const Rgb &) = default;
};

// The saturation alone, as the automatic adjustment sums it.
double Saturation(int mx, int mn);
Hsl RgbToHsl(Rgb colour);
// Each channel is clamped to 0..255 and rounded.
Rgb HslToRgb(const Hsl &colour);

} // namespace vmk::editor
