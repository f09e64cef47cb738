#pragma once

// Feathered edges of a selection. Ring 1 is the selected pixels on the picture's border or next
// to an unselected pixel (of their eight neighbours); ring k + 1 is ring 1 of what is left after
// removing rings 1..k. That peeling is the chessboard distance to the nearest unselected pixel
// (or the outside), found in two passes. A masked operation applies its full strength to the
// pixels deeper than the feather width N and the fraction k / N to ring k.

#include "editor/EditMask.h"
#include "editor/RowBands.h"
#include "images/CIDImage.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace vmk::editor {

struct Feather
{
    bool on = false;
    int width = 0; // 0..100 pixels
    // The denominator of the fractions: 1 when there is no feathering.
    int levels() const { return on && width > 0 ? width : 1; }
};

// Per pixel, row after row: 0 when unselected, else its ring, capped at cap (1..255).
std::vector<std::uint8_t> RingDepths(const Selection &selection, int cap);

// Calls action(pixel, level) for every selected pixel of a picture of the selection's size, with
// level = min(ring, levels) out of feather.levels(); whole unselected bytes of the selection are
// skipped. Rows are shared among threads: action may only touch its own pixel.
template<typename Action>
void ApplyWithinSelection(CIDImage &image, const Selection &selection, const Feather &feather,
                          int threads, Action action)
{
    const int width = image.Width();
    if (image.IsEmpty() || selection.width() != width || selection.height() != image.Height())
        return;
    const int levels = feather.levels();
    const std::vector<std::uint8_t> depths =
        levels > 1 ? RingDepths(selection, levels) : std::vector<std::uint8_t>();
    const std::size_t stride = static_cast<std::size_t>(width) * 3;
    const int bytes = (width + 7) / 8;
    std::uint8_t *pixels = image.Pixels();
    ForEachRowBand(image.Height(), threads, [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            const std::uint8_t *bits = selection.row(y);
            std::uint8_t *row = pixels + stride * y;
            const std::uint8_t *depth =
                depths.empty() ? nullptr : depths.data() + static_cast<std::size_t>(width) * y;
            for (int byte = 0; byte < bytes; ++byte) {
                const std::uint8_t b = bits[byte];
                if (b == 0)
                    continue;
                const int stop = std::min(8, width - byte * 8);
                for (int bit = 0; bit < stop; ++bit) {
                    if ((b & (0x80 >> bit)) == 0)
                        continue;
                    const int x = byte * 8 + bit;
                    action(row + static_cast<std::size_t>(x) * 3, depth ? int{depth[x]} : 1);
                }
            }
        }
    });
    image.ClearCached();
}

} // namespace vmk::editor
