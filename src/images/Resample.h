#pragma once

// Separable resampling of packed 24-bit RGB: bilinear interpolation (two taps, fast) or a
// Lanczos windowed sinc with three lobes, widened by the reduction factor so that reducing
// averages rather than skips pixels. Weights are computed once per axis.

#include <cstdint>

namespace vmk {

enum class ResampleFilter { Bilinear, Lanczos3 };

// Resamples source (sourceWidth x sourceHeight) into target (targetWidth x targetHeight), both
// packed RGB and at least 1 x 1. False when the working memory cannot be had.
bool Resample(const std::uint8_t *source, int sourceWidth, int sourceHeight, std::uint8_t *target,
              int targetWidth, int targetHeight, ResampleFilter filter);

} // namespace vmk
