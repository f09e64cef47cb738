#pragma once

// One recorded edit: a head (function, step within its group, menu text) and the parameters of its
// function. Operations are values; the session's two lists own them.

#include <string>
#include <variant>

namespace vmk::editor {

enum class FunctionId : int {
    BrightnessContrast = 10,
    ColorBalance = 11,
    Crop = 12,
    SharpenBlur = 22,
    AutoAdjust = 24,
    Grey = 25,
    Resize = 28,
    HueSaturationLightness = 31,
    RotateLeft = 80,
    RotateRight = 81,
    RotateAngle = 82,
    Mirror = 83,
    Rotate180 = 84,
};

struct BrightnessContrastParams
{
    int light = 0, mid = 0, dark = 0, contrast = 0; // -100..100
};
struct BalanceParams
{
    int red = 0, green = 0, blue = 0; // -100..100
};
struct CropParams
{
    int left = 0, top = 0, right = 0, bottom = 0; // right and bottom exclusive
};
struct SharpenParams
{
    int amount = 0; // -100..100: below 0 blurs
};
struct AutoAdjustParams
{
    int saturation = 0, brightness = 0; // -100..100
};
struct ResizeParams
{
    int width = 0, height = 0; // the box
};
struct HslParams
{
    int hue = 0, saturation = 0, lightness = 0; // -100..100
};
struct RotateParams
{
    int degrees = 0; // clockwise; the mirror records 0
};
struct NoParams
{ };

using OperationParams =
    std::variant<NoParams, BrightnessContrastParams, BalanceParams, CropParams, SharpenParams,
                 AutoAdjustParams, ResizeParams, HslParams, RotateParams>;

struct EditOperation
{
    FunctionId type{};
    int step = 0; // 0 starts a group; 1, 2, ... continue it (several steps of one panel visit)
    std::string name; // the function's menu text
    OperationParams params;
};

// The function's menu text, e.g. "Brightness/Contrast".
const char *FunctionName(FunctionId id);

} // namespace vmk::editor
