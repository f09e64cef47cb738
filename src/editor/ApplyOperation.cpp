#include "editor/ApplyOperation.h"

#include "editor/Adjustments.h"
#include "editor/ToneCurve.h"

#include <initializer_list>
#include <type_traits>

namespace vmk::editor {
namespace {

bool InSliderRange(std::initializer_list<int> values)
{
    for (int value : values) {
        if (value < -100 || value > 100)
            return false;
    }
    return true;
}

constexpr const char *kSliderRange = "every amount must be from -100 to 100";

} // namespace

const char *FunctionName(FunctionId id)
{
    switch (id) {
    case FunctionId::BrightnessContrast:
        return "Brightness/Contrast";
    case FunctionId::ColorBalance:
        return "Color Balance";
    case FunctionId::Crop:
        return "Crop Photo";
    case FunctionId::SharpenBlur:
        return "Sharpen/Blur";
    case FunctionId::AutoAdjust:
        return "Auto Adjust Photo";
    case FunctionId::Grey:
        return "Convert to gray scale";
    case FunctionId::Resize:
        return "Resize";
    case FunctionId::HueSaturationLightness:
        return "Hue, Saturation, Lightness";
    case FunctionId::RotateLeft:
        return "Rotate Left 90 degrees";
    case FunctionId::RotateRight:
        return "Rotate Right 90 degrees";
    case FunctionId::RotateAngle:
        return "Rotate to specific angle";
    case FunctionId::Mirror:
        return "Create Mirror Photo";
    case FunctionId::Rotate180:
        return "Rotate 180 degrees";
    }
    return "";
}

std::string CheckOperation(const EditOperation &operation)
{
    return std::visit(
        [](const auto &p) -> std::string {
            using P = std::decay_t<decltype(p)>;
            if constexpr (std::is_same_v<P, BrightnessContrastParams>)
                return InSliderRange({p.light, p.mid, p.dark, p.contrast}) ? "" : kSliderRange;
            else if constexpr (std::is_same_v<P, BalanceParams>)
                return InSliderRange({p.red, p.green, p.blue}) ? "" : kSliderRange;
            else if constexpr (std::is_same_v<P, HslParams>)
                return InSliderRange({p.hue, p.saturation, p.lightness}) ? "" : kSliderRange;
            else if constexpr (std::is_same_v<P, AutoAdjustParams>)
                return InSliderRange({p.saturation, p.brightness}) ? "" : kSliderRange;
            else if constexpr (std::is_same_v<P, SharpenParams>)
                return InSliderRange({p.amount}) ? "" : kSliderRange;
            else if constexpr (std::is_same_v<P, RotateParams>)
                return p.degrees >= -360 && p.degrees <= 360 ? ""
                                                             : "the angle must be from -360 to 360";
            else if constexpr (std::is_same_v<P, ResizeParams>)
                return p.width >= 1 && p.width <= 4000 && p.height >= 1 && p.height <= 3000
                    ? ""
                    : "the width must be from 1 to 4000 and the height from 1 to 3000";
            else if constexpr (std::is_same_v<P, CropParams>)
                return p.left >= 0 && p.top >= 0 && p.right > p.left && p.bottom > p.top
                    ? ""
                    : "the crop rectangle must be left,top,right,bottom with right > left and "
                      "bottom > top";
            else
                return "";
        },
        operation.params);
}

PictureSize ResizeBox(int pictureWidth, int pictureHeight, int width, int height)
{
    // Compared as width * pictureHeight > pictureWidth * height rather than in floating point.
    const bool portrait = pictureWidth < pictureHeight;
    if (portrait
        && static_cast<long long>(width) * pictureHeight
            > static_cast<long long>(pictureWidth) * height)
        height = width;
    return {width, height};
}

bool ChangesGeometry(FunctionId id)
{
    switch (id) {
    case FunctionId::Crop:
    case FunctionId::Resize:
    case FunctionId::RotateLeft:
    case FunctionId::RotateRight:
    case FunctionId::RotateAngle:
    case FunctionId::Mirror:
    case FunctionId::Rotate180:
        return true;
    default:
        return false;
    }
}

CodecError ApplyOperation(const EditOperation &operation, CIDImage &image, int threads)
{
    if (image.IsEmpty())
        return codec::kOk;
    const OperationParams &params = operation.params;
    switch (operation.type) {
    case FunctionId::BrightnessContrast: {
        const auto &p = std::get<BrightnessContrastParams>(params);
        ApplyToneTable(image, BrightnessContrastTable(p.light, p.mid, p.dark, p.contrast), threads);
        return codec::kOk;
    }
    case FunctionId::ColorBalance: {
        const auto &p = std::get<BalanceParams>(params);
        ApplyChannelTables(image, BalanceTable(p.red), BalanceTable(p.green), BalanceTable(p.blue),
                           threads);
        return codec::kOk;
    }
    case FunctionId::Crop: {
        const auto &p = std::get<CropParams>(params);
        return image.Crop(p.left, p.top, p.right, p.bottom);
    }
    case FunctionId::SharpenBlur:
        SharpenBlur(image, std::get<SharpenParams>(params).amount, threads);
        break;
    case FunctionId::AutoAdjust: {
        const auto &p = std::get<AutoAdjustParams>(params);
        AutoAdjust(image, p.saturation, p.brightness, threads);
        return codec::kOk;
    }
    case FunctionId::Grey:
        ConvertToGrey(image, threads);
        break;
    case FunctionId::Resize: {
        const auto &p = std::get<ResizeParams>(params);
        const PictureSize box = ResizeBox(image.Width(), image.Height(), p.width, p.height);
        return image.FitWithin(box.width, box.height, true);
    }
    case FunctionId::HueSaturationLightness: {
        const auto &p = std::get<HslParams>(params);
        AdjustHsl(image, p.hue, p.saturation, p.lightness, threads);
        return codec::kOk;
    }
    case FunctionId::Mirror:
        return image.MirrorHorizontal();
    case FunctionId::RotateLeft:
    case FunctionId::RotateRight:
    case FunctionId::RotateAngle:
    case FunctionId::Rotate180:
        return image.Rotate(std::get<RotateParams>(params).degrees);
    }
    return codec::kOk;
}

} // namespace vmk::editor
