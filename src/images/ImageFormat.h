#pragma once

// File formats of pictures: one table serves extension lookup, content sniffing, decoding,
// encoding, the extension of stored files and the import's file types.

#include "images/ImagesExport.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vmk {

enum class ImageFormat : std::int32_t {
    None = 0,
    Jpeg = 1,
    Png = 3,
    Bmp = 6,
    Pcx = 9,
    Tiff = 12,
    Gif = 15,
    Tga = 16,
    Wmf = 19,
    Psd = 20,
    Emf = 23,
    Wbmp = 24,
};

// The format's name as shown to users ("JPEG", "PNG", ...; "None" for None).
VMK_IMAGES_EXPORT std::string_view FormatName(ImageFormat format);

// The text after the last "." of the path (the whole path when there is none), compared
// case-insensitively with the extensions of the table; None when nothing matches.
VMK_IMAGES_EXPORT ImageFormat FormatFromExtension(std::string_view path);

// The extension names that stored files carry ("jpg", "tiff", ...), case-insensitively; WBMP is
// not among them. None for any other text.
VMK_IMAGES_EXPORT ImageFormat FormatFromStoredExtension(std::string_view extension);

// The type code of the content sniffer for the first bytes of a file (0 when unknown).
VMK_IMAGES_EXPORT int SniffCode(std::span<const std::uint8_t> head);
// The format of a sniff code; None when the code is not in the table.
VMK_IMAGES_EXPORT ImageFormat FormatFromSniffCode(int code);
// The format of the file's content; None when it cannot be opened or is not recognised.
VMK_IMAGES_EXPORT ImageFormat FormatFromContent(const std::filesystem::path &path);
// The name of a picture or document format this program does not read ("WebP", "HEIF"), known by
// the start of a file; empty when the bytes start none of them.
VMK_IMAGES_EXPORT std::string_view ForeignFormatName(std::span<const std::uint8_t> head);
VMK_IMAGES_EXPORT ImageFormat FormatFromContent(std::span<const std::uint8_t> data);

// Every format of the table, in its order.
VMK_IMAGES_EXPORT std::vector<ImageFormat> KnownFormats();

// Whether CIDImage writes the format (GIF and WBMP are only read).
VMK_IMAGES_EXPORT bool CanWrite(ImageFormat format);

// The extension a stored file of the format carries ("jpg", "tif", ...); empty for WBMP and None.
VMK_IMAGES_EXPORT std::string_view StoredExtension(ImageFormat format);

// Whether photos are imported from files of the format (metafiles are not).
VMK_IMAGES_EXPORT bool CanImport(ImageFormat format);
// The extensions of the importable formats in upper case ("BMP", "JPG", "JPEG", ...).
VMK_IMAGES_EXPORT std::vector<std::string_view> ImportableExtensions();
// The import dialog's filters in Qt's form: every importable file together, then the named
// formats one by one, then all files.
VMK_IMAGES_EXPORT std::string ImportFileFilter();

} // namespace vmk
