/*
 * Holds one table of image formats and answers lookups by format, extension and sniff code from
 * it: names, extensions, decoders, encoders, stored extensions and import-dialog filters. Content
 * detection matches at most 256 leading bytes against signatures in a fixed order to get a sniff
 * code, then maps that code to a format through the table. Lookups scan the table in order and
 * return the first entry that matches.
 */
#include "images/ImageFormat.h"

#include "images/Codec.h"
#include "platform/Ascii.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <fstream>

namespace vmk {
namespace {

using namespace codec;

struct FormatEntry
{
    ImageFormat format;
    std::string_view name;
    std::array<std::string_view, 2> extensions;
    // The number that SniffCodeOfSize returns for this format.
    int sniffCode;
    DecodeFunction decode;
    EncodeFunction encode; // null when the format is never written
    std::string_view storedExtension; // empty when stored files never carry it
    // False only for WMF and EMF, which keeps them out of the import extensions and filters.
    bool importable;
    std::string_view filterName; // its own entry in the import dialog; empty for none
};

// In the order of the import dialog's entries.
constexpr FormatEntry kFormats[] = {
    {ImageFormat::Bmp,
     "BMP",
     {"BMP", ""},
     1,
     DecodeBmp,
     EncodeBmp,
     "bmp",
     true,
     "Windows BMP Files"},
    {ImageFormat::Jpeg,
     "JPEG",
     {"JPG", "JPEG"},
     3,
     DecodeJpeg,
     EncodeJpeg,
     "jpg",
     true,
     "JPEG Files"},
    {ImageFormat::Pcx, "PCX", {"PCX", ""}, 5, DecodePcx, EncodePcx, "pcx", true, "ZSoft PCX Files"},
    {ImageFormat::Psd,
     "PSD",
     {"PSD", ""},
     10,
     DecodePsd,
     EncodePsd,
     "psd",
     true,
     "Adobe Photoshop Files"},
    {ImageFormat::Png, "PNG", {"PNG", ""}, 4, DecodePng, EncodePng, "png", true, "PNG Files"},
    {ImageFormat::Tga,
     "TGA",
     {"TGA", ""},
     14,
     DecodeTga,
     EncodeTga,
     "tga",
     true,
     "Targa TGA Files"},
    {ImageFormat::Wbmp,
     "WBMP",
     {"WBMP", ""},
     13,
     DecodeWbmp,
     nullptr,
     "",
     true,
     "Wireless Bitmap Files"},
    {ImageFormat::Tiff,
     "TIFF",
     {"TIF", "TIFF"},
     6,
     DecodeTiff,
     EncodeTiff,
     "tif",
     true,
     "TIFF Files"},
    {ImageFormat::Gif, "GIF", {"GIF", ""}, 2, DecodeGif, nullptr, "gif", true, ""},
    {ImageFormat::Wmf, "WMF", {"WMF", ""}, 7, DecodeWmf, EncodeWmf, "wmf", false, ""},
    {ImageFormat::Emf, "EMF", {"EMF", ""}, 8, DecodeEmf, EncodeEmf, "emf", false, ""},
};

// Formats not in the table, such as None, give null, and FormatName then shows "None".
const FormatEntry *EntryOf(ImageFormat format)
{
    for (const FormatEntry &entry : kFormats) {
        if (entry.format == format)
            return &entry;
    }
    return nullptr;
}

// The entry one of whose extensions is the text, compared case-insensitively.
const FormatEntry *EntryOfExtension(std::string_view extension)
{
    // Without this check and the empty-slot test below, an empty extension would match the empty
    // second slots in the table.
    if (extension.empty())
        return nullptr;
    for (const FormatEntry &entry : kFormats) {
        for (std::string_view known : entry.extensions) {
            if (!known.empty() && EqualsIgnoringAsciiCase(extension, known))
                return &entry;
        }
    }
    return nullptr;
}

bool StartsWith(std::span<const std::uint8_t> head, std::string_view magic, std::size_t at = 0)
{
    // The bounds are checked before the compare. Signatures that contain zero bytes are given with
    // an explicit length, because a view built from a plain literal would stop at the first zero.
    return head.size() >= at + magic.size()
        && std::memcmp(head.data() + at, magic.data(), magic.size()) == 0;
}

std::uint32_t Le32(std::span<const std::uint8_t> head, std::size_t at)
{
    // The top byte is widened before the shift so the shift is done unsigned. The caller
    // guarantees four readable bytes; the bitmap check needs at least 18 bytes before it reads at
    // offset 14.
    return head[at] | head[at + 1] << 8 | head[at + 2] << 16
        | static_cast<std::uint32_t>(head[at + 3]) << 24;
}

// A TGA header has no magic number; these fields are checked against the values the format
// allows, which rejects nearly every other kind of file.
bool LooksLikeTga(std::span<const std::uint8_t> head)
{
    // Eighteen bytes cover every header field read below.
    if (head.size() < 18)
        return false;
    const std::uint8_t colourMapType = head[1];
    const std::uint8_t imageType = head[2];
    const std::uint8_t depth = head[16];
    const bool knownType = imageType == 1 || imageType == 2 || imageType == 3 || imageType == 9
        || imageType == 10 || imageType == 11;
    const bool knownDepth = depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
    const unsigned width = head[12] | head[13] << 8;
    const unsigned height = head[14] | head[15] << 8;
    return colourMapType <= 1 && knownType && knownDepth && width > 0 && height > 0
        && (head[17] & 0xC0) == 0;
}

// A WBMP header has no magic number either: two zero bytes, then the size. The file must be
// exactly as long as that size asks.
bool LooksLikeWbmp(std::span<const std::uint8_t> head, std::uint64_t totalSize)
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::size_t headerSize = 0;
    if (!codec::ParseWbmpHeader(head, width, height, headerSize))
        return false;
    // Each row is the width rounded up to whole bytes, so 10x4 needs headerSize + 2 * 4 bytes. The
    // file must match exactly, and SniffCode passes only the head's length as the size.
    return headerSize + (std::uint64_t{width} + 7) / 8 * height == totalSize;
}

// Declared here because SniffCode below calls it before its definition in the later unnamed
// namespace.
int SniffCodeOfSize(std::span<const std::uint8_t> head, std::uint64_t totalSize);

} // namespace

