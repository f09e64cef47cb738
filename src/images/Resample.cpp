#include "images/Resample.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <numbers>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The vector code needs SSSE3 (x86-64 processors have had it since about 2006, but the baseline
// does not promise it) or AVX2: its functions are built for those and chosen at run time.
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define VMK_VECTORS 1
#define VMK_SSSE3 [[gnu::target("ssse3")]]
#define VMK_AVX2 [[gnu::target("avx2")]]
#endif

namespace vmk {
namespace {

// The instructions the sums use.
enum class Level { Plain, Vectors128, Vectors256 };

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

// Sums in fixed point: each target position's weights, from its first to its last non-zero one,
// as 16-bit numbers of kWeightBits fractional bits that add up to exactly one; sums in 32-bit
// integers, which hold them without loss in any order, so that vector and plain code give the
// same bytes.
constexpr int kWeightBits = 14;
constexpr int kWeightOne = 1 << kWeightBits;

struct FixedWeights
{
    int taps = 0; // a multiple of four, the longest window rounded up
    std::vector<int> start; // per target position, its first weight's source index
    std::vector<std::int16_t> weights; // per target position, taps weights, zeros at the end
};

#if defined(__SSE2__)
// Two 16-bit weights in one 32-bit lane, the first in the low half, as a multiply-add takes them.
std::int32_t WeightPairOf(std::int16_t first, std::int16_t second)
{
    return static_cast<std::int32_t>(
        static_cast<std::uint16_t>(first)
        | (static_cast<std::uint32_t>(static_cast<std::uint16_t>(second)) << 16));
}
#endif

#if defined(VMK_VECTORS)
// The weights as the vector code along rows takes them, so that it spends no shuffles on them:
// per two neighbouring positions and four taps, sixteen 32-bit lanes, each a pair of 16-bit
// weights: the first two taps' pair four times for the first position, then for the second,
// then the last two taps' pair likewise. A last position without a neighbour has one of zero
// weights.
std::vector<std::int32_t> PairedWeightsOf(const FixedWeights &fixed)
{
    const std::size_t size = fixed.start.size();
    const std::size_t groups = static_cast<std::size_t>(fixed.taps) / 4;
    std::vector<std::int32_t> paired((size + 1) / 2 * groups * 16, 0);
    for (std::size_t i = 0; i < size; ++i) {
        const std::int16_t *w = &fixed.weights[i * fixed.taps];
        for (std::size_t g = 0; g < groups; ++g, w += 4) {
            std::int32_t *lanes = &paired[((i / 2) * groups + g) * 16 + (i % 2) * 4];
            std::fill_n(lanes, 4, WeightPairOf(w[0], w[1]));
            std::fill_n(lanes + 8, 4, WeightPairOf(w[2], w[3]));
        }
    }
    return paired;
}
#endif

FixedWeights FixedWeightsOf(const AxisWeights &axis)
{
    const std::size_t size = axis.first.size();
    std::vector<int> begin(size);
    std::vector<int> end(size);
    int longest = 1;
    for (std::size_t i = 0; i < size; ++i) {
        const float *w = &axis.weights[i * axis.taps];
        int b = 0;
        while (b + 1 < axis.taps && w[b] == 0.0f)
            ++b;
        int e = axis.taps;
        while (e > b + 1 && w[e - 1] == 0.0f)
            --e;
        begin[i] = b;
        end[i] = e;
        longest = std::max(longest, e - b);
    }
    FixedWeights fixed;
    fixed.taps = (longest + 3) / 4 * 4;
    fixed.start.resize(size);
    fixed.weights.assign(size * fixed.taps, 0);
    for (std::size_t i = 0; i < size; ++i) {
        const int count = end[i] - begin[i];
        const float *w = &axis.weights[i * axis.taps + begin[i]];
        std::int16_t *q = &fixed.weights[i * fixed.taps];
        fixed.start[i] = axis.first[i] + begin[i];
        // Rounded one by one, the weights may miss one by a few units; the largest takes the
        // difference, so that a flat picture stays flat. Lanczos weights stay below 1.3.
        int total = 0;
        int largest = 0;
        for (int k = 0; k < count; ++k) {
            q[k] = static_cast<std::int16_t>(
                std::clamp(std::lround(w[k] * kWeightOne), -32767L, 32767L));
            total += q[k];
            if (w[k] > w[largest])
                largest = k;
        }
        q[largest] = static_cast<std::int16_t>(q[largest] + kWeightOne - total);
    }
    return fixed;
}

// Pictures of one size often follow each other (an import, a slide show), so each thread keeps
// the fixed-point weights of the last few axes it used; a copy costs far less than the sines.
FixedWeights WeightsFor(int sourceSize, int targetSize, ResampleFilter filter)
{
    struct Kept
    {
        int sourceSize = -1; // no size matches an unused entry
        int targetSize = 0;
        ResampleFilter filter = ResampleFilter::Bilinear;
        FixedWeights weights;
    };
    thread_local std::array<Kept, 4> kept;
    thread_local std::size_t next = 0;
    for (const Kept &entry : kept) {
        if (entry.sourceSize == sourceSize && entry.targetSize == targetSize
            && entry.filter == filter)
            return entry.weights;
    }
    Kept &entry = kept[next];
    next = (next + 1) % kept.size();
    entry = {sourceSize, targetSize, filter,
             FixedWeightsOf(ComputeWeights(sourceSize, targetSize, filter))};
    return entry.weights;
}

std::uint8_t FixedToByte(std::int32_t sum)
{
    return static_cast<std::uint8_t>(std::clamp(sum >> kWeightBits, 0, 255));
}

// A row's sums one pixel and one channel at a time. in holds the source row and room for a
// window's length beyond it, all zero.
void FixedRowPlain(const std::uint8_t *in, std::uint8_t *out, int targetWidth,
                   const FixedWeights &fixed)
{
    for (int x = 0; x < targetWidth; ++x) {
        const std::int16_t *w = &fixed.weights[static_cast<std::size_t>(x) * fixed.taps];
        const std::uint8_t *p =
            in + static_cast<std::size_t>(fixed.start[static_cast<std::size_t>(x)]) * 3;
        std::int32_t r = kWeightOne / 2;
        std::int32_t g = kWeightOne / 2;
        std::int32_t b = kWeightOne / 2;
        for (int k = 0; k < fixed.taps; ++k, p += 3) {
            r += w[k] * p[0];
            g += w[k] * p[1];
            b += w[k] * p[2];
        }
        out[x * 3] = FixedToByte(r);
        out[x * 3 + 1] = FixedToByte(g);
        out[x * 3 + 2] = FixedToByte(b);
    }
}

#if defined(VMK_VECTORS)
// The same sums with SSSE3: four taps of a pixel from one 16-byte load, set out as pairs of
// neighbouring taps per channel and multiplied by their pair of weights with one multiply-add
// each; the lanes end as the pixel's red, green and blue sums and an unused one. Reads up to 16
// bytes from a window's first pixel, which the room after the row allows.
[[gnu::always_inline]] VMK_SSSE3 inline __m128i
FixedPixelSums(const std::uint8_t *in, int x, const FixedWeights &fixed, const std::int32_t *paired)
{
    const __m128i firstPairs =
        _mm_setr_epi8(0, -1, 3, -1, 1, -1, 4, -1, 2, -1, 5, -1, -1, -1, -1, -1);
    const __m128i secondPairs =
        _mm_setr_epi8(6, -1, 9, -1, 7, -1, 10, -1, 8, -1, 11, -1, -1, -1, -1, -1);
    const std::size_t groups = static_cast<std::size_t>(fixed.taps) / 4;
    const std::int32_t *w = paired + static_cast<std::size_t>(x / 2) * groups * 16
        + static_cast<std::size_t>(x % 2) * 4;
    const std::uint8_t *p =
        in + static_cast<std::size_t>(fixed.start[static_cast<std::size_t>(x)]) * 3;
    __m128i total = _mm_set1_epi32(kWeightOne / 2);
    for (std::size_t g = 0; g < groups; ++g, p += 12, w += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        total =
            _mm_add_epi32(total,
                          _mm_madd_epi16(_mm_shuffle_epi8(bytes, firstPairs),
                                         _mm_loadu_si128(reinterpret_cast<const __m128i *>(w))));
        total = _mm_add_epi32(
            total,
            _mm_madd_epi16(_mm_shuffle_epi8(bytes, secondPairs),
                           _mm_loadu_si128(reinterpret_cast<const __m128i *>(w + 8))));
    }
    return _mm_srai_epi32(total, kWeightBits);
}

// Four pixels' sums packed to bytes (the saturating packs clamp them) and closed up to twelve.
VMK_SSSE3 void StoreFourPixels(__m128i first, __m128i second, __m128i third, __m128i fourth,
                               std::uint8_t *at)
{
    const __m128i closeUp = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    const __m128i bytes = _mm_shuffle_epi8(
        _mm_packus_epi16(_mm_packs_epi32(first, second), _mm_packs_epi32(third, fourth)), closeUp);
    _mm_storel_epi64(reinterpret_cast<__m128i *>(at), bytes);
    const std::int32_t last = _mm_cvtsi128_si32(_mm_srli_si128(bytes, 8));
    std::memcpy(at + 8, &last, 4);
}

VMK_SSSE3 void StoreOnePixel(__m128i sums, std::uint8_t *at)
{
    const __m128i zero = _mm_setzero_si128();
    const std::int32_t rgb = _mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(sums, zero), zero));
    std::memcpy(at, &rgb, 3);
}

