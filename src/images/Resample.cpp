#include "images/Resample.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <new>
#include <numbers>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Pictures of one size often follow each other (an import, a slide show), so each thread keeps
// the weights of the last few axes it used; a copy costs far less than the sines.
AxisWeights WeightsFor(int sourceSize, int targetSize, ResampleFilter filter)
{
    struct Kept
    {
        int sourceSize = -1; // no size matches an unused entry
        int targetSize = 0;
        ResampleFilter filter = ResampleFilter::Bilinear;
        AxisWeights axis;
    };
    thread_local std::array<Kept, 4> kept;
    thread_local std::size_t next = 0;
    for (const Kept &entry : kept) {
        if (entry.sourceSize == sourceSize && entry.targetSize == targetSize
            && entry.filter == filter)
            return entry.axis;
    }
    Kept &entry = kept[next];
    next = (next + 1) % kept.size();
    entry = {sourceSize, targetSize, filter, ComputeWeights(sourceSize, targetSize, filter)};
    return entry.axis;
}

// Rounds a sum to the nearest byte, clamped; written as min and max so that loops of it become
// vector code.
std::uint8_t ToByte(float value)
{
    return static_cast<std::uint8_t>(std::min(std::max(value, 0.0f), 255.0f) + 0.5f);
}

#if !defined(__SSE2__)
// One row along its length, one channel at a time.
void ResampleRow(const std::uint8_t *in, std::uint8_t *out, int targetWidth,
                 const AxisWeights &axis)
{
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
#endif

#if defined(__SSE2__)
// The same rows with a pixel's three channels in the lanes of one vector. Each lane does the
// products and sums of ResampleRow in the same order, so the bytes are the same. Each row is
// turned into floats once, four to a pixel, and each weight is kept four times over, so that a
// tap is two loads, a product and a sum.
class RowVectors
{
public:
    RowVectors(int sourceWidth, const AxisWeights &axis)
        : m_axis(axis)
        , m_pixels(static_cast<std::size_t>(sourceWidth) * 4)
        , m_weights(axis.weights.size() * 4)
    {
        for (std::size_t i = 0; i < axis.weights.size(); ++i)
            _mm_storeu_ps(&m_weights[i * 4], _mm_set1_ps(axis.weights[i]));
    }

    void resample(const std::uint8_t *in, std::uint8_t *out, int targetWidth)
    {
        load(in);
        int x = 0;
        // Four pixels side by side: their sums do not wait for each other.
        for (; x + 4 <= targetWidth; x += 4) {
            const int taps = m_axis.taps;
            const float *w = &m_weights[static_cast<std::size_t>(x) * taps * 4];
            const float *p0 = pixel(x);
            const float *p1 = pixel(x + 1);
            const float *p2 = pixel(x + 2);
            const float *p3 = pixel(x + 3);
            const std::size_t next = static_cast<std::size_t>(taps) * 4;
            __m128 sum0 = _mm_setzero_ps();
            __m128 sum1 = _mm_setzero_ps();
            __m128 sum2 = _mm_setzero_ps();
            __m128 sum3 = _mm_setzero_ps();
            for (int k = 0; k < taps; ++k, w += 4) {
                const std::size_t at = static_cast<std::size_t>(k) * 4;
                sum0 = _mm_add_ps(sum0, _mm_mul_ps(_mm_loadu_ps(w), _mm_loadu_ps(p0 + at)));
                sum1 = _mm_add_ps(sum1, _mm_mul_ps(_mm_loadu_ps(w + next), _mm_loadu_ps(p1 + at)));
                sum2 =
                    _mm_add_ps(sum2, _mm_mul_ps(_mm_loadu_ps(w + 2 * next), _mm_loadu_ps(p2 + at)));
                sum3 =
                    _mm_add_ps(sum3, _mm_mul_ps(_mm_loadu_ps(w + 3 * next), _mm_loadu_ps(p3 + at)));
            }
            store(sum0, out, x);
            store(sum1, out, x + 1);
            store(sum2, out, x + 2);
            store(sum3, out, x + 3);
        }
        for (; x < targetWidth; ++x)
            store(sum(x), out, x);
    }

private:
    void load(const std::uint8_t *in)
    {
        const __m128i zero = _mm_setzero_si128();
        const std::size_t count = m_pixels.size() / 4;
        // Four bytes at a time but for the last pixel, which has no byte after it.
        for (std::size_t i = 0; i + 1 < count; ++i) {
            std::int32_t pixel;
            std::memcpy(&pixel, in + i * 3, 4);
            const __m128i bytes = _mm_cvtsi32_si128(pixel);
            const __m128i lanes = _mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero);
            _mm_storeu_ps(&m_pixels[i * 4], _mm_cvtepi32_ps(lanes));
        }
        const std::uint8_t *last = in + (count - 1) * 3;
        _mm_storeu_ps(&m_pixels[(count - 1) * 4], _mm_setr_ps(last[0], last[1], last[2], 0.0f));
    }

    const float *pixel(int x) const
    {
        return &m_pixels[static_cast<std::size_t>(m_axis.first[x]) * 4];
    }

    __m128 sum(int x) const
    {
        const int taps = m_axis.taps;
        const float *w = &m_weights[static_cast<std::size_t>(x) * taps * 4];
        const float *p = pixel(x);
        __m128 total = _mm_setzero_ps();
        for (int k = 0; k < taps; ++k, w += 4, p += 4)
            total = _mm_add_ps(total, _mm_mul_ps(_mm_loadu_ps(w), _mm_loadu_ps(p)));
        return total;
    }

    static void store(__m128 sum, std::uint8_t *out, int x)
    {
        const __m128i zero = _mm_setzero_si128();
        const __m128 clamped = _mm_min_ps(_mm_max_ps(sum, _mm_setzero_ps()), _mm_set1_ps(255.0f));
        const __m128i whole = _mm_cvttps_epi32(_mm_add_ps(clamped, _mm_set1_ps(0.5f)));
        const std::int32_t rgb =
            _mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(whole, zero), zero));
        std::memcpy(out + static_cast<std::size_t>(x) * 3, &rgb, 3);
    }

    const AxisWeights &m_axis;
    std::vector<float> m_pixels;
    std::vector<float> m_weights;
};
#endif

