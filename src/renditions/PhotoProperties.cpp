#include "renditions/PhotoProperties.h"

#include "images/CIDImage.h"
#include "images/Codec.h"
#include "images/ImageFormat.h"
#include "images/exif/ByteSource.h"
#include "images/exif/ExifReader.h"
#include "renditions/Renditions.h"
#include "store/BlockFile.h"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <new>
#include <utility>

namespace vmk {
namespace {

constexpr std::array<const char *, 7> kDays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<const char *, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

__attribute__((format(printf, 1, 2))) std::string Printf(const char *format, ...)
{
    char text[256];
    std::va_list values;
    va_start(values, format);
    std::vsnprintf(text, sizeof text, format, values);
    va_end(values);
    return text;
}

// ", Last Modified on ..." for a slot with a time stamp; nothing without one.
std::string ModifiedText(BlockFile &file, int slot, DirectoryInfo &record)
{
    const std::uint32_t time = file.VMK_GetFileTime(slot, record);
    return time == 0 ? std::string() : ", Last Modified on " + LocalTimeStamp(time);
}

// The bytes of a stored file without its count; empty when there are none.
std::span<const std::uint8_t> Body(const std::vector<std::uint8_t> &stored)
{
    return stored.size() > 4 ? std::span<const std::uint8_t>(stored).subspan(4)
                             : std::span<const std::uint8_t>();
}

struct RenditionLine
{
    ImageRole role;
    const char *label;
};

constexpr RenditionLine kRenditionLines[] = {
    {ImageRole::Thumbnail, "Thumbnail Photo "},
    {ImageRole::FullScreen, "Full Screen Photo "},
    {ImageRole::HighResolution, "Modified Original Photo"},
};

// Whether a JPEG's Exif orientation (5 to 8) turns it sideways when it is shown upright.
bool TurnsSideways(std::span<const std::uint8_t> jpeg)
{
    constexpr std::uint16_t kOrientationTag = 0x0112;
    for (const ExifEntry &entry : ReadExifEntries(jpeg, ExifContainer::Jpeg).entries) {
        if (entry.directory == "IFD0" && entry.tag == kOrientationTag)
            return entry.value >= "5" && entry.value <= "8" && entry.value.size() == 1;
    }
    return false;
}

// A rendition's upright size, from the header of a JPEG (the renditions and most originals) and
// by decoding anything else; false when it is no picture. The stored form (count and bytes)
// stays in stored.
bool LoadSized(BlockFile &file, DirectoryInfo &record, ImageRole role, std::string_view extension,
               std::vector<std::uint8_t> &stored, PictureSize &size)
{
    stored = ReadRendition(file, record, role);
    const std::span<const std::uint8_t> bytes = Body(stored);
    if (FormatFromContent(bytes) == ImageFormat::Jpeg
        && codec::ReadJpegSize(bytes, size.width, size.height) == codec::kOk) {
        if (TurnsSideways(bytes))
            std::swap(size.width, size.height);
        return true;
    }
    CIDImage image;
    if (!DecodeRendition(stored, extension, image))
        return false;
    size = {image.Width(), image.Height()};
    return true;
}

std::uint32_t ByteCount(const std::vector<std::uint8_t> &stored)
{
    return static_cast<std::uint32_t>(Body(stored).size());
}

// The Exif listing of the rendition an edit of the original takes; original is the original's
// stored form, already read.
void AddExifListing(RenditionStore &store, DirectoryInfo &record,
                    const std::vector<std::uint8_t> &original, std::vector<std::string> &lines)
{
    EditRendition chosen;
    if (!ChooseEditRendition(store.file, store.policy, record, true, chosen))
        return;
    std::vector<std::uint8_t> other;
    if (chosen.role != ImageRole::Original)
        other = ReadRendition(store.file, record, chosen.role);
    const std::span<const std::uint8_t> bytes =
        Body(chosen.role == ImageRole::Original ? original : other);
    std::string extension = chosen.extension;
    if (!IsValidOriginalType(extension))
        extension = std::string(StoredExtension(FormatFromContent(bytes)));
    const auto container = ExifContainerForPath("photo." + extension);
    if (!container)
        return; // only JPEG and TIFF files carry Exif data
    ExifListing listing;
    ReadExif(MemorySource(bytes), *container, &listing, nullptr);
    for (std::string &line : listing.Lines())
        lines.push_back(std::move(line));
}

} // namespace

std::string LocalTimeStamp(std::uint32_t seconds)
{
    const std::time_t time = seconds;
    std::tm local{};
    if (::localtime_r(&time, &local) == nullptr)
        return {};
    return Printf("%s %s %2d %02d:%02d:%02d %d", kDays[static_cast<std::size_t>(local.tm_wday % 7)],
                  kMonths[static_cast<std::size_t>(local.tm_mon % 12)], local.tm_mday,
                  local.tm_hour, local.tm_min, local.tm_sec, local.tm_year + 1900);
}

std::vector<std::string> PhotoPropertiesLines(RenditionStore &store, DirectoryInfo &record)
{
    BlockFile &file = store.file;
    std::vector<std::string> lines;
    try {
        std::vector<std::uint8_t> stored;
        PictureSize size;
        for (const RenditionLine &rendition : kRenditionLines) {
            if (!LoadSized(file, record, rendition.role, "jpg", stored, size))
                continue;
            lines.push_back(Printf("%30s = %dx%d, Photo size = %u", rendition.label, size.width,
                                   size.height, ByteCount(stored))
                            + ModifiedText(file, static_cast<int>(rendition.role), record));
        }
        if (record.slot(5) != 0 && file.VMK_GetFile(5, stored, record) && !stored.empty())
            lines.push_back(Printf("%30s = %u", "Sound file size ", ByteCount(stored))
                            + ModifiedText(file, 5, record));
        const std::string type = OriginalType(record);
        if (!LoadSized(file, record, ImageRole::Original, type, stored, size)) {
            lines.emplace_back(kNoExifData);
            return lines;
        }
        lines.push_back(Printf("%30s = %dx%d, Photo size = %u, Type = %s", "Original Photo ",
                               size.width, size.height, ByteCount(stored), type.c_str())
                        + ModifiedText(file, 1, record));
        AddExifListing(store, record, stored, lines);
    } catch (const std::bad_alloc &) {
        lines.emplace_back(kInsufficientMemory);
    }
    return lines;
}

} // namespace vmk