VMK_SSSE3 void FixedRowVectors(const std::uint8_t *in, std::uint8_t *out, int targetWidth,
                               const FixedWeights &fixed, const std::int32_t *paired)
{
    int x = 0;
    for (; x + 4 <= targetWidth; x += 4) {
        StoreFourPixels(
            FixedPixelSums(in, x, fixed, paired), FixedPixelSums(in, x + 1, fixed, paired),
            FixedPixelSums(in, x + 2, fixed, paired), FixedPixelSums(in, x + 3, fixed, paired),
            out + static_cast<std::size_t>(x) * 3);
    }
    for (; x < targetWidth; ++x)
        StoreOnePixel(FixedPixelSums(in, x, fixed, paired), out + static_cast<std::size_t>(x) * 3);
}

// Two neighbouring pixels' sums in the halves of one 256-bit vector, each half as
// FixedPixelSums makes it; x is even.
[[gnu::always_inline]] VMK_AVX2 inline __m256i
FixedPairSums(const std::uint8_t *in, int x, const FixedWeights &fixed, const std::int32_t *paired)
{
    const __m256i firstPairs =
        _mm256_setr_epi8(0, -1, 3, -1, 1, -1, 4, -1, 2, -1, 5, -1, -1, -1, -1, -1, //
                         0, -1, 3, -1, 1, -1, 4, -1, 2, -1, 5, -1, -1, -1, -1, -1);
    const __m256i secondPairs =
        _mm256_setr_epi8(6, -1, 9, -1, 7, -1, 10, -1, 8, -1, 11, -1, -1, -1, -1, -1, //
                         6, -1, 9, -1, 7, -1, 10, -1, 8, -1, 11, -1, -1, -1, -1, -1);
    const std::size_t groups = static_cast<std::size_t>(fixed.taps) / 4;
    const std::int32_t *w = paired + static_cast<std::size_t>(x / 2) * groups * 16;
    const std::uint8_t *p0 =
        in + static_cast<std::size_t>(fixed.start[static_cast<std::size_t>(x)]) * 3;
    const std::uint8_t *p1 =
        in + static_cast<std::size_t>(fixed.start[static_cast<std::size_t>(x) + 1]) * 3;
    __m256i total = _mm256_set1_epi32(kWeightOne / 2);
    for (std::size_t g = 0; g < groups; ++g, p0 += 12, p1 += 12, w += 16) {
        const __m256i bytes = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p0))),
            _mm_loadu_si128(reinterpret_cast<const __m128i *>(p1)), 1);
        total = _mm256_add_epi32(
            total,
            _mm256_madd_epi16(_mm256_shuffle_epi8(bytes, firstPairs),
                              _mm256_loadu_si256(reinterpret_cast<const __m256i *>(w))));
        total = _mm256_add_epi32(
            total,
            _mm256_madd_epi16(_mm256_shuffle_epi8(bytes, secondPairs),
                              _mm256_loadu_si256(reinterpret_cast<const __m256i *>(w + 8))));
    }
    return _mm256_srai_epi32(total, kWeightBits);
}

