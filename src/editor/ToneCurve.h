#pragma once

// Tone curves and the tables built from them. A curve has 363 points (u, v) in a frame turned by
// 45 degrees against the tone plane: u runs along the diagonal from black to white, v across it.
// The neutral curve (v = 255 / sqrt 2 everywhere) is the identity.

#include <array>
#include <cstdint>

namespace vmk::editor {

inline constexpr int kCurvePoints = 363;
inline constexpr double kV0 = 180.3122292025695;

using ToneCurve = std::array<double, kCurvePoints>; // v of point k, whose u is k - 181
using ToneTable = std::array<std::uint8_t, 256>;

ToneCurve NeutralCurve();
ToneCurve ArcCurve(int amount, int skew, bool reverse);
ToneCurve SCurve(int amount);

// The two quarter circles of radius 255 through black and white that bound every tone table.
const ToneTable &LowerLimit();
const ToneTable &UpperLimit();

ToneTable CurveToTable(const ToneCurve &curve);

// Sliders -100..100 each.
ToneTable BrightnessContrastTable(int light, int mid, int dark, int contrast);
ToneTable BalanceTable(int amount);

} // namespace vmk::editor
