#pragma once

// Pictures the benchmarks work on: made in memory, the same in every run.

#include "images/CIDImage.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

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

// A picture of soft shapes with some detail, different for each seed, as JPEG: each photo of a
// generated collection its own.
inline std::vector<std::uint8_t> SeededJpeg(int width, int height, int seed)
{
    CIDImage image;
    if (image.Allocate(width, height) != 0)
        std::abort();
    std::uint8_t *p = image.Pixels();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x, p += 3) {
            const double u = x / double(width) + seed;
            const double v = y / double(height);
            p[0] = static_cast<std::uint8_t>(128 + 100 * std::sin(7 * u + 3 * v));
            p[1] = static_cast<std::uint8_t>(128 + 90 * std::cos(5 * v - 4 * u * v));
            p[2] = static_cast<std::uint8_t>(128 + 60 * std::sin(11 * (u + v)) + (x * y) % 9);
        }
    }
    std::vector<std::uint8_t> jpeg;
    image.SaveMemory(jpeg, ImageFormat::Jpeg, 85);
    return jpeg;
}

} // namespace vmk::bench
