/*
 * Checks and applies the editor's recorded operations. CheckOperation visits the parameter variant
 * and returns an empty string or the first problem found, using small checkers for slider amounts,
 * masks, background outlines, strokes and text. ApplyOperation switches on the operation's type,
 * takes the matching parameters out of the variant with std::get and calls the pixel routines or
 * the picture's own geometry methods. Masked operations parse their mask again when applied.
 * FunctionName, NeedsMask and ChangesGeometry classify function ids.
 */
#include "editor/ApplyOperation.h"

#include "editor/Adjustments.h"
#include "editor/AreaOperations.h"
#include "editor/BackgroundOperations.h"
#include "editor/BrushOperations.h"
#include "editor/EditMask.h"
#include "editor/TextOperation.h"
#include "editor/ToneCurve.h"
#include "platform/Text.h"

#include <initializer_list>
#include <optional>
#include <type_traits>

namespace vmk::editor {
namespace {

// Each value must lie in -100..100 inclusive; {100, -100} passes and {101} fails, and an empty
// list passes.
bool InSliderRange(std::initializer_list<int> values)
{
    for (int value : values) {
        if (value < -100 || value > 100)
            return false;
    }
    return true;
}

constexpr const char *kSliderRange = "every amount must be from -100 to 100";

std::string CheckMaskUse(const MaskUse &area)
{
    if (area.featherWidth < 0 || area.featherWidth > 100)
        return "the feather width must be from 0 to 100";
    // The mask is parsed here only to see that it parses; AreaOf and StrokeOf parse it again when
    // the operation is applied.
    return ParseMask(area.mask) ? "" : "the mask is damaged";
}

std::string CheckArea(std::initializer_list<int> values, const MaskUse &area)
{
    // The amounts are checked before the mask, so a bad amount is the message reported even when
    // the mask is damaged too.
    return InSliderRange(values) ? CheckMaskUse(area) : kSliderRange;
}

// The pixels a masked operation works on; a damaged mask selects nothing.
Selection AreaOf(const MaskUse &area, const CIDImage &image)
{
    const std::optional<EditMask> mask = ParseMask(area.mask);
    // When CheckOperation has passed, the mask parses and this fallback is not taken.
    return RasteriseMask(mask ? *mask : EditMask{}, image.Width(), image.Height());
}

std::string CheckBackground(const BackgroundArea &area, int amount)
{
    // BoxOf casts shape straight to AreaShape, so only 0, 1 and 2 are let through.
    if (area.shape < 0 || area.shape > 2)
        return "the shape must be oval, round or square";
    if (area.right <= area.left || area.bottom <= area.top)
        return "the rectangle must be left,top,right,bottom with right > left and bottom > top";
    // A corner size of 0 is allowed.
    if (area.cornerWidth < 0 || area.cornerHeight < 0)
        return "the corner size must not be negative";
    // The amount is the defocus strength or the fade transition, depending on the caller.
    return amount >= 0 && amount <= 100 ? "" : "the amount must be from 0 to 100";
}

ShapeBox BoxOf(const BackgroundArea &area)
{
    return {static_cast<AreaShape>(area.shape),
            area.left,
            area.top,
            area.right,
            area.bottom,
            area.cornerWidth,
            area.cornerHeight};
}

Feather FeatherOf(const MaskUse &area)
{
    // The feather's on or off flag and its width, both taken from the mask use.
    return {area.feather, area.featherWidth};
}

std::string CheckStroke(int transparency, int diameter, const std::vector<MaskPoint> &stroke,
                        const MaskUse &area)
{
    // The checks run in order (transparency, diameter, point count, then the mask), and the first
    // failure is the message returned.
    if (transparency < 0 || transparency > 100)
        return "the transparency must be from 0 to 100";
    if (diameter < 1 || diameter > 2000)
        return "the brush diameter must be from 1 to 2000";
    if (stroke.empty() || stroke.size() > kMaxMaskPoints)
        return "a stroke has 1 to 1000 points";
    return CheckMaskUse(area);
}

// The stroke's pixels within the mask, if there is one.
Selection StrokeOf(const std::vector<MaskPoint> &points, int diameter, const MaskUse &area,
                   const CIDImage &image)
{
    Selection stroke = StrokeSelection(points, diameter, image.Width(), image.Height());
    const std::optional<EditMask> mask = ParseMask(area.mask);
    // A damaged mask returns a fresh Selection of the picture's size, and the stroke computed
    // above is not used.
    if (!mask)
        return Selection(image.Width(), image.Height());
    // An empty mask means no mask, so the whole stroke is kept; otherwise only pixels in both the
    // stroke and the mask remain.
    if (!mask->empty())
        stroke.intersect(RasteriseMask(*mask, image.Width(), image.Height()));
    return stroke;
}

std::string CheckText(const TextParams &text)
{
    if (text.right <= text.left || text.bottom <= text.top)
        return "the text box must be left,top,right,bottom with right > left and bottom > top";
    if (text.points < 1 || text.points > 1000)
        return "the size must be from 1 to 1000 points";
    if (text.weight < 1 || text.weight > 1000)
        return "the weight must be from 1 to 1000";
    // 0xFFFFFF is the largest value three 8-bit channels can hold, so 0x1000000 is rejected.
    if (text.colour > 0xFFFFFF)
        return "the colour must be RRGGBB";
    if (text.face.empty())
        return "the face needs a name";
    // The length is counted in code points after decoding, so a letter taking two UTF-8 bytes
    // counts once.
    return Utf32FromUtf8(text.text).size() <= kMaxTextCharacters
        ? ""
        : "the text has at most 2000 characters";
}

} // namespace

// The display name of each function; an id matching no case gets an empty string.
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
    case FunctionId::AreaBrightness:
        return "Brighten area";
    case FunctionId::AreaBalance:
        return "Adjust color in area";
    case FunctionId::AreaHsl:
        return "Hue, Saturation, Light in area";
    case FunctionId::AreaSharpenBlur:
        return "Sharpen/blur area";
    case FunctionId::RedEye:
        return "Fix red eye";
    case FunctionId::Defocus:
        return "Defocus background";
    case FunctionId::Fade:
        return "Fade out background";
    case FunctionId::Clone:
        return "Clone";
    case FunctionId::Paint:
        return "Paint";
    case FunctionId::MaskPanel:
        return "Create/Modify Edit Mask";
    case FunctionId::Text:
        return "Add Text to Photo";
    }
    return "";
}

