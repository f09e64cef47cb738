/*
 * Implements the convert and identify commands on top of the picture codec layer. Convert checks
 * --quality and --fit, takes the output format from the ending of its second argument and refuses
 * a format it cannot write before any decoding. It then loads the picture, fitted into the box
 * when asked, saves it and prints the format and size. Identify reads a JPEG from its bytes alone
 * when the content says JPEG and the whole file can be read under the size cap, and decodes every
 * other picture fully. Both paths fill the same Description, so failures are reported the same
 * way.
 */
#include "ImageCommands.h"

#include "images/CIDImage.h"
#include "images/Codec.h"
#include "platform/Files.h"

#include <charconv>
#include <optional>
#include <span>
#include <string>

namespace vmktool {
namespace {

constexpr int kDefaultQuality = 90;
// identify reads JPEGs up to this size itself; larger ones go the way of other pictures.
constexpr std::uintmax_t kLargestQuickJpeg = 64u << 20;

// Accepts only a whole decimal integer that fills all of text and lies in [low, high].
// std::from_chars takes no leading space or plus sign, so " 5", "+5" and "5px" all give nullopt,
// as do an empty string and a value that overflows int.
std::optional<int> ParseNumber(std::string_view text, int low, int high)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

struct Box
{
    int width;
    int height;
};

std::optional<Box> ParseBox(std::string_view text)
{
    // Splits at the first x or X. "800x600" gives 800 and 600, but "800x600x2" leaves "600x2" as
    // the height, which ParseNumber rejects, and "x600" fails on the empty width.
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos)
        return std::nullopt;
    const auto width = ParseNumber(text.substr(0, x), 1, 1'000'000);
    const auto height = ParseNumber(text.substr(x + 1), 1, 1'000'000);
    if (!width || !height)
        return std::nullopt;
    return Box{*width, *height};
}

// "a, b or c".
std::string JoinedList(const std::vector<std::string> &items)
{
    std::string text;
    // No separator goes before the first item, " or " before the last and ", " before the rest, so
    // {JPEG, PNG, BMP} gives "JPEG, PNG or BMP", a single item stands alone and an empty list
    // gives "".
    for (std::size_t i = 0; i < items.size(); ++i)
        text += (i == 0 ? "" : i + 1 == items.size() ? " or " : ", ") + items[i];
    return text;
}

// The formats convert writes, by name ("JPEG, PNG, ...") or by extension (".jpg, .png, ...").
std::string WritableFormats(bool byExtension)
{
    std::vector<std::string> items;
    // Only formats CanWrite accepts are listed, in KnownFormats order; with byExtension each one
    // is written as a dot followed by its stored extension.
    for (vmk::ImageFormat format : vmk::KnownFormats()) {
        if (vmk::CanWrite(format))
            items.emplace_back(byExtension ? "." + std::string(vmk::StoredExtension(format))
                                           : std::string(vmk::FormatName(format)));
    }
    return JoinedList(items);
}

int Usage(const Invocation &invocation, std::string_view command, std::string_view message)
{
    invocation.err << "vmktool " << command << ": " << message << '\n';
    return kExitUsage;
}

// "vmktool COMMAND: cannot read "PATH": what went wrong[: the decoder's reason]".
void ReportUnreadable(const Invocation &invocation, std::string_view command,
                      const std::string &path, vmk::CodecError error, const std::string &reason)
{
    // The colon before reason is written only when the decoder gave a reason, so an empty reason
    // ends the line at the error text.
    invocation.err << "vmktool " << command << ": cannot read \"" << path
                   << "\": " << vmk::ErrorText(error) << (reason.empty() ? "" : ": ") << reason
                   << '\n';
}

// What identify prints of a picture, or why it cannot be read.
struct Description
{
    // Zero means the picture was read; any other value is reported through ReportUnreadable, and
    // the other fields are then not printed.
    vmk::CodecError error = 0;
    std::string reason;
    vmk::ImageFormat format = vmk::ImageFormat::None;
    int width = 0;
    int height = 0;
    unsigned resolutionX = 0;
    unsigned resolutionY = 0;
    bool exif = false;
};

// A JPEG as its whole decode would describe it, mostly from its headers alone.
Description DescribeJpegBytes(std::span<const std::uint8_t> bytes)
{
    vmk::codec::Decoded described;
    // The headers are read under the program's pixel limit, and EXIF is judged from the APP1
    // segment the describer hands back.
    const vmk::CodecError error = vmk::codec::DescribeJpeg(bytes, vmk::PixelLimit(), described);
    return {error,
            described.reason,
            vmk::ImageFormat::Jpeg,
            described.width,
            described.height,
            described.resolutionX,
            described.resolutionY,
            vmk::codec::IsExifSegment(described.app1)};
}

Description DescribeByDecoding(const std::string &path)
{
    vmk::CIDImage image;
    vmk::CodecError error = image.LoadFile(path);
    // A load that reports success but leaves an empty image becomes error code 2, so identify
    // reports it as unreadable instead of printing zero sizes.
    if (error == 0 && image.IsEmpty())
        error = 2;
    return {error,          image.ErrorReason(), image.Format(),      image.Width(),
            image.Height(), image.ResolutionX(), image.ResolutionY(), image.HasExif()};
}

} // namespace

