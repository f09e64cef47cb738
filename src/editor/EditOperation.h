#pragma once

// One recorded edit: a head (function, step within its group, menu text) and the parameters of its
// function. Operations are values; the session's two lists own them.

#include "editor/EditMask.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace vmk::editor {

enum class FunctionId : int {
    BrightnessContrast = 10,
    ColorBalance = 11,
    Crop = 12,
    AreaBrightness = 13,
    RedEye = 16,
    Clone = 18,
    Defocus = 19,
    AreaSharpenBlur = 20,
    Fade = 21,
    SharpenBlur = 22,
    AreaBalance = 23,
    AutoAdjust = 24,
    Grey = 25,
    Text = 26,
    Resize = 28,
    Paint = 27,
    MaskPanel = 30, // the mask panel: edits the mask, records nothing
    HueSaturationLightness = 31,
    AreaHsl = 32,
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

// Where a masked function works: its own copy of the edit mask as it was (SerialiseMask) and the
// feathering.
struct MaskUse
{
    bool feather = false;
    int featherWidth = 0; // 0..100
    std::vector<std::int32_t> mask;
};
struct AreaBrightnessParams
{
    BrightnessContrastParams tone;
    MaskUse area;
};
struct AreaBalanceParams
{
    BalanceParams balance;
    MaskUse area;
};
struct AreaHslParams
{
    HslParams hsl;
    MaskUse area;
};
struct AreaSharpenParams
{
    SharpenParams sharpen;
    MaskUse area;
};
// The shape (0 oval, 1 round rectangle, 2 square rectangle) in its box, and the round
// rectangle's corner size.
struct BackgroundArea
{
    int shape = 0;
    int left = 0, top = 0, right = 0, bottom = 0;
    int cornerWidth = 32, cornerHeight = 32;
};
struct DefocusParams
{
    BackgroundArea outline;
    int strength = 0; // 0..100
    bool soft = false;
};
struct FadeParams
{
    BackgroundArea outline;
    int transition = 50; // 0..100
    std::uint32_t colour = 0xFFFFFF; // 0xRRGGBB
};
// One brush stroke: round dabs of the diameter along the points (picture pixels), clipped to the
// mask (an empty mask is the whole picture).
struct CloneParams
{
    int transparency = 0; // 0..100
    int diameter = 16;
    int offsetX = 0, offsetY = 0; // from the stroke to its source
    MaskUse area;
    std::vector<MaskPoint> stroke;
};
struct PaintParams
{
    int transparency = 0; // 0..100
    std::uint32_t colour = 0; // 0xRRGGBB
    int diameter = 16;
    MaskUse area;
    std::vector<MaskPoint> stroke;
};
struct RedEyeParams
{
    int left = 0, top = 0, right = 0, bottom = 0; // the ellipse's box, picture pixels
    int saturation = 50, range = 75; // 0..100
};

// A text box: the text (UTF-8) drawn word-wrapped inside the rectangle.
struct TextParams
{
    int left = 0, top = 0, right = 0, bottom = 0; // picture pixels; right and bottom exclusive
    std::string face = "Arial";
    int weight = 400; // 400 normal, 700 bold
    bool italic = false;
    int points = 24;
    std::uint32_t colour = 0xFFFFFF; // 0xRRGGBB
    std::string text;
};

using OperationParams =
    std::variant<NoParams, BrightnessContrastParams, BalanceParams, CropParams, SharpenParams,
                 AutoAdjustParams, ResizeParams, HslParams, RotateParams, AreaBrightnessParams,
                 AreaBalanceParams, AreaHslParams, AreaSharpenParams, RedEyeParams, DefocusParams,
                 FadeParams, CloneParams, PaintParams, TextParams>;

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
