// The change between two photos of the slide show as PNG frames, through the show's own
// planner and compositor: what the screen holds at each display frame.

#include "SlideShowCommands.h"

#include "ToolSupport.h"
#include "slideshow/Sequencer.h"
#include "slideshow/ShowPicture.h"
#include "slideshow/SlideShowSettings.h"
#include "slideshow/TransitionAnimator.h"

#include <charconv>
#include <cstdio>
#include <optional>
#include <random>

namespace vmktool {
namespace {

// The texts --speed accepts. The chosen text is parsed with parseInt and cast to TransitionSpeed.
constexpr std::string_view kSpeeds[] = {"0", "1", "2"};

// RenderSlideShowTransition reads args[0] as the catalogue and args[1] as the output folder.
constexpr Positional kPositionals[] = {
    {"FILE", "the catalogue file (.vmk)"},
    {"OUTDIR", "the folder the frames are written to (frame-0000.png on); created when missing"}};
// RenderSlideShowTransition checks --effect against 0 to 25, --size through parseSize and --fps
// against 1 to 240. Without them, the catalogue's effect and speed and a 1920x1080 screen at 60
// fps are used.
constexpr Option kOptions[] = {
    {"--from", "NAME", "the photo shown before the change", false, {}, {}, 1, true},
    {"--to", "NAME", "the photo shown after it", false, {}, {}, 1, true},
    {"--effect", "E",
     "the transition, 0 to 25 as in the options (default: the catalogue's); 21 to 25 give their "
     "first change"},
    {"--speed", "S", "0 slow, 1 medium, 2 fast (default: the catalogue's)", false, kSpeeds},
    {"--size", "WxH", "the screen (default 1920x1080)"},
    {"--fps", "N", "display frames a second, 1 to 240 (default 60)"}};

// Random numbers of a fixed seed: the same frames on every run.
constexpr unsigned kSeed = 20031;

// The whole text must be one decimal int: "12a", "" and " 12" fail, as does a value out of int
// range. "-3" parses to -3, and callers check the range.
std::optional<int> parseInt(std::string_view text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Splits at the first lowercase 'x': "1280x720" gives 1280 by 720. "1280X720" has no 'x', and in
// "12x34x5" the height text "34x5" fails parseInt. Both sides must be 1 to 8192.
std::optional<vmk::PictureSize> parseSize(std::string_view text)
{
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos)
        return std::nullopt;
    const auto width = parseInt(text.substr(0, x));
    const auto height = parseInt(text.substr(x + 1));
    if (!width || !height || *width < 1 || *height < 1 || *width > 8192 || *height > 8192)
        return std::nullopt;
    return vmk::PictureSize{*width, *height};
}

// Each 32-bit pixel gives three bytes: bits 16 to 23, then 8 to 15, then 0 to 7; the top byte is
// dropped. Both the allocation and the save must return kOk.
bool writePng(const vmk::PixelFrame &frame, const std::filesystem::path &path)
{
    vmk::CIDImage image;
    if (image.Allocate(frame.width, frame.height) != vmk::codec::kOk)
        return false;
    std::uint8_t *out = image.Pixels();
    for (const std::uint32_t pixel : frame.pixels) {
        *out++ = static_cast<std::uint8_t>(pixel >> 16);
        *out++ = static_cast<std::uint8_t>(pixel >> 8);
        *out++ = static_cast<std::uint8_t>(pixel);
    }
    return image.SaveFile(path, vmk::ImageFormat::Png, 0) == vmk::codec::kOk;
}

// A photo's frame; a photo whose picture is missing or does not decode shows the background.
bool composePhoto(ToolCatalogue &open, const Invocation &invocation, const std::string &name,
                  const vmk::ShowFit &fit, vmk::PixelFrame &frame)
{
    // A photo that is not found ends the command (false leads to kExitFailed). A picture that does
    // not decode only warns and still returns true.
    vmk::DirectoryInfo *photo = FindNamedPhoto(invocation, open.file, name);
    if (photo == nullptr)
        return false;
    vmk::CIDImage picture;
    if (!vmk::PrepareShowPicture(vmk::ReadShowPicture(open.file, *photo), fit, picture))
        invocation.err << "vmktool: \"" << name << "\" has no picture that decodes\n";
    // captionHeight is 0 in the fit built by RenderSlideShowTransition.
    vmk::ComposeShowFrame(picture, fit.captionHeight, frame);
    return true;
}

} // namespace

std::span<const Positional> SlideShowPositionals()
{
    return kPositionals;
}

std::span<const Option> SlideShowOptions()
{
    return kOptions;
}

std::string_view SlideShowSummary()
{
    return "Write the slide show's change from one photo to another as PNG frames, one a display "
           "frame, without caption.";
}

// Opens the catalogue read-only, takes its slide show settings as defaults, applies the options,
// composes both photos, creates the folder, then steps the animator once per display frame and
// writes each step as a PNG.
int RenderSlideShowTransition(const Invocation &invocation)
{
    ToolCatalogue open(invocation.err);
    if (!open.openCatalogue(invocation, invocation.args[0], Access::Read))
        return kExitFailed;
    const vmk::SlideShowSettings settings = vmk::LoadSlideShowSettings(open.catalogue.options());

    int effect = settings.effect;
    if (const std::string *text = invocation.value("--effect")) {
        const auto value = parseInt(*text);
        if (!value || *value < 0 || *value > 25)
            return ReportFailure(invocation, "--effect", "not a number from 0 to 25");
        effect = *value;
    }
    vmk::TransitionSpeed speed = settings.speed;
    if (const std::string *text = invocation.value("--speed"))
        speed = static_cast<vmk::TransitionSpeed>(*parseInt(*text));
    vmk::PictureSize screen{1920, 1080};
    if (const std::string *text = invocation.value("--size")) {
        const auto size = parseSize(*text);
        if (!size)
            return ReportFailure(invocation, "--size", "not WxH with sides from 1 to 8192");
        screen = *size;
    }
    int fps = 60;
    if (const std::string *text = invocation.value("--fps")) {
        const auto value = parseInt(*text);
        if (!value || *value < 1 || *value > 240)
            return ReportFailure(invocation, "--fps", "not a number from 1 to 240");
        fps = *value;
    }

    // A caption height of 0 gives frames without caption.
    const vmk::ShowFit fit{screen, 0, settings.enlargeOnlyTwice, settings.highQuality};
    // Both frames start filled with the show background, which composePhoto draws over.
    vmk::PixelFrame oldFrame(screen.width, screen.height, vmk::kShowBackground);
    vmk::PixelFrame newFrame(screen.width, screen.height, vmk::kShowBackground);
    if (!composePhoto(open, invocation, *invocation.value("--from"), fit, oldFrame)
        || !composePhoto(open, invocation, *invocation.value("--to"), fit, newFrame))
        return kExitFailed;

    // create_directories raises no error when the folder exists; the error_code form reports
    // failure without an exception.
    const std::filesystem::path folder = invocation.args[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return ReportFailure(invocation, folder.string(), error.message());

    // One engine feeds both the effect chooser and the dissolve order through the lambda. The
    // order of the two calls fixes what each draws, so swapping them changes the frames.
    std::mt19937 engine(kSeed);
    const vmk::RandomSource random = [&engine] {
        return static_cast<std::uint32_t>(engine());
    };
    const int shown = vmk::EffectChooser(effect, random).next();
    const vmk::DissolveOrder order = vmk::MakeDissolveOrder(random);
    // Off screen there is no screen copy to pay for.
    vmk::TransitionAnimator animator(
        vmk::PlanTransition(shown, screen.width, screen.height, speed, 0),
        {&newFrame, &oldFrame, vmk::kShowBackground, &order});

    // The screen starts as the old photo, and the animator draws each step into it.
    vmk::PixelFrame screenFrame = oldFrame;
    int frames = 0;
    // Frame n is drawn at n*1000/fps ms in 64-bit integer division: at 60 fps, frames 1 and 2 fall
    // at 16 and 33 ms. The frame on which advanceTo reports done is still written, and ++frames
    // then runs, so frames counts the files. If frame 30 is done, frame-0000 to frame-0030 make
    // 31.
    for (bool done = false; !done; ++frames) {
        done = animator.advanceTo(std::int64_t{frames} * 1000 / fps, screenFrame);
        char name[32];
        // %04d pads to four digits; from 10000 frames on the names grow wider but stay distinct.
        std::snprintf(name, sizeof name, "frame-%04d.png", frames);
        if (!writePng(screenFrame, folder / name))
            return ReportFailure(invocation, (folder / name).string(), "cannot be written");
    }
    // Reports the effect actually shown, the planned length and the number of frames written.
    invocation.out << "effect " << shown << ", " << animator.totalMs() << " ms, " << frames
                   << " frames of " << screen.width << " x " << screen.height << '\n';
    return kExitOk;
}

} // namespace vmktool
