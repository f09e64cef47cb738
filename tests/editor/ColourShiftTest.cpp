/*
 * Compares ColourShift with a direct reference that converts each colour to HSL, turns the hue and
 * wraps it into 0 to 360, scales saturation with a cap of 1, scales lightness within 0 to 255, and
 * converts back. The shift must match that reference byte for byte on every sampled colour, for
 * each set of factors. A second test pins down how ToByte rounds and clamps.
 */
#include "editor/ColourShift.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vmk::editor {
namespace {

// The shift of one colour as the colour model defines it, without tables.
Rgb ShiftOne(Rgb colour, double hue, double saturationFactor, double lightnessFactor)
{
    if (colour == Rgb{})
        return colour;
    Hsl hsl = RgbToHsl(colour);
    if (hue != 0) {
        hsl.h += hue;
        // One wrap is enough because the cases turn the hue by at most 100 degrees: 350 turned by
        // 40 gives 390, which wraps to 30.
        if (hsl.h >= 360)
            hsl.h -= 360;
        else if (hsl.h < 0)
            hsl.h += 360;
    }
    hsl.s = std::min(saturationFactor * hsl.s, 1.0);
    // Saturation is only capped from above, while lightness runs on a 0 to 255 scale: factor 2 on
    // a lightness of 200 gives 255, and factor 0 gives 0.
    hsl.l = std::clamp(lightnessFactor * hsl.l, 0.0, 255.0);
    return HslToRgb(hsl);
}

TEST(ColourShift, GivesTheBytesOfTheColourModelForEveryKindOfColour)
{
    // Every fifth value and the ends: greys, the twelve with max + min = 2, every sector.
    std::vector<int> values;
    // The 52 stepped values plus the four extras give 56 values, so each case checks 56 cubed,
    // 175616 colours.
    for (int v = 0; v < 256; v += 5)
        values.push_back(v);
    for (int v : {1, 2, 4, 254})
        values.push_back(v);
    struct Case
    {
        double hue, saturation, lightness;
    };
    const Case cases[] = {{0, 1, 1},   {40, 1.3, 0.9},  {-100, 0, 2},
                          {100, 2, 0}, {-1, 1.01, 1.5}, {0, 0.55, 1.26}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.hue) + " " + std::to_string(c.saturation) + " "
                     + std::to_string(c.lightness));
        const ColourShift shift(c.hue, c.saturation, c.lightness);
        int differing = 0;
        for (int r : values)
            for (int g : values)
                for (int b : values) {
                    const Rgb colour{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                     static_cast<std::uint8_t>(b)};
                    const Rgb expected = ShiftOne(colour, c.hue, c.saturation, c.lightness);
                    // Every mismatch is counted, but only the first three are printed so that a
                    // failing case stays readable.
                    if (!(shift(r, g, b) == expected) && differing++ < 3)
                        ADD_FAILURE() << r << "," << g << "," << b;
                }
        EXPECT_EQ(differing, 0);
    }
}

TEST(ColourShift, BytesAreRoundedHalfAwayFromZeroAndClamped)
{
    const struct
    {
        double value;
        int byte;
    } cases[] = {{-3, 0},
                 {0, 0},
                 {std::nextafter(0.5, 0.0), 0},
                 {0.5, 1},
                 {1.5, 2},
                 {2.5, 3},
                 {std::nextafter(2.5, 0.0), 2},
                 {254.49, 254},
                 {254.5, 255},
                 {255, 255},
                 {300, 255}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(ToByte(c.value), c.byte);
        // std::lround rounds halves away from zero, so this ties ToByte to clamping followed by
        // lround: the value just under 2.5 gives 2, and 2.5 gives 3.
        EXPECT_EQ(ToByte(c.value), std::lround(std::clamp(c.value, 0.0, 255.0)));
    }
}

} // namespace
} // namespace vmk::editor