std::string_view FormatName(ImageFormat format)
{
    const FormatEntry *entry = EntryOf(format);
    return entry ? entry->name : "None";
}

ImageFormat FormatFromExtension(std::string_view path)
{
    const std::size_t dot = path.rfind('.');
    // With no dot, the whole text is taken as the extension: "photo.JPEG" and plain "tif" both
    // match, but "dir.x/file" tries "x/file" and matches nothing.
    const std::string_view extension = dot == std::string_view::npos ? path : path.substr(dot + 1);
    const FormatEntry *entry = EntryOfExtension(extension);
    return entry ? entry->format : ImageFormat::None;
}

ImageFormat FormatFromStoredExtension(std::string_view extension)
{
    // Any extension of a format that stored files carry, as written by other versions too.
    const FormatEntry *entry = EntryOfExtension(extension);
    // WBMP has no stored extension, so it gives None here even though its extension is known.
    return entry && !entry->storedExtension.empty() ? entry->format : ImageFormat::None;
}

int SniffCode(std::span<const std::uint8_t> head)
{
    return SniffCodeOfSize(head, head.size());
}

namespace {

int SniffCodeOfSize(std::span<const std::uint8_t> head, std::uint64_t totalSize)
{
    // The checks run from signatures to weaker field checks, with TGA and WBMP last because they
    // have no magic. Each returned number is a table sniffCode: 3 is the JPEG entry, 1 the BMP
    // entry, and so on.
    if (StartsWith(head, "\xFF\xD8\xFF"))
        return 3;
    if (StartsWith(head, "\x89PNG\r\n\x1A\n"))
        return 4;
    if (StartsWith(head, "GIF87a") || StartsWith(head, "GIF89a"))
        return 2;
    // Classic TIFF (version 42) and BigTIFF (version 43), which libtiff reads alike.
    if (StartsWith(head, std::string_view("II*\0", 4))
        || StartsWith(head, std::string_view("MM\0*", 4))
        || StartsWith(head, std::string_view("II+\0", 4))
        || StartsWith(head, std::string_view("MM\0+", 4)))
        return 6;
    if (StartsWith(head, "8BPS"))
        return 10;
    // "BM" alone is not enough; the header size stored at offset 14 must be one of the listed
    // values.
    if (StartsWith(head, "BM") && head.size() >= 18) {
        const std::uint32_t headerSize = Le32(head, 14);
        if (headerSize == 12 || headerSize == 16 || headerSize == 40 || headerSize == 52
            || headerSize == 56 || headerSize == 64 || headerSize == 108 || headerSize == 124)
            return 1;
    }
    if (StartsWith(head, "\xD7\xCD\xC6\x9A")
        || StartsWith(head, std::string_view("\x01\x00\x09\x00", 4))
        || StartsWith(head, std::string_view("\x02\x00\x09\x00", 4)))
        return 7;
    // The first 32-bit value must be 1 and the text " EMF" must sit at offset 40, so 44 bytes are
    // needed.
    if (head.size() >= 44 && Le32(head, 0) == 1 && StartsWith(head, " EMF", 40))
        return 8;
    if (head.size() >= 128 && head[0] == 0x0A && head[1] <= 5 && head[2] == 1
        && (head[3] == 1 || head[3] == 2 || head[3] == 4 || head[3] == 8))
        return 5;
    if (LooksLikeTga(head))
        return 14;
    if (LooksLikeWbmp(head, totalSize))
        return 13;
    // 0 means unknown, and FormatFromSniffCode turns it into None.
    return 0;
}

} // namespace

ImageFormat FormatFromSniffCode(int code)
{
    // No entry uses 0, so the scan would also give None; the check just skips the scan.
    if (code == 0)
        return ImageFormat::None;
    for (const FormatEntry &entry : kFormats) {
        if (entry.sniffCode == code)
            return entry.format;
    }
    return ImageFormat::None;
}

