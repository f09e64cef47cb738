/*
 * Implements the editor's whole-picture operations on packed three-byte pixels. Most of them go
 * through ForEachPixel, which hands row bands to ForEachRowBand, runs a per-pixel callback over
 * each band, then clears the image's cached data. AutoAdjust measures the picture in two banded
 * passes, each band writing only its own Band slot, and folds the bands in order before handing a
 * stretch and a colour shift to ShiftColours, which AdjustHsl shares. SharpenBlur copies the
 * pixels first and lets the kernels read that copy while they write the image.
 */
#include "editor/Adjustments.h"

#include "editor/ColourModel.h"
#include "editor/ColourShift.h"
#include "editor/RowBands.h"
#include "editor/SharpenBlurKernels.h"
#include "images/CIDImage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace vmk::editor {
namespace {

std::size_t RowBytes(const CIDImage &image)
{
    // Rows are taken as packed with no padding: a 100-pixel row is 300 bytes, and row y starts at
    // byte y * 300.
    return static_cast<std::size_t>(image.Width()) * 3;
}

// Calls visit (pixel) for every pixel, in row bands.
template<typename Visit> void ForEachPixel(CIDImage &image, int threads, Visit visit)
{
    if (image.IsEmpty())
        return;
    std::uint8_t *pixels = image.Pixels();
    const std::size_t stride = RowBytes(image);
    ForEachRowBand(image.Height(), threads, [&](int first, int end) {
        std::uint8_t *p = pixels + stride * first;
        // Rows first to end - 1 are walked as one run of bytes, which only works because rows have
        // no padding.
        std::uint8_t *const stop = pixels + stride * end;
        for (; p != stop; p += 3)
            visit(p);
    });
    // Runs once after ForEachRowBand returns rather than once per band.
    image.ClearCached();
}

// Scales lightness and saturation of every pixel but black and turns its hue, each channel first
// going through its table (the stretch of the automatic adjustment, or none).
void ShiftColours(CIDImage &image, const ColourShift &shift, const std::array<ToneTable, 3> *first,
                  int threads)
{
    ForEachPixel(image, threads, [&](std::uint8_t *p) {
        // With a stretch, each channel goes through its own table before the shift, so stretch and
        // shift together cost a single pass.
        const Rgb rgb = first ? shift((*first)[0][p[0]], (*first)[1][p[1]], (*first)[2][p[2]])
                              : shift(p[0], p[1], p[2]);
        p[0] = rgb.r;
        p[1] = rgb.g;
        p[2] = rgb.b;
    });
}

} // namespace

void ApplyToneTable(CIDImage &image, const ToneTable &table, int threads)
{
    ForEachPixel(image, threads, [&](std::uint8_t *p) {
        p[0] = table[p[0]];
        p[1] = table[p[1]];
        p[2] = table[p[2]];
    });
}

void ApplyChannelTables(CIDImage &image, const ToneTable &red, const ToneTable &green,
                        const ToneTable &blue, int threads)
{
    ForEachPixel(image, threads, [&](std::uint8_t *p) {
        p[0] = red[p[0]];
        p[1] = green[p[1]];
        p[2] = blue[p[2]];
    });
}

