/*
 * Builds tone curves in a frame turned by 45 degrees and turns them into 256-entry lookup tables.
 * ArcCurve and SCurve produce arcs of circles over u = k - 181, and an amount of 0 gives the
 * neutral curve. BrightnessContrastTable adds several such curves by their departures from the
 * neutral v. Both table builders end in CurveToTable, which turns the points back, interpolates at
 * each whole input value, and holds the result between the two quarter-circle limit tables.
 */
#include "editor/ToneCurve.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vmk::editor {
namespace {

// These are 2, 4 and 1/2 times kV0, then kV0 squared (255 squared / 2) and a quarter of that.
constexpr double kTwoV0 = 360.624458405139;
constexpr double kFourV0 = 721.2489168102780;
constexpr double kHalfV0 = 90.15611460128476;
constexpr double kV0Squared = 32512.5;
constexpr double kHalfV0Squared = 8128.125;

double U(int k)
{
    // k 0 gives u -181, k 181 gives u 0, and k 362 gives u 181.
    return k - 181;
}

// The smallest integer whose square is at least n; exact, unlike a rounded square root.
constexpr int CeilSqrt(int n)
{
    int root = 0;
    // Counts up until the square reaches n; for example, n = 10 gives 4.
    while (root * root < n)
        ++root;
    return root;
}

constexpr ToneTable MakeLowerLimit()
{
    ToneTable table{};
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<std::uint8_t>(255 - CeilSqrt(255 * 255 - i * i));
    return table;
}

constexpr ToneTable MakeUpperLimit()
{
    ToneTable table{};
    // Entry 0 stays 0 from the zeroed table. The formula would give 254 at i = 255, so that entry
    // is set on its own.
    for (int i = 1; i < 255; ++i)
        table[i] = static_cast<std::uint8_t>(CeilSqrt(255 * 255 - (255 - i) * (255 - i)) - 1);
    table[255] = 255;
    return table;
}

constexpr ToneTable kLowerLimit = MakeLowerLimit();
constexpr ToneTable kUpperLimit = MakeUpperLimit();

double Steepness(int amount) // 5.5 - log10 |a|, raised to its own power
{
    // Reached only for a non-zero amount. |amount| 1 gives d = 5.5, and 100 gives 3.5.
    const double d = 5.5 - std::log10(std::abs(amount));
    return std::pow(d, d);
}

} // namespace

ToneCurve NeutralCurve()
{
    ToneCurve curve;
    curve.fill(kV0);
    return curve;
}

ToneCurve ArcCurve(int amount, int skew, bool reverse)
{
    if (amount == 0)
        return NeutralCurve();
    const double e = Steepness(amount) - 80.21179;
    ToneCurve curve;
    for (int k = 0; k < kCurvePoints; ++k) {
        const double u = U(k);
        // With skew 0, g is -e at every point. Otherwise g changes linearly with u.
        const double g = skew * (0.8 * e - e * (u + 181) / 181) - e;
        // fabs keeps the square root defined for points outside the circle.
        curve[k] = g + std::sqrt(std::fabs((kV0 - g) * (kV0 - g) + kV0Squared - u * u));
    }
    if (amount < 0) {
        // A negative amount mirrors the curve about the neutral line v = kV0.
        for (double &v : curve)
            v = kTwoV0 - v;
    }
    // With skew 0 the curve is always reversed along u, whatever reverse says.
    if (reverse || skew == 0)
        std::reverse(curve.begin(), curve.end());
    return curve;
}

ToneCurve SCurve(int amount)
{
    if (amount == 0)
        return NeutralCurve();
    const double e = 80.21179 - Steepness(amount);
    const double radiusSquared = (kHalfV0 - e) * (kHalfV0 - e) + kHalfV0Squared;
    ToneCurve curve;
    // Only the half with u at or below 0 is computed here.
    for (int k = 0; k <= 181; ++k) {
        const double u = U(k);
        double v =
            std::sqrt(std::fabs(radiusSquared - (u + kHalfV0) * (u + kHalfV0))) + e + kHalfV0;
        if (amount > 0)
            v = kTwoV0 - v;
        curve[k] = v;
    }
    for (int k = 182; k < kCurvePoints; ++k)
        curve[k] = kTwoV0 - curve[362 - k];
    return curve;
}