std::string CheckOperation(const EditOperation &operation)
{
    // std::visit picks the branch by the held parameter type at compile time; any parameter type
    // not listed reaches the final else and passes unchecked.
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
            else if constexpr (std::is_same_v<P, AreaBrightnessParams>)
                return CheckArea({p.tone.light, p.tone.mid, p.tone.dark, p.tone.contrast}, p.area);
            else if constexpr (std::is_same_v<P, AreaBalanceParams>)
                return CheckArea({p.balance.red, p.balance.green, p.balance.blue}, p.area);
            else if constexpr (std::is_same_v<P, AreaHslParams>)
                return CheckArea({p.hsl.hue, p.hsl.saturation, p.hsl.lightness}, p.area);
            else if constexpr (std::is_same_v<P, AreaSharpenParams>)
                return CheckArea({p.sharpen.amount}, p.area);
            else if constexpr (std::is_same_v<P, RedEyeParams>)
                return p.saturation >= 0 && p.saturation <= 100 && p.range >= 0 && p.range <= 100
                    ? ""
                    : "the saturation threshold and the colour range must be from 0 to 100";
            else if constexpr (std::is_same_v<P, CloneParams>)
                return CheckStroke(p.transparency, p.diameter, p.stroke, p.area);
            else if constexpr (std::is_same_v<P, PaintParams>)
                return p.colour <= 0xFFFFFF
                    ? CheckStroke(p.transparency, p.diameter, p.stroke, p.area)
                    : "the colour must be RRGGBB";
            else if constexpr (std::is_same_v<P, DefocusParams>)
                return CheckBackground(p.outline, p.strength);
            else if constexpr (std::is_same_v<P, FadeParams>)
                return p.colour <= 0xFFFFFF ? CheckBackground(p.outline, p.transition)
                                            : "the colour must be RRGGBB";
            else if constexpr (std::is_same_v<P, TextParams>)
                return CheckText(p);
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

// Picture 600 x 800 with box 4000 x 3000: 4000 * 800 = 3,200,000 > 600 * 3000 = 1,800,000, so the
// box becomes 4000 x 4000. A landscape or square picture keeps the box as given. The casts to long
// long keep the products from overflowing int.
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

std::string OperationErrorText(FunctionId id, CodecError error)
{
    // Text failures get their own message whatever the error code; every other id gets ErrorText's
    // message.
    return id == FunctionId::Text ? std::string(kTextFailed) : ErrorText(error);
}

bool NeedsMask(FunctionId id)
{
    // The four area functions, matching the four area parameter types whose masks CheckArea
    // checks.
    return id == FunctionId::AreaBrightness || id == FunctionId::AreaBalance
        || id == FunctionId::AreaHsl || id == FunctionId::AreaSharpenBlur;
}

bool ChangesGeometry(FunctionId id)
{
    // The seven ids whose cases below call the picture's own crop, resize, rotate or mirror
    // methods.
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
    // An empty picture returns success for every type without touching the parameters.
    if (image.IsEmpty())
        return codec::kOk;
    const OperationParams &params = operation.params;
    switch (operation.type) {
    case FunctionId::BrightnessContrast: {
        // std::get throws std::bad_variant_access when operation.type and the held parameters
        // disagree; CheckOperation does not check that pairing, so they must agree.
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
        // The picture layer's result is returned as is.
        return image.Crop(p.left, p.top, p.right, p.bottom);
    }
    case FunctionId::SharpenBlur:
        SharpenBlur(image, std::get<SharpenParams>(params).amount, threads);
        // The cases that break fall through to the final return of kOk.
        break;
    case FunctionId::AutoAdjust: {
        const auto &p = std::get<AutoAdjustParams>(params);
        AutoAdjust(image, p.saturation, p.brightness, threads);
        return codec::kOk;
    }
    case FunctionId::Grey:
        ConvertToGrey(image, threads);
        break;
    // The mask panel changes no pixels.
    case FunctionId::MaskPanel:
        break;
    case FunctionId::Resize: {
        const auto &p = std::get<ResizeParams>(params);
        // The box is adjusted for portrait pictures before the fit.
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
    case FunctionId::AreaBrightness: {
        const auto &p = std::get<AreaBrightnessParams>(params);
        // The full-strength table is built once here; AreaToneTable derives the feathered steps
        // from it.
        AreaToneTable(
            image, AreaOf(p.area, image), FeatherOf(p.area),
            BrightnessContrastTable(p.tone.light, p.tone.mid, p.tone.dark, p.tone.contrast),
            threads);
        return codec::kOk;
    }
    case FunctionId::AreaBalance: {
        const auto &p = std::get<AreaBalanceParams>(params);
        AreaChannelTables(image, AreaOf(p.area, image), FeatherOf(p.area),
                          BalanceTable(p.balance.red), BalanceTable(p.balance.green),
                          BalanceTable(p.balance.blue), threads);
        return codec::kOk;
    }
    case FunctionId::AreaHsl: {
        const auto &p = std::get<AreaHslParams>(params);
        AreaHsl(image, AreaOf(p.area, image), FeatherOf(p.area), p.hsl.hue, p.hsl.saturation,
                p.hsl.lightness, threads);
        return codec::kOk;
    }
    case FunctionId::AreaSharpenBlur: {
        const auto &p = std::get<AreaSharpenParams>(params);
        AreaSharpenBlur(image, AreaOf(p.area, image), FeatherOf(p.area), p.sharpen.amount, threads);
        return codec::kOk;
    }
    case FunctionId::Clone: {
        const auto &p = std::get<CloneParams>(params);
        CloneStroke(image, StrokeOf(p.stroke, p.diameter, p.area, image), FeatherOf(p.area),
                    p.transparency, p.offsetX, p.offsetY, threads);
        return codec::kOk;
    }
    case FunctionId::Paint: {
        const auto &p = std::get<PaintParams>(params);
        PaintStroke(image, StrokeOf(p.stroke, p.diameter, p.area, image), FeatherOf(p.area),
                    p.transparency, p.colour, threads);
        return codec::kOk;
    }
    case FunctionId::Defocus: {
        const auto &p = std::get<DefocusParams>(params);
        // The outline's shape index becomes an AreaShape in BoxOf; the soft flag goes straight to
        // the defocus.
        DefocusBackground(image, BoxOf(p.outline), p.strength, p.soft, threads);
        return codec::kOk;
    }
    case FunctionId::Fade: {
        const auto &p = std::get<FadeParams>(params);
        FadeBackground(image, BoxOf(p.outline), p.transition, p.colour, threads);
        return codec::kOk;
    }
    case FunctionId::Text:
        // The face is loaded before any pixel changes.
        return DrawTextBox(image, std::get<TextParams>(params)) ? codec::kOk : codec::kAborted;
    case FunctionId::RedEye: {
        const auto &p = std::get<RedEyeParams>(params);
        FixRedEye(image, p.left, p.top, p.right, p.bottom, p.saturation, p.range, threads);
        return codec::kOk;
    }
    case FunctionId::RotateLeft:
    case FunctionId::RotateRight:
    case FunctionId::RotateAngle:
    case FunctionId::Rotate180:
        // The id itself is not consulted here; the angle comes only from degrees.
        return image.Rotate(std::get<RotateParams>(params).degrees);
    }
    // Reached after the cases that break, and for an id matching no case.
    return codec::kOk;
}

} // namespace vmk::editor