// ToByte over a run of sums, sixteen at a time where SSE2 is there.
void ToBytes(const float *sums, std::uint8_t *out, std::size_t count)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128 low = _mm_setzero_ps();
    const __m128 high = _mm_set1_ps(255.0f);
    const __m128 half = _mm_set1_ps(0.5f);
    const auto round = [&](std::size_t at) {
        const __m128 value = _mm_loadu_ps(sums + at);
        return _mm_cvttps_epi32(_mm_add_ps(_mm_min_ps(_mm_max_ps(value, low), high), half));
    };
    for (; i + 16 <= count; i += 16) {
        const __m128i first = _mm_packs_epi32(round(i), round(i + 4));
        const __m128i second = _mm_packs_epi32(round(i + 8), round(i + 12));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm_packus_epi16(first, second));
    }
#endif
    for (; i < count; ++i)
        out[i] = ToByte(sums[i]);
}

// Along rows: rows x sourceWidth into rows x targetWidth.
void ResampleRows(const std::uint8_t *source, int sourceWidth, int rows, std::uint8_t *target,
                  int targetWidth, const AxisWeights &axis)
{
    const std::size_t sourceStride = static_cast<std::size_t>(sourceWidth) * 3;
    const std::size_t targetStride = static_cast<std::size_t>(targetWidth) * 3;
#if defined(__SSE2__)
    RowVectors vectors(sourceWidth, axis);
#endif
    for (int y = 0; y < rows; ++y) {
        const std::uint8_t *in = source + sourceStride * y;
        std::uint8_t *out = target + targetStride * y;
#if defined(__SSE2__)
        vectors.resample(in, out, targetWidth);
#else
        ResampleRow(in, out, targetWidth, axis);
#endif
    }
}

