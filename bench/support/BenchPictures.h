#pragma once

// Pictures the benchmarks work on: made in memory, the same in every run.

#include "images/CIDImage.h"

#include <cmath>
#include <cstdlib>

namespace vmk::bench {

// A picture of smooth gradients and fine detail, as photos have both.
inline void FillBenchPicture(CIDImage &image, int width, int height)
{
    if (image.Allocate(width, height) != 0)
        std::abort();
    std::uint8_t *p = image.Pixels();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x, p += 3) {
            p[0] = static_cast<std::uint8_t>(128 + 100 * std::sin(x * 0.01 + y * 0.003));
            p[1] = static_cast<std::uint8_t>(x * 255 / width);
            p[2] = static_cast<std::uint8_t>((x ^ y) & 0xFF);
        }
    }
}

// The 12-megapixel picture (4000 x 3000), made once.
inline const CIDImage &TwelveMegapixelPicture()
{
    static CIDImage image;
    if (image.IsEmpty())
        FillBenchPicture(image, 4000, 3000);
    return image;
}

} // namespace vmk::bench
