/*
 * Reads Exif data from a JPEG or TIFF path, a memory block or a byte source into a listing, a date
 * text or a flat list of entries. Each entry point locates the TIFF structure with LocateTiff and
 * wraps it in a TiffData. It then either walks every directory with WalkTiff and a visitor, or
 * searches for the date alone. ListingVisitor writes keyed lines, and EntriesVisitor fills
 * ExifEntry records. If the first directory lies outside the data, or the source reports a medium
 * failure, the corrupt-file error is added, but lines or entries gathered before stay.
 */
#include "images/exif/ExifReader.h"

#include "images/exif/EntryFormat.h"
#include "images/exif/ExifContainerWalk.h"
#include "images/exif/ExifDate.h"
#include "images/exif/TiffWalk.h"
#include "platform/Ascii.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>

namespace vmk {
namespace {

// Errors stand before every line of a listing, the main image's header included.
constexpr int kErrorKey = INT_MIN;
// Each image directory owns a band of 1000 keys: the lines of directory n start at n × 1000 plus
// the tag's order.
constexpr int kDirectoryKeyStep = 1000;

class ListingVisitor final : public TiffVisitor
{
public:
    ListingVisitor(const TiffData &data, ExifContainer container, ExifListing &listing)
        : m_data(data)
        , m_container(container)
        , m_listing(listing)
    { }

    void BeginImageDirectory(unsigned chainIndex) override
    {
        const int base = KeyBase(chainIndex);
        // Directories after the first get a blank line one key below their base, so it sorts just
        // before their header.
        if (chainIndex >= 1)
            m_listing.Insert(base - 1, " ");
        char header[160];
        // TIFF headers number directories from 1, while JPEG headers call directory 0 the main
        // image and directory 1 the thumbnail.
        if (m_container == ExifContainer::Tiff) {
            std::snprintf(header, sizeof header, "%30s<=>%s%u", "Inbedded Camera Information",
                          "Image File Directory(\"IFD\") for Image #", chainIndex + 1);
        } else {
            const char *which = chainIndex == 0 ? "Main Image"
                : chainIndex == 1               ? "Imbedded Thumbnail Image"
                                                : "Unknown Image";
            std::snprintf(header, sizeof header, "%30s<=>Image File Directory(\"IFD\") for %s",
                          "Inbedded Camera Information", which);
        }
        m_listing.Insert(base, header);
    }

    void Entry(const DirectoryPlace &place, const TiffEntry &entry) override
    {
        ListEntry(m_data, entry, KeyBase(place.chainIndex), m_listing);
    }

private:
    static int KeyBase(unsigned chainIndex)
    {
        return static_cast<int>(chainIndex) * kDirectoryKeyStep;
    }

    const TiffData &m_data;
    ExifContainer m_container;
    ExifListing &m_listing;
};

std::string EntryValueText(const TiffData &data, const TiffEntry &entry)
{
    const std::vector<std::uint8_t> bytes = data.ValueBytes(entry);
    // ASCII text ends at the first zero byte.
    if (entry.type == static_cast<std::uint16_t>(TiffType::Ascii)) {
        std::string text(bytes.begin(), std::find(bytes.begin(), bytes.end(), std::uint8_t{0}));
        // One entry per line: control characters would break the line apart.
        std::replace_if(
            text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; },
            '.');
        return text;
    }
    std::string text;
    char item[64];
    const bool bigEndian = data.bigEndian();
    // Undefined values are shown byte by byte, as decimal numbers separated by spaces.
    const std::uint16_t elementType = entry.type == static_cast<std::uint16_t>(TiffType::Undefined)
        ? static_cast<std::uint16_t>(TiffType::Byte)
        : entry.type;
    for (std::size_t i = 0; i < entry.count; ++i) {
        if (IsIntegerType(elementType)) {
            std::snprintf(
                item, sizeof item, "%lld",
                static_cast<long long>(TiffData::IntegerAt(bytes, elementType, i, bigEndian)));
        } else if (IsRationalType(elementType)) {
            const Rational r = TiffData::RationalAt(bytes, elementType, i, bigEndian);
            std::snprintf(item, sizeof item, "%lld/%lld", static_cast<long long>(r.numerator),
                          static_cast<long long>(r.denominator));
        } else {
            // %.17g prints enough digits to give back the same double.
            std::snprintf(item, sizeof item, "%.17g",
                          TiffData::RealAt(bytes, elementType, i, bigEndian));
        }
        if (i > 0)
            text.push_back(' ');
        text.append(item);
    }
    return text;
}

class EntriesVisitor final : public TiffVisitor
{
public:
    EntriesVisitor(const TiffData &data, std::vector<ExifEntry> &entries)
        : m_data(data)
        , m_entries(entries)
    { }

    void BeginImageDirectory(unsigned) override { }