const ToneTable &LowerLimit()
{
    return kLowerLimit;
}

const ToneTable &UpperLimit()
{
    return kUpperLimit;
}

ToneTable CurveToTable(const ToneCurve &curve)
{
    std::array<double, kCurvePoints> x;
    std::array<double, kCurvePoints> y;
    for (int k = 0; k < kCurvePoints; ++k) {
        const double u = U(k);
        const double v = curve[k];
        // Each (u, v) is turned back by 45 degrees into the input x (measured from 255 down) and
        // the output y.
        const double r = std::sqrt(u * u + v * v);
        const double theta = std::acos(u / r) - 0.785398163397448;
        x[k] = 255 - r * std::sin(theta);
        y[k] = r * std::cos(theta);
    }
    // Values are truncated after a nudge of 1e-9: the turn of the frame costs a few ulps, and
    // without it the neutral curve would give i - 1 for most i.
    const auto truncate = [](double value) {
        return static_cast<int>(std::floor(value + 1e-9));
    };
    ToneTable table{};
    int j = 0;
    for (int i = 0; i < 256; ++i) {
        // j only moves forward, so it stops at the first point with x at or above i, provided x
        // rises with k.
        while (i > x[j] && j < kCurvePoints - 1)
            ++j;
        int value;
        // Inputs 0 and 255 are pinned to 0 and 255. An input before the first point gives 0.
        if (i == 0 || j == 0)
            value = 0;
        else if (i == 255)
            value = 255;
        else if (x[j] == i)
            value = truncate(y[j]);
        else
            value = truncate(y[j] - (y[j] - y[j - 1]) * (x[j] - i) / (x[j] - x[j - 1]));
        // A value below the diagonal is raised to at least the lower limit, and a value above it
        // is capped at the upper limit.
        if (value < i)
            value = std::max<int>(value, LowerLimit()[i]);
        else
            value = std::min<int>(value, UpperLimit()[i]);
        table[i] = static_cast<std::uint8_t>(std::clamp(value, 0, 255));
    }
    return table;
}

ToneTable BrightnessContrastTable(int light, int mid, int dark, int contrast)
{
    const ToneCurve lightArc = ArcCurve(light, 0, true);
    const ToneCurve lightS = SCurve(light);
    const ToneCurve midArc = ArcCurve(mid, 0, true);
    const ToneCurve midDark = ArcCurve(-mid, 1, false);
    const ToneCurve midLight = ArcCurve(-mid, 1, true);
    const ToneCurve darkArc = ArcCurve(dark, 0, false);
    const ToneCurve darkS = SCurve(-dark);
    const ToneCurve contrastS = SCurve(contrast);
    ToneCurve curve;
    for (int k = 0; k < kCurvePoints; ++k) {
        const double lightV = (lightArc[k] + lightS[k]) / 2;
        // The middle slider's part is twice the plain arc plus the skewed arc for its side of u =
        // 0, less 2 kV0.
        const double midV = 2 * midArc[k] + (U(k) <= 0 ? midDark[k] : midLight[k]) - kTwoV0;
        const double darkV = (darkArc[k] + darkS[k]) / 2;
        // Each of the four parts is kV0 when its slider is 0, so subtracting 4 kV0 and adding kV0
        // keeps all sliders at 0 as the neutral curve.
        curve[k] = lightV + midV + darkV + contrastS[k] - kFourV0 + kV0;
    }
    return CurveToTable(curve);
}

ToneTable BalanceTable(int amount)
{
    // Skew 0 already forces the reversal, so the true flag changes nothing.
    return CurveToTable(ArcCurve(amount, 0, true));
}

} // namespace vmk::editor