VMK_AVX2 void FixedRowWide(const std::uint8_t *in, std::uint8_t *out, int targetWidth,
                           const FixedWeights &fixed, const std::int32_t *paired)
{
    int x = 0;
    for (; x + 4 <= targetWidth; x += 4) {
        const __m256i first = FixedPairSums(in, x, fixed, paired);
        const __m256i second = FixedPairSums(in, x + 2, fixed, paired);
        StoreFourPixels(_mm256_castsi256_si128(first), _mm256_extracti128_si256(first, 1),
                        _mm256_castsi256_si128(second), _mm256_extracti128_si256(second, 1),
                        out + static_cast<std::size_t>(x) * 3);
    }
    for (; x < targetWidth; ++x)
        StoreOnePixel(FixedPixelSums(in, x, fixed, paired), out + static_cast<std::size_t>(x) * 3);
}
#endif

// Along rows: rows x sourceWidth into rows x targetWidth. Each source row is copied first into
// a buffer with a window's length of zeros after it, which the windows near the end may read.
void ResampleRows(const std::uint8_t *source, int sourceWidth, int rows, std::uint8_t *target,
                  int targetWidth, const FixedWeights &fixed, Level level)
{
    const std::size_t sourceStride = static_cast<std::size_t>(sourceWidth) * 3;
    const std::size_t targetStride = static_cast<std::size_t>(targetWidth) * 3;
    std::vector<std::uint8_t> row(sourceStride + static_cast<std::size_t>(fixed.taps) * 3 + 16);
#if defined(VMK_VECTORS)
    const std::vector<std::int32_t> paired =
        level == Level::Plain ? std::vector<std::int32_t>() : PairedWeightsOf(fixed);
#else
    (void)level;
#endif
    for (int y = 0; y < rows; ++y) {
        std::memcpy(row.data(), source + sourceStride * y, sourceStride);
        std::uint8_t *out = target + targetStride * y;
#if defined(VMK_VECTORS)
        if (level == Level::Vectors256) {
            FixedRowWide(row.data(), out, targetWidth, fixed, paired.data());
            continue;
        }
        if (level == Level::Vectors128) {
            FixedRowVectors(row.data(), out, targetWidth, fixed, paired.data());
            continue;
        }
#endif
        FixedRowPlain(row.data(), out, targetWidth, fixed);
    }
}

