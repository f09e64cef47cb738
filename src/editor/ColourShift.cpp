/*
 * Fills the two look-up tables of ColourShift: each (max, min) pair with max >= min gets the span
 * of its scaled saturation and lightness, and each (sector, difference, spread) with spread 1..255
 * gets the position of its turned hue.
 */
#include "editor/ColourShift.h"

namespace vmk::editor {

ColourShift::ColourShift(double hue, double saturationFactor, double lightnessFactor)
    : m_spans(SpanIndex(255, 255) + 1)
    , m_positions(PositionIndex(2, 255, 255) + 1)
{
    for (int mx = 0; mx < 256; ++mx)
        for (int mn = 0; mn <= mx; ++mn) {
            const double s = std::min(saturationFactor * Saturation(mx, mn), 1.0);
            const double l = std::clamp(lightnessFactor * ((mx + mn) / 2.0), 0.0, 255.0);
            m_spans[SpanIndex(mx, mn)] = SpanOf(l, s);
        }
    for (int sector = 0; sector < 3; ++sector)
        for (int spread = 1; spread < 256; ++spread)
            for (int difference = -spread; difference <= spread; ++difference) {
                double h = Hue(sector, difference, spread);
                // Wrapped once, so a turn within -360..360 lands in 0..360.
                if (hue != 0) {
                    h += hue;
                    if (h >= 360)
                        h -= 360;
                    else if (h < 0)
                        h += 360;
                }
                m_positions[PositionIndex(sector, difference, spread)] = HuePosition(h);
            }
}

} // namespace vmk::editor
