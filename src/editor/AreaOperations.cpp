/*
 * Applies colour and sharpness changes inside a selection, with optional feathering. A feather has
 * a number of levels; each function prepares one table or colour shift per level, k / levels of
 * the full effect, and ApplyWithinSelection calls back with each selected pixel and its level.
 * FixRedEye rasterises an ellipse and recolours the strongly saturated pixels whose hue falls
 * outside a band set by range.
 */
#include "editor/AreaOperations.h"

#include "editor/ColourShift.h"
#include "editor/SharpenBlurKernels.h"
#include "images/CIDImage.h"

#include <memory>

namespace vmk::editor {
namespace {

// T_k for k = 0..levels.
std::vector<ToneTable> BlendedTables(const ToneTable &table, int levels)
{
    // One table per level from 0 to levels; levels must be at least 1, since it divides below.
    std::vector<ToneTable> tables(static_cast<std::size_t>(levels) + 1);
    for (int k = 0; k <= levels; ++k)
        for (int i = 0; i < 256; ++i)
            tables[k][i] = static_cast<std::uint8_t>(i + (table[i] - i) * k / levels);
    return tables;
}

} // namespace

void AreaToneTable(CIDImage &image, const Selection &selection, const Feather &feather,
                   const ToneTable &table, int threads)
{
    const std::vector<ToneTable> tables = BlendedTables(table, feather.levels());
    ApplyWithinSelection(image, selection, feather, threads, [&](std::uint8_t *p, int level) {
        const ToneTable &t = tables[static_cast<std::size_t>(level)];
        p[0] = t[p[0]];
        p[1] = t[p[1]];
        p[2] = t[p[2]];
    });
}

void AreaChannelTables(CIDImage &image, const Selection &selection, const Feather &feather,
                       const ToneTable &red, const ToneTable &green, const ToneTable &blue,
                       int threads)
{
    const int levels = feather.levels();
    const std::vector<ToneTable> r = BlendedTables(red, levels);
    const std::vector<ToneTable> g = BlendedTables(green, levels);
    const std::vector<ToneTable> b = BlendedTables(blue, levels);
    ApplyWithinSelection(image, selection, feather, threads, [&](std::uint8_t *p, int level) {
        const auto k = static_cast<std::size_t>(level);
        p[0] = r[k][p[0]];
        p[1] = g[k][p[1]];
        p[2] = b[k][p[2]];
    });
}

void AreaHsl(CIDImage &image, const Selection &selection, const Feather &feather, int hue,
             int saturation, int lightness, int threads)
{
    if (image.IsEmpty())
        return;
    const int levels = feather.levels();
    // The shifts of the rings that occur, made before the pixels are shared among threads.
    std::vector<bool> present(static_cast<std::size_t>(levels) + 1, levels == 1);
    if (levels > 1)
        for (std::uint8_t depth : RingDepths(selection, levels))
            present[depth] = true;
    std::vector<std::unique_ptr<ColourShift>> shifts(present.size());
    for (int k = 1; k <= levels; ++k) {
        if (!present[static_cast<std::size_t>(k)])
            continue;
        // Hue 60 with 3 levels at k = 1 turns 20 degrees, and saturation 30 scales by 1.1.
        const double fraction = static_cast<double>(k) / levels;
        shifts[static_cast<std::size_t>(k)] = std::make_unique<ColourShift>(
            hue * fraction, 1 + 0.01 * saturation * fraction, 1 + 0.01 * lightness * fraction);
    }
    // shifts[0] and the missing levels are never built, so the callback must only pass levels that
    // occur, from 1 up.
    ApplyWithinSelection(image, selection, feather, threads, [&](std::uint8_t *p, int level) {
        const Rgb rgb = (*shifts[static_cast<std::size_t>(level)])(p[0], p[1], p[2]);
        p[0] = rgb.r;
        p[1] = rgb.g;
        p[2] = rgb.b;
    });
}

void AreaSharpenBlur(CIDImage &image, const Selection &selection, const Feather &feather,
                     int amount, int threads)
{
    // A selection of a different size from the picture makes the call do nothing.
    if (image.IsEmpty() || amount == 0 || selection.width() != image.Width()
        || selection.height() != image.Height())
        return;
    const int levels = feather.levels();
    const std::vector<std::uint8_t> depths =
        levels > 1 ? RingDepths(selection, levels) : std::vector<std::uint8_t>();
    const int width = image.Width();
    const auto amountAt = [&](int x, int y) {
        if (!selection.at(x, y))
            return 0;
        // Without feathering every selected pixel is level 1 of 1, the full amount.
        const int level = depths.empty() ? 1 : depths[static_cast<std::size_t>(y) * width + x];
        // Amount 60 with 4 levels at level 1 gives 15; unselected pixels get 0 and stay as they
        // are.
        return amount * level / levels;
    };
    const std::vector<std::uint8_t> source(
        image.Pixels(), image.Pixels() + static_cast<std::size_t>(width) * 3 * image.Height());
    if (amount > 0)
        SharpenPixels(image, source, threads, amountAt);
    else
        BlurPixels(image, source, threads, [&](int x, int y) { return -amountAt(x, y); });
    image.ClearCached();
}

// HSV hue in degrees, 0 up to below 360; black and grey give 0. (255, 0, 128) gives 60 * -128 /
// 255, about -30.1, turned into about 329.9.
double RedEyeHue(int r, int g, int b)
{
    const int v = std::max({r, g, b});
    const int spread = v - std::min({r, g, b});
    if (v == 0 || spread == 0)
        return 0;
    double h = 0;
    if (v == r)
        h = 60.0 * (g - b) / spread;
    else if (v == g)
        h = 60.0 * (2 + static_cast<double>(b - r) / spread);
    else
        h = 60.0 * (4 + static_cast<double>(r - g) / spread);
    return h < 0 ? h + 360 : h;
}

void FixRedEye(CIDImage &image, int left, int top, int right, int bottom, int threshold, int range,
               int threads)
{
    if (image.IsEmpty())
        return;
    const EditMask ellipse{{MaskKind::Ellipse, MaskCombine::Union, {{left, top}, {right, bottom}}}};
    const Selection selection = RasteriseMask(ellipse, image.Width(), image.Height());
    // Range 50 gives lo 0 and hi 300, range 0 gives -16 and 284 (truncated), and range 100 gives
    // 16 and 316.
    const int lo = (range - 50) / 3;
    const int hi = lo + 300;
    ApplyWithinSelection(image, selection, Feather{}, threads, [&](std::uint8_t *p, int) {
        const int v = std::max({p[0], p[1], p[2]});
        const int spread = v - std::min({p[0], p[1], p[2]});
        // S > t / 100, compared without division.
        if (v == 0 || 100 * spread <= threshold * v)
            return;
        const double h = RedEyeHue(p[0], p[1], p[2]);
        // With range 50, (200, 50, 80) has hue 348, above 300, so its red becomes (50 + 80) / 2 =
        // 65; pure red's hue 0 is not below lo 0, so it stays.
        if (h < lo || (hi < h && h < 360))
            p[0] = static_cast<std::uint8_t>((p[1] + p[2]) / 2);
    });
}

} // namespace vmk::editor