// Each pair of weights four times over, as one multiply-add takes it.
struct alignas(16) WeightPair
{
    std::int32_t lanes[4];
};
using WeightPairs = std::vector<WeightPair>;

#if defined(VMK_VECTORS)
// The sums of SumColumns 32 bytes at a time; where it stopped. The unpacking and packing work
// within each 128-bit half, so the bytes come out in order.
VMK_AVX2 std::size_t SumColumnsWide(const std::uint8_t *const *rows, std::size_t count,
                                    std::size_t stride, std::uint8_t *out, const WeightPairs &pairs)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i half = _mm256_set1_epi32(kWeightOne / 2);
    std::size_t i = 0;
    for (; i + 32 <= stride; i += 32) {
        __m256i sum0 = half;
        __m256i sum1 = half;
        __m256i sum2 = half;
        __m256i sum3 = half;
        for (std::size_t k = 0; k < count; k += 2) {
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(rows[k] + i));
            const __m256i b =
                _mm256_loadu_si256(reinterpret_cast<const __m256i *>(rows[k + 1] + i));
            const __m256i low = _mm256_unpacklo_epi8(a, b);
            const __m256i high = _mm256_unpackhi_epi8(a, b);
            const __m256i pair = _mm256_broadcastsi128_si256(
                _mm_load_si128(reinterpret_cast<const __m128i *>(pairs[k / 2].lanes)));
            sum0 = _mm256_add_epi32(sum0, _mm256_madd_epi16(_mm256_unpacklo_epi8(low, zero), pair));
            sum1 = _mm256_add_epi32(sum1, _mm256_madd_epi16(_mm256_unpackhi_epi8(low, zero), pair));
            sum2 =
                _mm256_add_epi32(sum2, _mm256_madd_epi16(_mm256_unpacklo_epi8(high, zero), pair));
            sum3 =
                _mm256_add_epi32(sum3, _mm256_madd_epi16(_mm256_unpackhi_epi8(high, zero), pair));
        }
        const __m256i words = _mm256_packs_epi32(_mm256_srai_epi32(sum0, kWeightBits),
                                                 _mm256_srai_epi32(sum1, kWeightBits));
        const __m256i more = _mm256_packs_epi32(_mm256_srai_epi32(sum2, kWeightBits),
                                                _mm256_srai_epi32(sum3, kWeightBits));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + i), _mm256_packus_epi16(words, more));
    }
    return i;
}
#endif

