#pragma once

// The whole-picture pixel operations of the editor. Each works on a 24-bit picture in place and
// does nothing to an empty one. Results are exact: the same input gives the same bytes whatever
// the number of worker threads (threads: a count, or kOnePerCore).

#include "editor/RowBands.h"
#include "editor/ToneCurve.h"

namespace vmk {
class CIDImage;
}

namespace vmk::editor {

// Every byte b becomes table[b].
void ApplyToneTable(CIDImage &image, const ToneTable &table, int threads);
// Red bytes through red, green through green, blue through blue.
void ApplyChannelTables(CIDImage &image, const ToneTable &red, const ToneTable &green,
                        const ToneTable &blue, int threads);
// Stretches the channels when the brightest pixel is bright enough (R + G + B of the per-channel
// maxima at least 750), then scales lightness and saturation towards a mid picture; -100..100.
void AutoAdjust(CIDImage &image, int saturation, int brightness, int threads);
// Turns hues by hue degrees and scales saturation and lightness by 1 + amount / 100; -100..100.
void AdjustHsl(CIDImage &image, int hue, int saturation, int lightness, int threads);
// amount > 0 sharpens with the 3 x 3 Laplacian (outermost rows and columns kept); amount < 0 mixes
// in the mean of the 11 x 11 window clipped to the picture.
void SharpenBlur(CIDImage &image, int amount, int threads);
// Each pixel becomes the grey 0.299 R + 0.587 G + 0.114 B, truncated.
void ConvertToGrey(CIDImage &image, int threads);

} // namespace vmk::editor