std::string_view ConvertSummary()
{
    // Built once, on the first call; the returned view points into the static string and stays
    // valid.
    static const std::string summary = "Convert a picture to " + WritableFormats(false)
        + " (chosen by the ending of OUT), optionally fitted into a box.";
    return summary;
}

int RunConvert(const Invocation &invocation)
{
    // args[0] is the picture to read and args[1] the file to write. Both option values and the
    // output format are checked before any file is opened.
    const std::vector<std::string> &files = invocation.args;
    int quality = kDefaultQuality;
    if (const std::string *value = invocation.value("--quality")) {
        const auto parsed = ParseNumber(*value, 1, 100);
        if (!parsed)
            return Usage(invocation, "convert", "the quality must be 1 to 100");
        quality = *parsed;
    }
    std::optional<Box> fit;
    if (const std::string *value = invocation.value("--fit")) {
        fit = ParseBox(*value);
        if (!fit)
            return Usage(invocation, "convert", "--fit takes WIDTHxHEIGHT, e.g. 800x600");
    }
    const bool highQuality = invocation.has("--hq");
    const vmk::ImageFormat format = vmk::FormatFromExtension(files[1]);
    // GIF is never written, and there is no one here to agree to PNG instead.
    if (!vmk::CanWrite(format))
        return Usage(invocation, "convert",
                     "cannot write \"" + files[1] + "\": name it " + WritableFormats(true));

    vmk::CIDImage image;
    // With --fit the picture is loaded straight into the box, and --hq picks the higher-quality
    // path; without --fit it is loaded at full size.
    const vmk::CodecError loaded = fit
        ? image.LoadFitted(files[0], fit->width, fit->height, highQuality)
        : image.LoadFile(files[0]);
    if (loaded != 0 || image.IsEmpty()) {
        ReportUnreadable(invocation, "convert", files[0], loaded != 0 ? loaded : 2,
                         image.ErrorReason());
        return kExitFailed;
    }
    if (const vmk::CodecError saved = image.SaveFile(files[1], format, quality)) {
        invocation.err << "vmktool convert: cannot write \"" << files[1]
                       << "\": " << vmk::ErrorText(saved) << '\n';
        return kExitFailed;
    }
    invocation.out << files[1] << ": " << vmk::FormatName(format) << ' ' << image.Width() << " x "
                   << image.Height() << '\n';
    return kExitOk;
}

int RunIdentify(const Invocation &invocation)
{
    const std::string &path = invocation.args[0];
    std::vector<std::uint8_t> bytes;
    // The quick path needs both a JPEG signature in the content and a successful whole read within
    // kLargestQuickJpeg, which is 67,108,864 bytes. A larger JPEG, or one whose read fails, falls
    // through to a full decode.
    const Description picture = vmk::FormatFromContent(path) == vmk::ImageFormat::Jpeg
            && vmk::ReadWholeFile(path, kLargestQuickJpeg, bytes) == vmk::ReadFileResult::Ok
        ? DescribeJpegBytes(bytes)
        : DescribeByDecoding(path);
    if (picture.error != 0) {
        ReportUnreadable(invocation, "identify", path, picture.error, picture.reason);
        return kExitFailed;
    }
    invocation.out << "format: " << vmk::FormatName(picture.format) << '\n'
                   << "size: " << picture.width << " x " << picture.height << '\n'
                   << "resolution: " << picture.resolutionX << " x " << picture.resolutionY
                   << " dpi\n"
                   << "exif: " << (picture.exif ? "yes" : "no") << '\n';
    return kExitOk;
}

} // namespace vmktool
