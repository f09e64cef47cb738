#pragma once

// Separable resampling of packed 24-bit RGB: bilinear interpolation (two taps, fast) or a
// Lanczos windowed sinc with three lobes, widened by the reduction factor so that reducing
// averages rather than skips pixels. Weights are computed once per axis; the sums are made in
// fixed point (weights of 14 fractional bits that add up to exactly one, 32-bit sums).

#include "images/ImagesExport.h"

#include <cstdint>

namespace vmk {

enum class ResampleFilter { Bilinear, Lanczos3 };

// Which code does the sums: the widest vector instructions the processor has (on x86-64, AVX2
// or else SSSE3 with SSE2), the 128-bit ones at most, or plain code. All give the same bytes.
enum class ResampleCode { Widest, Vectors128, Plain };

// Resamples source (sourceWidth x sourceHeight) into target (targetWidth x targetHeight), both
// packed RGB and at least 1 x 1. False when the working memory cannot be had.
VMK_IMAGES_EXPORT bool Resample(const std::uint8_t *source, int sourceWidth, int sourceHeight,
                                std::uint8_t *target, int targetWidth, int targetHeight,
                                ResampleFilter filter, ResampleCode code = ResampleCode::Widest);

// The width in bits of the vectors ResampleCode::Widest uses on this processor; 0 for plain code.
VMK_IMAGES_EXPORT int ResampleVectorBits();

} // namespace vmk
