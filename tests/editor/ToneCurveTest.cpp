/*
 * Checks the pure tone-curve code and the colour model. The tone tables are 256-entry lookups
 * built from the light, mid, dark and contrast sliders or from the balance slider. Every table
 * must keep its ends at 0 and 255 and stay between two quarter-circle limit tables. The HSL round
 * trip is run over all 16,777,216 RGB colours.
 */
#include "editor/ToneCurve.h"

#include "editor/ColourModel.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

namespace vmk::editor {
namespace {

// Seven amounts per slider, covering both extremes, the smallest steps either side of zero, and
// zero itself.
constexpr int kAmounts[] = {-100, -50, -1, 0, 1, 50, 100};

TEST(ToneCurve, LimitTablesAreTheQuarterCircles)
{
    EXPECT_EQ(UpperLimit()[0], 0);
    EXPECT_EQ(UpperLimit()[255], 255);
    // At i = 3 the circle's root, sqrt(65025 − 252·252), is exactly 39, and the table holds one
    // less. At i = 24 the root is 108 and the table holds 107.
    EXPECT_EQ(UpperLimit()[3], 38); // 39 squared: one less than the root
    EXPECT_EQ(UpperLimit()[24], 107);
    // Here the root is about 22.56 and the table holds 22, its whole part.
    EXPECT_EQ(UpperLimit()[1], 22);
    EXPECT_EQ(LowerLimit()[0], 0);
    EXPECT_EQ(LowerLimit()[255], 255);
    for (int i = 1; i < 255; ++i) {
        SCOPED_TRACE(i);
        // The lower limit is the mirror curve 255 − sqrt(255² − i²), rounded down. For i = 1 that
        // is 255 − 254.998, so 0.
        EXPECT_EQ(LowerLimit()[i], static_cast<int>(std::floor(255 - std::sqrt(65025.0 - i * i))));
    }
}

TEST(ToneCurve, NeutralSlidersGiveTheIdentity)
{
    const ToneTable neutral = BrightnessContrastTable(0, 0, 0, 0);
    const ToneTable balance = BalanceTable(0);
    for (int i = 0; i < 256; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(neutral[i], i);
        EXPECT_EQ(balance[i], i);
    }
}

// Every combination of the four sliders over the listed amounts: ends fixed, limits held.
TEST(ToneCurve, EveryBrightnessContrastTableKeepsItsEndsAndLimits)
{
    // There are 7⁴ = 2401 slider combinations, each checked at all 254 inner entries. ASSERT stops
    // at the first failing entry so a broken table does not flood the output.
    for (int light : kAmounts)
        for (int mid : kAmounts)
            for (int dark : kAmounts)
                for (int contrast : kAmounts) {
                    const ToneTable table = BrightnessContrastTable(light, mid, dark, contrast);
                    ASSERT_EQ(table[0], 0);
                    ASSERT_EQ(table[255], 255);
                    for (int i = 1; i < 255; ++i) {
                        // An entry below the diagonal is held to the lower limit, and one on or
                        // above it is held to the upper limit. An identity entry is therefore
                        // checked against the upper table, which its value never exceeds.
                        if (table[i] < i)
                            ASSERT_GE(table[i], LowerLimit()[i])
                                << light << ' ' << mid << ' ' << dark << ' ' << contrast << " @"
                                << i;
                        else
                            ASSERT_LE(table[i], UpperLimit()[i])
                                << light << ' ' << mid << ' ' << dark << ' ' << contrast << " @"
                                << i;
                    }
                }
}

TEST(ToneCurve, DirectionFollowsTheSign)
{
    struct Case
    {
        const char *name;
        ToneTable table;
        int sign; // +1 lighter mid tones, -1 darker
    };
    const Case cases[] = {
        {"light +100", BrightnessContrastTable(100, 0, 0, 0), 1},
        {"light -100", BrightnessContrastTable(-100, 0, 0, 0), -1},
        {"mid +50", BrightnessContrastTable(0, 50, 0, 0), 1},
        {"dark -50", BrightnessContrastTable(0, 0, -50, 0), -1},
        {"balance +100", BalanceTable(100), 1},
        {"balance -100", BalanceTable(-100), -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // (d > 0) − (d < 0) maps the change at 128 to −1, 0 or +1. A table that leaves 128
        // unchanged gives 0 and fails both signs.
        EXPECT_EQ((c.table[128] - 128 > 0) - (c.table[128] - 128 < 0), c.sign);
    }
    // Even at full light the entry for 1 stays within UpperLimit()[1], which is 22.
    EXPECT_LE(BrightnessContrastTable(100, 0, 0, 0)[1], 22);
}

TEST(ColourModel, EveryColourComesBackButTheTwelve)
{
    int nan = 0;
    int unequal = 0;
    int unequalOutsideTheTwelve = 0;
    for (int r = 0; r < 256; ++r)
        for (int g = 0; g < 256; ++g)
            for (int b = 0; b < 256; ++b) {
                const Rgb colour{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                 static_cast<std::uint8_t>(b)};
                const Hsl hsl = RgbToHsl(colour);
                // Greys have no chroma, so their hue and saturation must still come out as
                // numbers, not NaN.
                nan += std::isnan(hsl.s) || std::isnan(hsl.h);
                if (!(HslToRgb(hsl) == colour)) {
                    ++unequal;
                    // Thirteen colours have max + min = 2: (1,1,1) and the twelve whose channels
                    // are drawn from 0, 1 and 2 with both 0 and 2 present. Only these may fail the
                    // round trip.
                    unequalOutsideTheTwelve += std::max({r, g, b}) + std::min({r, g, b}) != 2;
                }
            }
    EXPECT_EQ(nan, 0);
    EXPECT_EQ(unequalOutsideTheTwelve, 0);
    // At most twelve of those thirteen may come back changed.
    EXPECT_LE(unequal, 12);
}

} // namespace
} // namespace vmk::editor
