#include "images/Resample.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <numbers>
#include <vector>

namespace vmk {
namespace {

// For each target position along one axis: the first source index and the weights of the
// following source samples (a fixed number of taps per position, zero-padded).
struct AxisWeights
{
    int taps = 0;
    std::vector<int> first;
    std::vector<float> weights;
};

double Sinc(double x)
{
    if (x == 0.0)
        return 1.0;
    const double a = std::numbers::pi * x;
    return std::sin(a) / a;
}

double Kernel(ResampleFilter filter, double x)
{
    x = std::fabs(x);
    if (filter == ResampleFilter::Bilinear)
        return x < 1.0 ? 1.0 - x : 0.0;
    return x < 3.0 ? Sinc(x) * Sinc(x / 3.0) : 0.0;
}

AxisWeights ComputeWeights(int sourceSize, int targetSize, ResampleFilter filter)
{
    const double scale = static_cast<double>(sourceSize) / targetSize;
    // Bilinear stays a plain interpolation; Lanczos widens its window when reducing.
    const double stretch = filter == ResampleFilter::Lanczos3 ? std::max(scale, 1.0) : 1.0;
    const double radius = (filter == ResampleFilter::Lanczos3 ? 3.0 : 1.0) * stretch;
    AxisWeights axis;
    axis.taps = std::min(sourceSize, static_cast<int>(std::ceil(radius)) * 2 + 1);
    axis.first.resize(targetSize);
    axis.weights.assign(static_cast<std::size_t>(targetSize) * axis.taps, 0.0f);
    std::vector<double> raw(axis.taps);
    for (int i = 0; i < targetSize; ++i) {
        const double centre = (i + 0.5) * scale;
        int low = static_cast<int>(std::floor(centre - radius));
        int high = static_cast<int>(std::ceil(centre + radius));
        low = std::max(low, 0);
        high = std::min(high, sourceSize);
        // The window never holds more than taps samples; keep the middle when it would.
        if (high - low > axis.taps) {
            const int excess = high - low - axis.taps;
            low += excess / 2;
            high = low + axis.taps;
        }
        double total = 0.0;
        for (int j = low; j < high; ++j) {
            raw[j - low] = Kernel(filter, (j + 0.5 - centre) / stretch);
            total += raw[j - low];
        }
        if (total == 0.0) {
            // Only possible for a window of zero weight: take the nearest sample.
            low = std::clamp(static_cast<int>(centre), 0, sourceSize - 1);
            high = low + 1;
            raw[0] = total = 1.0;
        }
        // A window near the end may start past the last index the taps allow.
        const int first = std::min(low, sourceSize - axis.taps);
        axis.first[i] = first;
        float *w = &axis.weights[static_cast<std::size_t>(i) * axis.taps];
        for (int j = low; j < high; ++j)
            w[j - first] = static_cast<float>(raw[j - low] / total);
    }
    return axis;
}

std::uint8_t ToByte(float value)
{
    if (value <= 0.0f)
        return 0;
    if (value >= 255.0f)
        return 255;
    return static_cast<std::uint8_t>(value + 0.5f);
}

// Along rows: rows x sourceWidth into rows x targetWidth.
void ResampleRows(const std::uint8_t *source, int sourceWidth, int rows, std::uint8_t *target,
                  int targetWidth, const AxisWeights &axis)
{
    const std::size_t sourceStride = static_cast<std::size_t>(sourceWidth) * 3;
    const std::size_t targetStride = static_cast<std::size_t>(targetWidth) * 3;
    for (int y = 0; y < rows; ++y) {
        const std::uint8_t *in = source + sourceStride * y;
        std::uint8_t *out = target + targetStride * y;
        for (int x = 0; x < targetWidth; ++x) {
            const float *w = &axis.weights[static_cast<std::size_t>(x) * axis.taps];
            const std::uint8_t *p = in + static_cast<std::size_t>(axis.first[x]) * 3;
            float r = 0.0f;
            float g = 0.0f;
            float b = 0.0f;
            for (int k = 0; k < axis.taps; ++k, p += 3) {
                r += w[k] * p[0];
                g += w[k] * p[1];
                b += w[k] * p[2];
            }
            out[x * 3] = ToByte(r);
            out[x * 3 + 1] = ToByte(g);
            out[x * 3 + 2] = ToByte(b);
        }
    }
}

// Along columns: whole rows are weighted and summed, which the compiler turns into vector code.
void ResampleColumns(const std::uint8_t *source, int width, std::uint8_t *target, int targetHeight,
                     const AxisWeights &axis, std::vector<float> &sum)
{
    const std::size_t stride = static_cast<std::size_t>(width) * 3;
    sum.resize(stride);
    for (int y = 0; y < targetHeight; ++y) {
        std::fill(sum.begin(), sum.end(), 0.0f);
        const float *w = &axis.weights[static_cast<std::size_t>(y) * axis.taps];
        float *s = sum.data();
        for (int k = 0; k < axis.taps; ++k) {
            if (w[k] == 0.0f)
                continue;
            const float weight = w[k];
            const std::uint8_t *in = source + stride * static_cast<std::size_t>(axis.first[y] + k);
            for (std::size_t i = 0; i < stride; ++i)
                s[i] += weight * static_cast<float>(in[i]);
        }
        std::uint8_t *out = target + stride * y;
        for (std::size_t i = 0; i < stride; ++i)
            out[i] = ToByte(s[i]);
    }
}

} // namespace

bool Resample(const std::uint8_t *source, int sourceWidth, int sourceHeight, std::uint8_t *target,
              int targetWidth, int targetHeight, ResampleFilter filter)
{
    try {
        const bool alongRows = sourceWidth != targetWidth;
        const bool alongColumns = sourceHeight != targetHeight;
        std::vector<float> sum;
        if (!alongRows && !alongColumns) {
            std::memcpy(target, source, static_cast<std::size_t>(sourceWidth) * sourceHeight * 3);
            return true;
        }
        if (!alongColumns) {
            ResampleRows(source, sourceWidth, sourceHeight, target, targetWidth,
                         ComputeWeights(sourceWidth, targetWidth, filter));
            return true;
        }
        const AxisWeights columns = ComputeWeights(sourceHeight, targetHeight, filter);
        if (!alongRows) {
            ResampleColumns(source, sourceWidth, target, targetHeight, columns, sum);
            return true;
        }
        const AxisWeights rows = ComputeWeights(sourceWidth, targetWidth, filter);
        // Work in the order that touches fewer samples; column sums run about four times
        // faster per sample than row sums.
        const double rowsFirst = double(sourceHeight) * targetWidth * rows.taps * 4
            + double(targetHeight) * targetWidth * columns.taps;
        const double columnsFirst = double(targetHeight) * sourceWidth * columns.taps
            + double(targetHeight) * targetWidth * rows.taps * 4;
        if (rowsFirst <= columnsFirst) {
            std::vector<std::uint8_t> middle(static_cast<std::size_t>(targetWidth) * sourceHeight
                                             * 3);
            ResampleRows(source, sourceWidth, sourceHeight, middle.data(), targetWidth, rows);
            ResampleColumns(middle.data(), targetWidth, target, targetHeight, columns, sum);
        } else {
            std::vector<std::uint8_t> middle(static_cast<std::size_t>(sourceWidth) * targetHeight
                                             * 3);
            ResampleColumns(source, sourceWidth, middle.data(), targetHeight, columns, sum);
            ResampleRows(middle.data(), sourceWidth, targetHeight, target, targetWidth, rows);
        }
        return true;
    } catch (const std::bad_alloc &) {
        return false;
    }
}

} // namespace vmk
