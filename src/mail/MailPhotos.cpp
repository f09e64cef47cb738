/*
 * Converts attachment-list entries to and from a name and size and maps the attachment-size
 * setting to a target size. It also asks a MailPhotoSource for a photo's JPEG fitted to a size.
 * ParseAttachmentEntry reads back the "name (WxH)" text that FormatAttachmentEntry writes.
 * LoadMailPhoto turns the source's answer into the MailPhoto the composer takes.
 */
#include "mail/MailPhotos.h"

namespace vmk {
namespace {

constexpr int kLargestSide = 20000;

// A whole decimal number of 1..kLargestSide.
std::optional<int> ParseSide(std::string_view digits)
{
    // Six or more digits cannot be in range, and the cap also keeps the sum below 99999, so it
    // cannot overflow int.
    if (digits.empty() || digits.size() > 5)
        return std::nullopt;
    int value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > kLargestSide)
        return std::nullopt;
    return value;
}

} // namespace

std::string FormatAttachmentEntry(const AttachmentEntry &entry)
{
    return entry.name + " (" + std::to_string(entry.width) + "x" + std::to_string(entry.height)
        + ")";
}

std::optional<AttachmentEntry> ParseAttachmentEntry(std::string_view entry)
{
    // rfind takes the last parenthesis, so a name that holds one still parses: "boat (2)
    // (640x400)" gives the name "boat (2)".
    const std::size_t open = entry.rfind('(');
    if (open == std::string_view::npos)
        return std::nullopt;
    std::string_view size = entry.substr(open + 1);
    // The closing parenthesis is optional: "a (3x4" still parses, while any other trailing text
    // fails in ParseSide.
    if (!size.empty() && size.back() == ')')
        size.remove_suffix(1);
    const std::size_t x = size.find('x');
    if (x == std::string_view::npos)
        return std::nullopt;
    const std::optional<int> width = ParseSide(size.substr(0, x));
    const std::optional<int> height = ParseSide(size.substr(x + 1));
    if (!width || !height)
        return std::nullopt;
    std::string_view name = entry.substr(0, open);
    // Only one blank is removed, so "a  (3x4)" gives the name "a ".
    if (!name.empty() && name.back() == ' ')
        name.remove_suffix(1);
    if (name.empty())
        return std::nullopt;
    return AttachmentEntry{std::string(name), *width, *height};
}

AttachmentEntry AttachmentSize(int setting)
{
    switch (setting) {
    case 1:
        return {{}, 640, 400};
    case 2:
        return {{}, 800, 600};
    case 3:
        return {{}, 1600, 1200};
    default:
        return {{}, 320, 200};
    }
}

MailPhoto LoadMailPhoto(MailPhotoSource &source, std::string_view name, int width, int height,
                        MailPhotoUse use)
{
    MailPhoto photo{std::string(name), width, height, {}};
    // When the source has nothing, the photo keeps the requested size and an empty JPEG. Otherwise
    // the fitted size replaces the requested one.
    if (std::optional<FittedJpeg> fitted = source.fittedJpeg(name, width, height, use)) {
        photo.jpeg = std::move(fitted->jpeg);
        photo.width = fitted->width;
        photo.height = fitted->height;
    }
    return photo;
}

} // namespace vmk