    void Entry(const DirectoryPlace &place, const TiffEntry &entry) override
    {
        ExifEntry result;
        // Image directories are named by their chain position (IFD0, IFD1 and so on); Exif and
        // interoperability directories share one name each.
        switch (place.kind) {
        case DirectoryKind::Image:
            result.directory = "IFD" + std::to_string(place.chainIndex);
            break;
        case DirectoryKind::Exif:
            result.directory = "ExifIFD";
            break;
        case DirectoryKind::Interoperability:
            result.directory = "InteropIFD";
            break;
        }
        result.tag = entry.tag;
        result.type = entry.type;
        result.count = entry.count;
        result.valueInside = entry.valueInside;
        // A value outside the data leaves value empty, but the entry is still recorded with
        // valueInside false.
        if (entry.valueInside)
            result.value = EntryValueText(m_data, entry);
        m_entries.push_back(std::move(result));
    }

private:
    const TiffData &m_data;
    std::vector<ExifEntry> &m_entries;
};

bool Read(const ByteSource &file, ExifContainer container, ExifListing *listing,
          std::string *dateText)
{
    // Every failure adds its message as a listing line when there is a listing, and returns false.
    const auto fail = [&](std::string_view message) {
        if (listing)
            listing->Insert(kErrorKey, std::string(message));
        return false;
    };
    const TiffLocation location = LocateTiff(file, container);
    if (!location.error.empty())
        return fail(location.error);
    const TiffData data(*location.source, location.bigEndian);

    // With no listing, only the date is searched, and success means a date was found.
    if (!listing) {
        *dateText = FindExifDate(data, location.firstDirectory);
        return !dateText->empty();
    }
    ListingVisitor visitor(data, container, *listing);
    if (WalkTiff(data, location.firstDirectory, visitor) == WalkResult::FirstDirectoryOutside)
        return fail(kExifCorrupt);
    // A medium failure during the walk makes the whole read fail, though lines already inserted
    // remain.
    if (location.source->failed())
        return fail(kExifCorrupt);
    // The date is optional here; an empty date does not make the read fail.
    if (dateText)
        *dateText = FindExifDate(data, location.firstDirectory);
    return true;
}

ExifEntries ReadEntries(const ByteSource &file, ExifContainer container)
{
    ExifEntries result;
    const TiffLocation location = LocateTiff(file, container);
    if (!location.error.empty()) {
        result.error = location.error;
        return result;
    }
    const TiffData data(*location.source, location.bigEndian);
    EntriesVisitor visitor(data, result.entries);
    // Entries gathered before a failure stay in the result beside the error.
    if (WalkTiff(data, location.firstDirectory, visitor) == WalkResult::FirstDirectoryOutside
        || location.source->failed())
        result.error = kExifCorrupt;
    return result;
}

} // namespace

std::optional<ExifContainer> ExifContainerForPath(const std::filesystem::path &path)
{
    const std::string name = path.string();
    // The path's ending is compared ignoring ASCII case; any other ending gives no container.
    if (EndsWithIgnoringAsciiCase(name, "jpg") || EndsWithIgnoringAsciiCase(name, "jpeg"))
        return ExifContainer::Jpeg;
    if (EndsWithIgnoringAsciiCase(name, "tif") || EndsWithIgnoringAsciiCase(name, "tiff"))
        return ExifContainer::Tiff;
    return std::nullopt;
}

bool ReadExif(const std::filesystem::path &path, ExifListing *listing, std::string *dateText)
{
    // Without a listing or a date to fill there is nothing to do. An unknown ending also returns
    // false, with no error line.
    if (!listing && !dateText)
        return false;
    const std::optional<ExifContainer> container = ExifContainerForPath(path);
    if (!container)
        return false;
    const FileSource file(path);
    if (!file.isOpen()) {
        if (listing)
            listing->Insert(kErrorKey, std::string(kExifCannotOpen));
        return false;
    }
    return Read(file, *container, listing, dateText);
}

bool ReadExif(std::span<const std::uint8_t> file, ExifContainer container, ExifListing *listing,
              std::string *dateText)
{
    // The MemorySource temporary lives until the call returns, which covers the whole read.
    return ReadExif(MemorySource(file), container, listing, dateText);
}

bool ReadExif(const ByteSource &file, ExifContainer container, ExifListing *listing,
              std::string *dateText)
{
    if (!listing && !dateText)
        return false;
    return Read(file, container, listing, dateText);
}

ExifEntries ReadExifEntries(const std::filesystem::path &path)
{
    const std::optional<ExifContainer> container = ExifContainerForPath(path);
    if (!container)
        return {};
    const FileSource file(path);
    // An unknown ending gives an empty result with no error, while a file that cannot be opened
    // carries the open error.
    if (!file.isOpen())
        return {{}, std::string(kExifCannotOpen)};
    return ReadEntries(file, *container);
}

ExifEntries ReadExifEntries(std::span<const std::uint8_t> file, ExifContainer container)
{
    return ReadEntries(MemorySource(file), container);
}

} // namespace vmk
