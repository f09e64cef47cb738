#pragma once

// Separable resampling of packed 24-bit RGB: bilinear interpolation (two taps, fast) or a
// Lanczos windowed sinc with three lobes, widened by the reduction factor so that reducing
// averages rather than skips pixels. Weights are computed once per axis. Columns are summed in
// floating point, rows in fixed point (weights of 14 fractional bits).

#include "images/ImagesExport.h"

#include <cstdint>

namespace vmk {

enum class ResampleFilter { Bilinear, Lanczos3 };

// Whether the row sums use vector instructions where the processor has them (SSSE3 on x86-64)
// or plain code. Both give the same bytes.
enum class ResampleCode { Vectors, Plain };

// Resamples source (sourceWidth x sourceHeight) into target (targetWidth x targetHeight), both
// packed RGB and at least 1 x 1. False when the working memory cannot be had.
VMK_IMAGES_EXPORT bool Resample(const std::uint8_t *source, int sourceWidth, int sourceHeight,
                                std::uint8_t *target, int targetWidth, int targetHeight,
                                ResampleFilter filter, ResampleCode code = ResampleCode::Vectors);

// True when ResampleCode::Vectors runs vector code on this processor.
VMK_IMAGES_EXPORT bool ResampleHasVectorCode();

} // namespace vmk