void AutoAdjust(CIDImage &image, int saturation, int brightness, int threads)
{
    if (image.IsEmpty())
        return;
    const std::uint8_t *pixels = image.Pixels();
    const std::size_t stride = RowBytes(image);
    const std::size_t count = static_cast<std::size_t>(image.Width()) * image.Height();
    const int height = image.Height();

    // First pass, per band: the brightest sum, the lightness total (twice, as an integer) and the
    // saturation total, summed in picture order within the band and over the bands in order, so
    // that any number of threads gives the same total.
    std::vector<double> saturationOf(256 * 256);
    // Saturation(mx, mn) for every pair with mn <= mx, looked up per pixel; the entries with mn >
    // mx stay 0 and are never read, since mn <= mx for every pixel.
    for (int mx = 0; mx < 256; ++mx)
        for (int mn = 0; mn <= mx; ++mn)
            saturationOf[mx * 256 + mn] = Saturation(mx, mn);
    struct Band
    {
        int brightest = 0;
        std::int64_t lightnessTwice = 0;
        double saturation = 0;
        std::array<int, 3> maxima{};
    };
    std::vector<Band> bands(static_cast<std::size_t>(RowBandCount(height)));
    ForEachRowBand(height, threads, [&](int first, int end) {
        // The slot is found as first / kBandRows, so each band must start at a multiple of
        // kBandRows.
        Band &band = bands[static_cast<std::size_t>(first / kBandRows)];
        const std::uint8_t *p = pixels + stride * first;
        const std::uint8_t *const stop = pixels + stride * end;
        for (; p != stop; p += 3) {
            // R + G + B, from 0 to 765.
            band.brightest = std::max(band.brightest, p[0] + p[1] + p[2]);
            const int mx = std::max({p[0], p[1], p[2]});
            const int mn = std::min({p[0], p[1], p[2]});
            // mx + mn is twice the HSL lightness, kept integer: (200, 100, 50) adds 250, a
            // lightness of 125.
            band.lightnessTwice += mx + mn;
            band.saturation += saturationOf[mx * 256 + mn];
        }
    });
    // Second pass: a pixel raises the maxima when its sum is at least every sum before it in
    // picture order; each band starts from the brightest sum of the bands above it.
    std::vector<int> above(bands.size(), 0);
    // above[b] is the brightest sum among bands 0 to b - 1; above[0] stays 0.
    for (std::size_t b = 1; b < bands.size(); ++b)
        above[b] = std::max(above[b - 1], bands[b - 1].brightest);
    ForEachRowBand(height, threads, [&](int first, int end) {
        const auto b = static_cast<std::size_t>(first / kBandRows);
        Band &band = bands[b];
        int brightest = above[b];
        // No pixel of this band can reach the brightest sum above it, so none can raise the
        // maxima.
        if (band.brightest < brightest)
            return;
        const std::uint8_t *p = pixels + stride * first;
        const std::uint8_t *const stop = pixels + stride * end;
        for (; p != stop; p += 3) {
            const int sum = p[0] + p[1] + p[2];
            // Ties count too. Pixels (255, 0, 0) with sum 255 and then (100, 100, 100) with sum
            // 300 both pass, giving maxima 255, 100, 100, not just the brightest pixel's channels.
            if (sum >= brightest) {
                for (int c = 0; c < 3; ++c)
                    band.maxima[c] = std::max<int>(band.maxima[c], p[c]);
                brightest = sum;
            }
        }
    });
    std::array<int, 3> maxima{};
    std::int64_t lightnessTwice = 0;
    double saturationTotal = 0;
    for (const Band &band : bands) {
        for (int c = 0; c < 3; ++c)
            maxima[c] = std::max(maxima[c], band.maxima[c]);
        lightnessTwice += band.lightnessTwice;
        saturationTotal += band.saturation;
    }

    std::array<ToneTable, 3> stretch;
    // A sum of at least 750 forces each maximum to at least 240, since the other two are at most
    // 510, so the division below never sees zero. With maxima[0] = 250, v = 200 maps to 255 * 200
    // / 250 = 204 and v = 250 to 255.
    const bool stretches = maxima[0] + maxima[1] + maxima[2] >= 750;
    if (stretches) {
        for (int c = 0; c < 3; ++c)
            for (int v = 0; v < 256; ++v)
                stretch[c][v] = static_cast<std::uint8_t>(std::min(255, 255 * v / maxima[c]));
    }
    // The mean HSL lightness, 0 to 255.
    const double meanLightness = static_cast<double>(lightnessTwice) / 2 / count;
    // A mean of 100 with brightness 0 gives 50, a lightness factor of 1.5; a mean of 255 clamps to
    // -100, a factor of 0.
    const double g = std::clamp(150 - meanLightness + brightness, -100.0, 100.0) * 0.01;
    // Ten times the mean saturation is subtracted: a mean of 5 with saturation 0 gives -50, a
    // factor of 0.5.
    const double h = std::clamp(saturation - 10 * (saturationTotal / count), -100.0, 100.0) * 0.01;
    // The hue is left unturned; only saturation and lightness are scaled.
    ShiftColours(image, ColourShift(0, h + 1, g + 1), stretches ? &stretch : nullptr, threads);
}

void AdjustHsl(CIDImage &image, int hue, int saturation, int lightness, int threads)
{
    ShiftColours(image, ColourShift(hue, 1 + 0.01 * saturation, 1 + 0.01 * lightness), nullptr,
                 threads);
}

void SharpenBlur(CIDImage &image, int amount, int threads)
{
    if (image.IsEmpty() || amount == 0)
        return;
    // A copy taken before any change, handed to the kernels as their source.
    const std::vector<std::uint8_t> source(image.Pixels(),
                                           image.Pixels() + RowBytes(image) * image.Height());
    // The same amount applies at every pixel; the blur gets it as a positive number.
    if (amount > 0)
        SharpenPixels(image, source, threads, [amount](int, int) { return amount; });
    else
        BlurPixels(image, source, threads, [amount](int, int) { return -amount; });
    // These kernels write the image directly, not through ForEachPixel, so the cache is cleared
    // here.
    image.ClearCached();
}

void ConvertToGrey(CIDImage &image, int threads)
{
    ForEachPixel(image, threads, [](std::uint8_t *p) {
        // (255, 0, 0) gives 76.245, stored as 76.
        const auto grey = static_cast<std::uint8_t>(0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]);
        p[0] = p[1] = p[2] = grey;
    });
}

} // namespace vmk::editor
