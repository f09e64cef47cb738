#include "renditions/PhotoProperties.h"

#include "images/CIDImage.h"
#include "images/Codec.h"
#include "images/ImageFormat.h"
#include "images/exif/ByteSource.h"
#include "images/exif/ExifReader.h"
#include "renditions/Renditions.h"
#include "store/BlockFile.h"
#include "store/StoredFileReader.h"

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

// A stored file seen by the Exif reader: only the blocks up to what it asks for are read.
class StoredFileSource final : public ByteSource
{
public:
    explicit StoredFileSource(StoredFileReader &reader)
        : m_reader(reader)
    { }
    std::uint64_t size() const override { return m_reader.size(); }
    bool Read(std::uint64_t offset, std::span<std::uint8_t> out) const override
    {
        return m_reader.read(offset, out);
    }
    bool failed() const override { return !m_reader.ok(); }

private:
    StoredFileReader &m_reader;
};

// The first bytes looked at for a JPEG's header; grown fourfold while the header goes on.
constexpr std::uint64_t kHeaderProbeBytes = 64 * 1024;

// A rendition's upright size: a JPEG's (the renditions and most originals) from the header at
// its start, read only as far as the header goes; anything else by decoding it whole. False when
// it is no picture.
bool SizeOf(BlockFile &file, DirectoryInfo &record, ImageRole role, std::string_view extension,
            StoredFileReader &reader, PictureSize &size)
{
    for (std::uint64_t count = kHeaderProbeBytes;; count *= 4) {
        const std::span<const std::uint8_t> head = reader.prefix(count);
        if (head.empty() || FormatFromContent(head) != ImageFormat::Jpeg)
            break;
        if (codec::ReadJpegSize(head, size.width, size.height) == codec::kOk) {
            if (TurnsSideways(head))
                std::swap(size.width, size.height);
            return true;
        }
        if (count >= reader.size())
            break;
    }
    if (!reader.ok())
        return false;
    CIDImage image;
    if (!DecodeRendition(ReadRendition(file, record, role), extension, image))
        return false;
    size = {image.Width(), image.Height()};
    return true;
}

std::uint32_t ByteCount(const StoredFileReader &reader)
{
    return static_cast<std::uint32_t>(reader.size());
}

// The Exif listing of the rendition an edit of the original takes, read from its stored file.
void AddExifListing(RenditionStore &store, DirectoryInfo &record, std::vector<std::string> &lines)
{
    EditRendition chosen;
    if (!ChooseEditRendition(store.file, store.policy, record, true, chosen))
        return;
    StoredFileReader reader(store.file, record, static_cast<int>(chosen.role));
    if (!reader.ok() || reader.size() == 0)
        return;
    std::string extension = chosen.extension;
    if (!IsValidOriginalType(extension))
        extension = std::string(StoredExtension(FormatFromContent(reader.prefix(64))));
    const auto container = ExifContainerForPath("photo." + extension);
    if (!container)
        return; // only JPEG and TIFF files carry Exif data
    ExifListing listing;
    ReadExif(StoredFileSource(reader), *container, &listing, nullptr);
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
        PictureSize size;
        for (const RenditionLine &rendition : kRenditionLines) {
            const int slot = static_cast<int>(rendition.role);
            StoredFileReader reader(file, record, slot);
            if (!reader.ok() || reader.size() == 0
                || !SizeOf(file, record, rendition.role, "jpg", reader, size))
                continue;
            lines.push_back(Printf("%30s = %dx%d, Photo size = %u", rendition.label, size.width,
                                   size.height, ByteCount(reader))
                            + ModifiedText(file, slot, record));
        }
        if (StoredFileReader sound(file, record, 5); sound.ok() && sound.size() > 0)
            lines.push_back(Printf("%30s = %u", "Sound file size ", ByteCount(sound))
                            + ModifiedText(file, 5, record));
        const std::string type = OriginalType(record);
        StoredFileReader original(file, record, 1);
        if (!original.ok() || original.size() == 0
            || !SizeOf(file, record, ImageRole::Original, type, original, size)) {
            lines.emplace_back(kNoExifData);
            return lines;
        }
        lines.push_back(Printf("%30s = %dx%d, Photo size = %u, Type = %s", "Original Photo ",
                               size.width, size.height, ByteCount(original), type.c_str())
                        + ModifiedText(file, 1, record));
        AddExifListing(store, record, lines);
    } catch (const std::bad_alloc &) {
        lines.emplace_back(kInsufficientMemory);
    }
    return lines;
}

} // namespace vmk
