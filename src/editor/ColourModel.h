#pragma once

// The editor's hue, lightness and saturation pair. Lightness is on the byte scale (0..255) and the
// saturation formulas are the unit-range ones applied to byte values, so S is negative for all but
// the darkest colours; only the ratios matter, and the pair is inverse: every colour comes back
// from HslToRgb (RgbToHsl (c)) except the twelve where max + min = 2, whose S is taken as 0.
//
// Both directions are split where lightness and saturation meet hue, so that code converting many
// pixels can tabulate each part once (ColourShift) and still give the same bytes.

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
// The hue in degrees of a colour that is not grey: sector 0, 1 or 2 when red, green or blue is the
// largest channel, difference the two others' difference (green - blue, blue - red, red - green),
// spread max - min.
double Hue(int sector, int difference, int spread);
Hsl RgbToHsl(Rgb colour);

// What HslToRgb takes from lightness and saturation: the largest and smallest channel and the
// spread that the hue's fraction scales. m2 <= 0 gives black (all three 0).
struct HslSpan
{
    double m1 = 0;
    double m2 = 0;
    double k = 0;
};
HslSpan SpanOf(double l, double s);
// The hue's place on the circle of six sectors: 6 h / 360.
double HuePosition(double h);

// Clamped to 0..255 and rounded half away from zero.
inline std::uint8_t ToByte(double value)
{
    // value + 0.5 is exact from 0.5 up to 255, so truncating it rounds; below, only 0 is left.
    if (!(value >= 0.5))
        return 0;
    return value >= 255 ? 255 : static_cast<std::uint8_t>(value + 0.5);
}

// The colour of a span at a hue position.
inline Rgb SpanToRgb(const HslSpan &span, double position)
{
    if (span.m2 <= 0)
        return {};
    const int sector = static_cast<int>(position);
    const double t = span.k * (position - sector);
    const std::uint8_t m1 = ToByte(span.m1);
    const std::uint8_t m2 = ToByte(span.m2);
    switch (sector) {
    default:
    case 0:
        return {m2, ToByte(span.m1 + t), m1};
    case 1:
        return {ToByte(span.m2 - t), m2, m1};
    case 2:
        return {m1, m2, ToByte(span.m1 + t)};
    case 3:
        return {m1, ToByte(span.m2 - t), m2};
    case 4:
        return {ToByte(span.m1 + t), m1, m2};
    case 5:
        return {m2, m1, ToByte(span.m2 - t)};
    }
}

inline Rgb HslToRgb(const Hsl &colour)
{
    return SpanToRgb(SpanOf(colour.l, colour.s), HuePosition(colour.h));
}

} // namespace vmk::editor