std::string_view ForeignFormatName(std::span<const std::uint8_t> head)
{
    const auto at = [&head](std::size_t offset, std::string_view text) {
        return head.size() >= offset + text.size()
            && std::equal(text.begin(), text.end(),
                          head.begin() + static_cast<std::ptrdiff_t>(offset));
    };
    if (at(0, "RIFF") && at(8, "WEBP"))
        return "WebP";
    if (at(4, "ftypavif") || at(4, "ftypavis"))
        return "AVIF";
    if (at(4, "ftyphei") || at(4, "ftypmif1") || at(4, "ftypmsf1") || at(4, "ftyphev"))
        return "HEIF";
    if (at(0, std::string_view("\x00\x00\x00\x0CjP  ", 10)) || at(0, "\xFF\x4F\xFF\x51"))
        return "JPEG 2000";
    if (at(0, "\xFF\x0A") || at(0, std::string_view("\x00\x00\x00\x0CJXL ", 8)))
        return "JPEG XL";
    if (at(0, "%PDF"))
        return "PDF";
    if (at(0, "<svg") || at(0, "<?xml"))
        return "SVG or another XML document";
    if (at(0, std::string_view("\x00\x00\x01\x00", 4)))
        return "Windows icon";
    if (at(0, "qoif"))
        return "QOI";
    // None of the formats named above is in the format table; the empty view means no name was
    // recognised.
    return {};
}

ImageFormat FormatFromContent(std::span<const std::uint8_t> data)
{
    // Only 256 bytes are matched, but the full length is passed so the WBMP size check sees the
    // real total.
    return FormatFromSniffCode(
        SniffCodeOfSize(data.first(std::min<std::size_t>(data.size(), 256)), data.size()));
}

ImageFormat FormatFromContent(const std::filesystem::path &path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return ImageFormat::None;
    // The buffer is zero-initialised, and only the bytes actually read are passed on, so a short
    // file gives a shorter head.
    std::array<std::uint8_t, 256> head{};
    file.read(reinterpret_cast<char *>(head.data()), head.size());
    const auto got = static_cast<std::size_t>(file.gcount());
    std::error_code error;
    // If the size cannot be read, the count of bytes read is used as the total instead.
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    return FormatFromSniffCode(
        SniffCodeOfSize(std::span<const std::uint8_t>(head.data(), got), error ? got : size));
}

std::vector<ImageFormat> KnownFormats()
{
    std::vector<ImageFormat> formats;
    // The order is the table's, which is the import dialog's order.
    for (const FormatEntry &entry : kFormats)
        formats.push_back(entry.format);
    return formats;
}

bool CanWrite(ImageFormat format)
{
    // GIF and WBMP have no encoder, so they cannot be written.
    return codec::EncoderOf(format) != nullptr;
}

std::string_view StoredExtension(ImageFormat format)
{
    const FormatEntry *entry = EntryOf(format);
    return entry ? entry->storedExtension : std::string_view();
}

bool CanImport(ImageFormat format)
{
    const FormatEntry *entry = EntryOf(format);
    return entry && entry->importable;
}

std::vector<std::string_view> ImportableExtensions()
{
    std::vector<std::string_view> extensions;
    for (const FormatEntry &entry : kFormats) {
        for (std::string_view extension : entry.extensions) {
            // WMF and EMF are skipped because they are not importable, and empty slots are skipped
            // too.
            if (entry.importable && !extension.empty())
                extensions.push_back(extension);
        }
    }
    return extensions;
}

std::string ImportFileFilter()
{
    const auto patterns = [](std::span<const std::string_view> extensions) {
        std::string text;
        for (std::string_view extension : extensions) {
            if (extension.empty())
                continue;
            text += text.empty() ? "*." : " *.";
            text += extension;
        }
        return text;
    };
    // The result reads "Image Files (*.BMP *.JPG *.JPEG ...);;Windows BMP Files (*.BMP);;...All
    // files (*)". GIF is importable but has no filter name, so it appears only in the combined
    // first entry.
    std::string filter = "Image Files (" + patterns(ImportableExtensions()) + ");;";
    for (const FormatEntry &entry : kFormats) {
        if (entry.importable && !entry.filterName.empty())
            filter += std::string(entry.filterName) + " (" + patterns(entry.extensions) + ");;";
    }
    return filter + "All files (*)";
}

namespace codec {

DecodeFunction DecoderOf(ImageFormat format)
{
    const FormatEntry *entry = EntryOf(format);
    // Null both for formats not in the table and for entries with no decoder.
    return entry ? entry->decode : nullptr;
}

EncodeFunction EncoderOf(ImageFormat format)
{
    const FormatEntry *entry = EntryOf(format);
    // Null both for formats not in the table and for entries with no encoder, such as GIF and
    // WBMP.
    return entry ? entry->encode : nullptr;
}

} // namespace codec

} // namespace vmk
