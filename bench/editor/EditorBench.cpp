// Each whole-photo operation of the editor on a 12-megapixel picture (4000 x 3000), applied to a
// fresh copy per iteration (the copy is not timed). Compare with ImageMagick's closest operation,
// timed as `convert p.mpc OP null:` minus `convert p.mpc null:`. The masked functions work on
// the left half with feathered edges 50 pixels wide; ImageMagick's nearest is the operation
// composited through a mask (`convert p.mpc \( +clone OP \) mask.mpc -composite null:`).

#include "BenchPictures.h"
#include "editor/ApplyOperation.h"
#include "editor/EditMask.h"
#include "images/CIDImage.h"

#include <cmath>
#include <cstdint>

#include <benchmark/benchmark.h>

namespace {

using vmk::editor::EditOperation;
using vmk::editor::FunctionId;

// The left half of the picture, feathered 50 pixels wide.
vmk::editor::MaskUse LeftHalf()
{
    using namespace vmk::editor;
    return {true, 50,
            SerialiseMask({{MaskKind::Rectangle, MaskCombine::Union, {{0, 0}, {2000, 3000}}}})};
}

const EditOperation kOperations[] = {
    {FunctionId::BrightnessContrast, 0, "brightness",
     vmk::editor::BrightnessContrastParams{20, 10, -10, 30}},
    {FunctionId::ColorBalance, 0, "balance", vmk::editor::BalanceParams{20, -10, 5}},
    {FunctionId::HueSaturationLightness, 0, "hsl", vmk::editor::HslParams{20, 30, -10}},
    {FunctionId::AutoAdjust, 0, "auto", vmk::editor::AutoAdjustParams{10, 5}},
    {FunctionId::SharpenBlur, 0, "sharpen", vmk::editor::SharpenParams{50}},
    {FunctionId::SharpenBlur, 0, "blur", vmk::editor::SharpenParams{-50}},
    {FunctionId::Grey, 0, "grey", vmk::editor::NoParams{}},
    {FunctionId::RotateRight, 0, "rotate 90", vmk::editor::RotateParams{90}},
    {FunctionId::RotateAngle, 0, "rotate 33", vmk::editor::RotateParams{33}},
    {FunctionId::Mirror, 0, "mirror", vmk::editor::RotateParams{0}},
    {FunctionId::Crop, 0, "crop", vmk::editor::CropParams{500, 400, 3500, 2600}},
    {FunctionId::Resize, 0, "resize", vmk::editor::ResizeParams{1600, 1200}},
    {FunctionId::AreaBrightness, 0, "brighten area",
     vmk::editor::AreaBrightnessParams{{20, 10, -10, 30}, LeftHalf()}},
    {FunctionId::AreaHsl, 0, "hsl in area", vmk::editor::AreaHslParams{{20, 30, -10}, LeftHalf()}},
    {FunctionId::AreaSharpenBlur, 0, "blur area",
     vmk::editor::AreaSharpenParams{{-50}, LeftHalf()}},
    // Against "blur": an oval inset by a fifth, soft edges.
    {FunctionId::Defocus, 0, "defocus",
     vmk::editor::DefocusParams{{0, 800, 600, 3200, 2400, 32, 32}, 50, true}},
    {FunctionId::Fade, 0, "fade", vmk::editor::FadeParams{{1, 400, 300, 3600, 2700, 200, 200}, 50}},
};

void BM_Operation(benchmark::State &state)
{
    const EditOperation &operation = kOperations[state.range(0)];
    state.SetLabel(operation.name);
    for (auto _ : state) {
        state.PauseTiming();
        vmk::CIDImage image;
        image.CopyFrom(vmk::bench::TwelveMegapixelPicture());
        state.ResumeTiming();
        if (vmk::editor::ApplyOperation(operation, image, vmk::editor::kOnePerCore) != 0)
            state.SkipWithError("operation failed");
        benchmark::DoNotOptimize(image.Pixels());
    }
}
BENCHMARK(BM_Operation)->DenseRange(0, std::size(kOperations) - 1)->Unit(benchmark::kMillisecond);

} // namespace