#if defined(__SSE2__)
// The sums of SumColumns sixteen bytes at a time from byte i on; where it stopped.
std::size_t SumColumnsNarrow(const std::uint8_t *const *rows, std::size_t count, std::size_t stride,
                             std::uint8_t *out, const WeightPairs &pairs, std::size_t i)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi32(kWeightOne / 2);
    for (; i + 16 <= stride; i += 16) {
        __m128i sum0 = half;
        __m128i sum1 = half;
        __m128i sum2 = half;
        __m128i sum3 = half;
        for (std::size_t k = 0; k < count; k += 2) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(rows[k] + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(rows[k + 1] + i));
            // The two rows' bytes side by side, then widened: a0 b0 a1 b1 ... as 16-bit lanes.
            const __m128i low = _mm_unpacklo_epi8(a, b);
            const __m128i high = _mm_unpackhi_epi8(a, b);
            const __m128i pair =
                _mm_load_si128(reinterpret_cast<const __m128i *>(pairs[k / 2].lanes));
            sum0 = _mm_add_epi32(sum0, _mm_madd_epi16(_mm_unpacklo_epi8(low, zero), pair));
            sum1 = _mm_add_epi32(sum1, _mm_madd_epi16(_mm_unpackhi_epi8(low, zero), pair));
            sum2 = _mm_add_epi32(sum2, _mm_madd_epi16(_mm_unpacklo_epi8(high, zero), pair));
            sum3 = _mm_add_epi32(sum3, _mm_madd_epi16(_mm_unpackhi_epi8(high, zero), pair));
        }
        const __m128i words =
            _mm_packs_epi32(_mm_srai_epi32(sum0, kWeightBits), _mm_srai_epi32(sum1, kWeightBits));
        const __m128i more =
            _mm_packs_epi32(_mm_srai_epi32(sum2, kWeightBits), _mm_srai_epi32(sum3, kWeightBits));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm_packus_epi16(words, more));
    }
    return i;
}
#endif

// A target row's sums along columns: each byte of the rows weighted and summed, two rows to a
// multiply-add, 32 bytes at a time with AVX2, then sixteen with SSE2, the rest in plain code.
// count is even (the last weight may be zero).
void SumColumns(const std::uint8_t *const *rows, const std::int16_t *weights, std::size_t count,
                std::size_t stride, std::uint8_t *out, WeightPairs &pairs,
                std::vector<std::int32_t> &sums, Level level)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    if (level != Level::Plain) {
        pairs.resize(count / 2);
        for (std::size_t k = 0; k < count; k += 2) {
            const std::int32_t pair = WeightPairOf(weights[k], weights[k + 1]);
            pairs[k / 2] = {{pair, pair, pair, pair}};
        }
#if defined(VMK_VECTORS)
        if (level == Level::Vectors256)
            i = SumColumnsWide(rows, count, stride, out, pairs);
#endif
        i = SumColumnsNarrow(rows, count, stride, out, pairs, i);
    }
#else
    (void)pairs;
    (void)level;
#endif
    // Row by row over the bytes left, which compilers turn into vector code of their own.
    const std::size_t rest = stride - i;
    if (rest == 0)
        return;
    sums.assign(rest, kWeightOne / 2);
    for (std::size_t k = 0; k < count; ++k) {
        const std::int32_t weight = weights[k];
        const std::uint8_t *in = rows[k] + i;
        for (std::size_t j = 0; j < rest; ++j)
            sums[j] += weight * in[j];
    }
    for (std::size_t j = 0; j < rest; ++j)
        out[i + j] = FixedToByte(sums[j]);
}

