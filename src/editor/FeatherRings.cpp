#include "editor/FeatherRings.h"

namespace vmk::editor {

std::vector<std::uint8_t> RingDepths(const Selection &selection, int cap)
{
    const int width = selection.width();
    const int height = selection.height();
    // Depths are stored in bytes, so any cap outside 1..255 is clamped into that range.
    const int limit = std::clamp(cap, 1, 255);
    // A frame of zeros round the picture: the outside counts as unselected.
    const std::size_t padded = static_cast<std::size_t>(width) + 2;
    std::vector<std::uint8_t> work(padded * (static_cast<std::size_t>(height) + 2), 0);
    for (int y = 0; y < height; ++y) {
        // Both passes use one work buffer with a zero frame, so x - 1, x + 1 and the rows above
        // and below never leave it.
        const std::uint8_t *above = work.data() + padded * y + 1;
        std::uint8_t *row = work.data() + padded * (y + 1) + 1;
        const std::uint8_t *bits = selection.row(y);
        for (int x = 0; x < width; ++x) {
            // Selection bits are packed eight per byte, most significant bit first; unselected
            // pixels keep their 0.
            if (((bits[x >> 3] >> (7 - (x & 7))) & 1) == 0)
                continue;
            // The forward pass reads only the left, upper-left, upper and upper-right neighbours,
            // which are already set; a top-row pixel meets the frame's 0 and gets 1.
            const int nearest =
                std::min({int{row[x - 1]}, int{above[x - 1]}, int{above[x]}, int{above[x + 1]}});
            row[x] = static_cast<std::uint8_t>(std::min(nearest + 1, limit));
        }
    }
    std::vector<std::uint8_t> depth(static_cast<std::size_t>(width) * height);
    for (int y = height - 1; y >= 0; --y) {
        std::uint8_t *row = work.data() + padded * (y + 1) + 1;
        const std::uint8_t *below = row + padded;
        for (int x = width - 1; x >= 0; --x) {
            if (row[x] == 0)
                continue;
            // The backward pass takes the minimum with the other four neighbours, so each depth
            // becomes the distance over all eight. Rows below are final, which lets each row be
            // copied out as soon as it is done.
            const int nearest =
                std::min({int{row[x + 1]}, int{below[x + 1]}, int{below[x]}, int{below[x - 1]}});
            row[x] = static_cast<std::uint8_t>(std::min(int{row[x]}, nearest + 1));
        }
        std::copy(row, row + width, depth.begin() + static_cast<std::ptrdiff_t>(width) * y);
    }
    return depth;
}

} // namespace vmk::editor