// Source rows as floats, each turned once and kept while a window still reaches it. The
// windows' first rows never go back, so a ring of one window's size holds every row one window
// needs.
class FloatRows
{
public:
    FloatRows(const std::uint8_t *source, std::size_t stride, int taps)
        : m_source(source)
        , m_stride(stride)
        , m_held(static_cast<std::size_t>(taps), -1)
        , m_values(stride * static_cast<std::size_t>(taps))
    { }

    const float *row(int index)
    {
        const std::size_t slot = static_cast<std::size_t>(index) % m_held.size();
        float *values = m_values.data() + slot * m_stride;
        if (m_held[slot] != index) {
            const std::uint8_t *in = m_source + m_stride * static_cast<std::size_t>(index);
            for (std::size_t i = 0; i < m_stride; ++i)
                values[i] = static_cast<float>(in[i]);
            m_held[slot] = index;
        }
        return values;
    }

private:
    const std::uint8_t *m_source;
    std::size_t m_stride;
    std::vector<int> m_held;
    std::vector<float> m_values;
};

// Along columns: whole rows are weighted and summed, which the compiler turns into vector code.
// Up to four rows are added per pass over the sums, each in turn, as one at a time would; the
// first pass starts from its first product, which is that product plus zero.
void ResampleColumns(const std::uint8_t *source, int width, std::uint8_t *target, int targetHeight,
                     const AxisWeights &axis, std::vector<float> &sum)
{
    const std::size_t stride = static_cast<std::size_t>(width) * 3;
    sum.resize(stride);
    FloatRows floats(source, stride, axis.taps);
    std::vector<float> weights;
    std::vector<const float *> rows;
    for (int y = 0; y < targetHeight; ++y) {
        // The rows of non-zero weight.
        weights.clear();
        rows.clear();
        const float *w = &axis.weights[static_cast<std::size_t>(y) * axis.taps];
        for (int k = 0; k < axis.taps; ++k) {
            if (w[k] != 0.0f) {
                weights.push_back(w[k]);
                rows.push_back(floats.row(axis.first[y] + k));
            }
        }
        float *s = sum.data();
        std::size_t k = 0;
        if (rows.size() >= 4) {
            const float w0 = weights[0];
            const float w1 = weights[1];
            const float w2 = weights[2];
            const float w3 = weights[3];
            const float *in0 = rows[0];
            const float *in1 = rows[1];
            const float *in2 = rows[2];
            const float *in3 = rows[3];
            for (std::size_t i = 0; i < stride; ++i)
                s[i] = ((w0 * in0[i] + w1 * in1[i]) + w2 * in2[i]) + w3 * in3[i];
            k = 4;
        } else if (!rows.empty()) {
            const float w0 = weights[0];
            const float *in0 = rows[0];
            for (std::size_t i = 0; i < stride; ++i)
                s[i] = w0 * in0[i];
            k = 1;
        } else {
            std::fill(sum.begin(), sum.end(), 0.0f);
        }
        for (; k + 4 <= rows.size(); k += 4) {
            const float w0 = weights[k];
            const float w1 = weights[k + 1];
            const float w2 = weights[k + 2];
            const float w3 = weights[k + 3];
            const float *in0 = rows[k];
            const float *in1 = rows[k + 1];
            const float *in2 = rows[k + 2];
            const float *in3 = rows[k + 3];
            for (std::size_t i = 0; i < stride; ++i)
                s[i] = (((s[i] + w0 * in0[i]) + w1 * in1[i]) + w2 * in2[i]) + w3 * in3[i];
        }
        for (; k < rows.size(); ++k) {
            const float weight = weights[k];
            const float *in = rows[k];
            for (std::size_t i = 0; i < stride; ++i)
                s[i] += weight * in[i];
        }
        ToBytes(s, target + stride * y, stride);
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
                         WeightsFor(sourceWidth, targetWidth, filter));
            return true;
        }
        const AxisWeights columns = WeightsFor(sourceHeight, targetHeight, filter);
        if (!alongRows) {
            ResampleColumns(source, sourceWidth, target, targetHeight, columns, sum);
            return true;
        }
        const AxisWeights rows = WeightsFor(sourceWidth, targetWidth, filter);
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