// Along columns: width x (the source's rows) into width x targetHeight, in fixed point as
// along rows. A window's weights after its last non-zero one are left out, so that no row past
// the source is read.
void ResampleColumns(const std::uint8_t *source, int width, std::uint8_t *target, int targetHeight,
                     const FixedWeights &fixed, Level level)
{
    const std::size_t stride = static_cast<std::size_t>(width) * 3;
    std::vector<const std::uint8_t *> rows;
    std::vector<std::int16_t> weights;
    WeightPairs pairs;
    std::vector<std::int32_t> sums;
    for (int y = 0; y < targetHeight; ++y) {
        const std::int16_t *q = &fixed.weights[static_cast<std::size_t>(y) * fixed.taps];
        int count = fixed.taps;
        while (count > 1 && q[count - 1] == 0)
            --count;
        rows.clear();
        weights.assign(q, q + count);
        for (int k = 0; k < count; ++k)
            rows.push_back(
                source
                + stride * static_cast<std::size_t>(fixed.start[static_cast<std::size_t>(y)] + k));
        if (count % 2 != 0) {
            rows.push_back(rows.back());
            weights.push_back(0);
        }
        SumColumns(rows.data(), weights.data(), rows.size(), stride, target + stride * y, pairs,
                   sums, level);
    }
}

} // namespace

int ResampleVectorBits()
{
#if defined(VMK_VECTORS)
    static const int bits = [] {
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx2"))
            return 256;
        return __builtin_cpu_supports("ssse3") ? 128 : 0;
    }();
    return bits;
#else
    return 0;
#endif
}

namespace {

// The widest instructions the code asked for that the processor has.
Level LevelFor(ResampleCode code)
{
    const int bits = ResampleVectorBits();
    if (code == ResampleCode::Plain || bits == 0)
        return Level::Plain;
    if (code == ResampleCode::Vectors128 || bits == 128)
        return Level::Vectors128;
    return Level::Vectors256;
}

} // namespace

bool Resample(const std::uint8_t *source, int sourceWidth, int sourceHeight, std::uint8_t *target,
              int targetWidth, int targetHeight, ResampleFilter filter, ResampleCode code)
{
    const Level level = LevelFor(code);
    try {
        const bool alongRows = sourceWidth != targetWidth;
        const bool alongColumns = sourceHeight != targetHeight;
        if (!alongRows && !alongColumns) {
            std::memcpy(target, source, static_cast<std::size_t>(sourceWidth) * sourceHeight * 3);
            return true;
        }
        if (!alongColumns) {
            ResampleRows(source, sourceWidth, sourceHeight, target, targetWidth,
                         WeightsFor(sourceWidth, targetWidth, filter), level);
            return true;
        }
        const FixedWeights columns = WeightsFor(sourceHeight, targetHeight, filter);
        if (!alongRows) {
            ResampleColumns(source, sourceWidth, target, targetHeight, columns, level);
            return true;
        }
        const FixedWeights rows = WeightsFor(sourceWidth, targetWidth, filter);
        // Work in the order that touches fewer samples; column sums take about half the time
        // per sample that row sums take.
        const double rowsFirst = double(sourceHeight) * targetWidth * rows.taps * 2
            + double(targetHeight) * targetWidth * columns.taps;
        const double columnsFirst = double(targetHeight) * sourceWidth * columns.taps
            + double(targetHeight) * targetWidth * rows.taps * 2;
        if (rowsFirst <= columnsFirst) {
            const std::unique_ptr<std::uint8_t[]> middle(
                new std::uint8_t[static_cast<std::size_t>(targetWidth) * sourceHeight * 3]);
            ResampleRows(source, sourceWidth, sourceHeight, middle.get(), targetWidth, rows, level);
            ResampleColumns(middle.get(), targetWidth, target, targetHeight, columns, level);
        } else {
            const std::unique_ptr<std::uint8_t[]> middle(
                new std::uint8_t[static_cast<std::size_t>(sourceWidth) * targetHeight * 3]);
            ResampleColumns(source, sourceWidth, middle.get(), targetHeight, columns, level);
            ResampleRows(middle.get(), sourceWidth, targetHeight, target, targetWidth, rows, level);
        }
        return true;
    } catch (const std::bad_alloc &) {
        return false;
    }
}

} // namespace vmk
