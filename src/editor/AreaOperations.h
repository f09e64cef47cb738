#pragma once

// The functions that change only part of the picture: the four "in area" adjustments inside a
// selection (feathered: ring k of N at k / N of the change) and red-eye removal inside an
// ellipse. Each works on a 24-bit picture in place and does nothing to an empty one; the
// selection has the picture's size.

#include "editor/FeatherRings.h"
#include "editor/ToneCurve.h"

namespace vmk {
class CIDImage;
}

namespace vmk::editor {

// Every byte through the table; ring k through T_k[i] = i + (T[i] - i) k / N.
void AreaToneTable(CIDImage &image, const Selection &selection, const Feather &feather,
                   const ToneTable &table, int threads);
// Red, green and blue through their tables, blended per ring likewise.
void AreaChannelTables(CIDImage &image, const Selection &selection, const Feather &feather,
                       const ToneTable &red, const ToneTable &green, const ToneTable &blue,
                       int threads);
// The colour shift of the whole-picture function; ring k with every amount times k / N.
void AreaHsl(CIDImage &image, const Selection &selection, const Feather &feather, int hue,
             int saturation, int lightness, int threads);
// Sharpen (above 0) or blur (below) as the whole-picture function; ring k with amount k / N.
void AreaSharpenBlur(CIDImage &image, const Selection &selection, const Feather &feather,
                     int amount, int threads);

// The red-eye routine inside the ellipse of the box [left, right) x [top, bottom): a pixel whose
// saturation is above threshold / 100 and whose hue lies below lo or between lo + 300 and 360
// (lo = (range - 50) / 3) gets the red byte (G + B) / 2.
void FixRedEye(CIDImage &image, int left, int top, int right, int bottom, int threshold, int range,
               int threads);
// The hue in degrees (0..360) of the hue/saturation/value model as the routine reads it; 0 for
// greys.
double RedEyeHue(int r, int g, int b);

} // namespace vmk::editor
