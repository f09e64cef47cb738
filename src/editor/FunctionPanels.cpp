/*
 * Describes the editor's whole-photo and area functions: which act at once, which slider groups
 * their panels show, how the slider values become an EditOperation and when OK records one. Value
 * i given to MakeOperation is slider group i of PanelSliders. Auto adjust is the exception: its
 * parameters take the second value first. Missing values read as 0, so an empty span gives an
 * operation built from zeros.
 */
#include "editor/FunctionPanels.h"

#include "editor/ApplyOperation.h"

#include <algorithm>

namespace vmk::editor {
namespace {

// Groups that give no bounds take the SliderGroup defaults, -100..100 starting at 0; only the
// groups further down set their own range or start.
constexpr SliderGroup kAutoAdjust[] = {{"Brightness"}, {"Saturation"}};
constexpr SliderGroup kBrightnessContrast[] = {
    {"Light tones"}, {"Mid tones"}, {"Dark tones"}, {"Contrast"}};
constexpr SliderGroup kBalance[] = {{"Red"}, {"Green"}, {"Blue"}};
constexpr SliderGroup kHsl[] = {{"Hue"}, {"Saturation"}, {"Lightness"}};
constexpr SliderGroup kSharpen[] = {{"Blur / Sharpen"}};
constexpr SliderGroup kAngle[] = {{"Angle", -360, 360}};
constexpr SliderGroup kDefocus[] = {
    {"Move the slider to defocus the background of the selected area", 0, 100, 0}};
constexpr SliderGroup kFade[] = {{"Select transition size", 0, 100, 50}};
constexpr SliderGroup kClone[] = {{"Transparency Control", 0, 100, 0}};
constexpr SliderGroup kPaint[] = {
    {"Move the slider change the transparency of the painted area ", 0, 100, 0}};
constexpr SliderGroup kRedEye[] = {{"Select saturation threshhold", 0, 100, 50},
                                   {"Select color range", 0, 100, 75}};

// Reads value i, or 0 when the caller passed fewer values than the panel has groups, so a short or
// empty span is never read past its end.
int At(std::span<const int> values, std::size_t i)
{
    return i < values.size() ? values[i] : 0;
}

} // namespace

bool IsImmediate(FunctionId id)
{
    switch (id) {
    case FunctionId::Grey:
    case FunctionId::RotateLeft:
    case FunctionId::RotateRight:
    case FunctionId::Rotate180:
    case FunctionId::Mirror:
        return true;
    default:
        return false;
    }
}

std::span<const SliderGroup> PanelSliders(FunctionId id)
{
    // Functions that share a panel layout return the same array; for example, AreaBrightness
    // reuses the Brightness/Contrast groups, so its four values arrive in the same order.
    switch (id) {
    case FunctionId::AutoAdjust:
        return kAutoAdjust;
    case FunctionId::BrightnessContrast:
    case FunctionId::AreaBrightness:
        return kBrightnessContrast;
    case FunctionId::ColorBalance:
    case FunctionId::AreaBalance:
        return kBalance;
    case FunctionId::HueSaturationLightness:
    case FunctionId::AreaHsl:
        return kHsl;
    case FunctionId::SharpenBlur:
    case FunctionId::AreaSharpenBlur:
        return kSharpen;
    case FunctionId::RotateAngle:
        return kAngle;
    case FunctionId::RedEye:
        return kRedEye;
    case FunctionId::Defocus:
        return kDefocus;
    case FunctionId::Fade:
        return kFade;
    case FunctionId::Clone:
        return kClone;
    case FunctionId::Paint:
        return kPaint;
    default:
        return {};
    }
}

EditOperation MakeOperation(FunctionId id, std::span<const int> values)
{
    // Functions not named in the switch, such as Crop and Resize, come back with NoParams.
    EditOperation operation{id, 0, FunctionName(id), NoParams{}};
    const auto v = [&](std::size_t i) {
        return At(values, i);
    };
    switch (id) {
    case FunctionId::AutoAdjust: // the panel shows brightness first
        // Values {brightness 10, saturation -5} give AutoAdjustParams{-5, 10}.
        operation.params = AutoAdjustParams{v(1), v(0)};
        break;
    case FunctionId::BrightnessContrast:
        operation.params = BrightnessContrastParams{v(0), v(1), v(2), v(3)};
        break;
    case FunctionId::ColorBalance:
        operation.params = BalanceParams{v(0), v(1), v(2)};
        break;
    case FunctionId::HueSaturationLightness:
        operation.params = HslParams{v(0), v(1), v(2)};
        break;
    case FunctionId::SharpenBlur:
        operation.params = SharpenParams{v(0)};
        break;
    case FunctionId::AreaBrightness:
        // The area variants wrap the whole-photo parameters and leave their second member
        // default-constructed, for the caller to fill.
        operation.params = AreaBrightnessParams{{v(0), v(1), v(2), v(3)}, {}};
        break;
    case FunctionId::AreaBalance:
        operation.params = AreaBalanceParams{{v(0), v(1), v(2)}, {}};
        break;
    case FunctionId::AreaHsl:
        operation.params = AreaHslParams{{v(0), v(1), v(2)}, {}};
        break;
    case FunctionId::AreaSharpenBlur:
        operation.params = AreaSharpenParams{{v(0)}, {}};
        break;
    case FunctionId::RotateAngle:
        operation.params = RotateParams{v(0)};
        break;
    case FunctionId::RedEye: // the ellipse is the view's
        // The four leading zeros are left for the view to set; the two sliders fill the last two
        // fields.
        operation.params = RedEyeParams{0, 0, 0, 0, v(0), v(1)};
        break;
    case FunctionId::Defocus: // the shape, its box and the soft edges are the caller's
        // The slider value is the strength; the leading member and the trailing false are left for
        // the caller.
        operation.params = DefocusParams{{}, v(0), false};
        break;
    case FunctionId::Fade:
        operation.params = FadeParams{{}, v(0), 0xFFFFFF};
        break;
    case FunctionId::Clone: // the brush, the source and the stroke are the caller's
        operation.params = CloneParams{v(0), 16, 0, 0, {}, {}};
        break;
    case FunctionId::Paint:
        operation.params = PaintParams{v(0), 0, 16, {}, {}};
        break;
    case FunctionId::Text: // the text and its box are the caller's
        operation.params = TextParams{};
        break;
    // The immediate functions ignore values: each turn carries a fixed angle, -90 for left and 90
    // for right.
    case FunctionId::RotateLeft:
        operation.params = RotateParams{-90};
        break;
    case FunctionId::RotateRight:
        operation.params = RotateParams{90};
        break;
    case FunctionId::Rotate180:
        operation.params = RotateParams{180};
        break;
    case FunctionId::Mirror:
        // Mirror also carries RotateParams, with angle 0.
        operation.params = RotateParams{0};
        break;
    default:
        break;
    }
    return operation;
}

bool HasPhotoMaskGroup(FunctionId id)
{
    // Clone and Paint are added to whatever NeedsMask reports.
    return NeedsMask(id) || id == FunctionId::Clone || id == FunctionId::Paint;
}

bool RecordsOnOk(FunctionId id, std::span<const int> values)
{
    // These three record even with every value at 0, so an auto adjust left untouched is still
    // recorded.
    if (id == FunctionId::AutoAdjust || id == FunctionId::RotateAngle || id == FunctionId::Fade)
        return true;
    // Any other function records only when some value is non-zero; an empty span records nothing.
    return std::any_of(values.begin(), values.end(), [](int value) { return value != 0; });
}

} // namespace vmk::editor
