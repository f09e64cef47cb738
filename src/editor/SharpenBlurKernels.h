#pragma once

// The sharpen and blur kernels with an amount per pixel, shared by the whole-picture and the
// masked functions; both read a copy of the picture taken before the operation.

#include "editor/RowBands.h"
#include "images/CIDImage.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace vmk::editor {

// The 3 x 3 Laplacian with amountAt (x, y) in 1..100 (0 leaves the pixel); the outermost rows
// and columns are kept.
template<typename AmountAt>
void SharpenPixels(CIDImage &image, const std::vector<std::uint8_t> &source, int threads,
                   AmountAt amountAt)
{
    const int width = image.Width();
    const int height = image.Height();
    if (width < 3 || height < 3)
        return;
    const std::size_t stride = static_cast<std::size_t>(width) * 3;
    std::uint8_t *out = image.Pixels();
    ForEachRowBand(height, threads, [&](int first, int end) {
        for (int y = std::max(first, 1); y < std::min(end, height - 1); ++y) {
            const std::uint8_t *above = source.data() + stride * (y - 1);
            const std::uint8_t *row = above + stride;
            const std::uint8_t *below = row + stride;
            for (int x = 1; x < width - 1; ++x) {
                const int amount = amountAt(x, y);
                if (amount == 0)
                    continue;
                const double k = 0.005 * amount;
                for (std::size_t i = static_cast<std::size_t>(x) * 3, e = i + 3; i < e; ++i) {
                    const int neighbours = above[i - 3] + above[i] + above[i + 3] + row[i - 3]
                        + row[i + 3] + below[i - 3] + below[i] + below[i + 3];
                    const double value = row[i] - k * (neighbours - 8 * row[i]);
                    out[stride * y + i] = static_cast<std::uint8_t>(std::clamp(value, 0.0, 255.0));
                }
            }
        }
    });
}

// Mixes in the mean of the 11 x 11 window clipped to the picture with strengthAt (x, y) in
// 1..100 (0 leaves the pixel): sums of 11 rows per column first, then running sums along each
// row over those column sums.
template<typename StrengthAt>
void BlurPixels(CIDImage &image, const std::vector<std::uint8_t> &source, int threads,
                StrengthAt strengthAt)
{
    constexpr int kReach = 5;
    const int width = image.Width();
    const int height = image.Height();
    const std::size_t stride = static_cast<std::size_t>(width) * 3;
    std::uint8_t *out = image.Pixels();
    ForEachRowBand(height, threads, [&](int first, int end) {
        std::vector<std::uint32_t> columns(stride);
        for (int y = first; y < end; ++y) {
            const int top = std::max(0, y - kReach);
            const int bottom = std::min(height - 1, y + kReach);
            std::fill(columns.begin(), columns.end(), 0);
            for (int row = top; row <= bottom; ++row) {
                const std::uint8_t *p = source.data() + stride * row;
                for (std::size_t i = 0; i < stride; ++i)
                    columns[i] += p[i];
            }
            const int rowsIn = bottom - top + 1;
            std::array<std::uint32_t, 3> sum{};
            for (int x = 0; x <= std::min(kReach, width - 1); ++x)
                for (int c = 0; c < 3; ++c)
                    sum[c] += columns[x * 3 + c];
            for (int x = 0; x < width; ++x) {
                const int strength = strengthAt(x, y);
                if (strength != 0) {
                    const int left = std::max(0, x - kReach);
                    const int right = std::min(width - 1, x + kReach);
                    const int count = rowsIn * (right - left + 1);
                    std::uint8_t *p = out + stride * y + static_cast<std::size_t>(x) * 3;
                    for (int c = 0; c < 3; ++c) {
                        const int value = p[c] * (100 - strength) / 100
                            + static_cast<int>(static_cast<std::int64_t>(strength) * sum[c]
                                               / (100 * count));
                        p[c] = static_cast<std::uint8_t>(value);
                    }
                }
                if (x + kReach + 1 < width)
                    for (int c = 0; c < 3; ++c)
                        sum[c] += columns[(x + kReach + 1) * 3 + c];
                if (x - kReach >= 0)
                    for (int c = 0; c < 3; ++c)
                        sum[c] -= columns[(x - kReach) * 3 + c];
            }
        }
    });
}

} // namespace vmk::editor
