#pragma once

// Turning hues and scaling saturation and lightness of many pixels, byte for byte as RgbToHsl,
// the change and HslToRgb would do it for each, from two tables built once per shift: the span of
// every (max, min) pair after scaling, and the hue position of every (sector, difference, spread)
// after turning. A pixel then costs two look-ups and one multiplication, no division.

#include "editor/ColourModel.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace vmk::editor {

class ColourShift
{
public:
    // hue in degrees (0 keeps every hue); the new S is at most 1, the new L within 0..255.
    ColourShift(double hue, double saturationFactor, double lightnessFactor);

    Rgb operator()(int r, int g, int b) const
    {
        int mx, mn, sector, difference;
        if (r >= g && r >= b)
            mx = r, mn = std::min(g, b), sector = 0, difference = g - b;
        else if (g >= b)
            mx = g, mn = std::min(r, b), sector = 1, difference = b - r;
        else
            mx = b, mn = std::min(r, g), sector = 2, difference = r - g;
        const HslSpan &span = m_spans[SpanIndex(mx, mn)];
        // A grey's span has no spread: any position gives it (black included).
        if (mx == mn)
            return SpanToRgb(span, 0);
        return SpanToRgb(span, m_positions[PositionIndex(sector, difference, mx - mn)]);
    }

private:
    static std::size_t SpanIndex(int mx, int mn)
    {
        return static_cast<std::size_t>(mx * (mx + 1) / 2 + mn);
    }
    // difference runs from -spread to spread: spread^2 + spread + difference packs them.
    static std::size_t PositionIndex(int sector, int difference, int spread)
    {
        return static_cast<std::size_t>(sector * 65536 + spread * spread + spread + difference);
    }

    std::vector<HslSpan> m_spans;
    std::vector<double> m_positions;
};

} // namespace vmk::editor
