// Fuzz target over the buffer entry point: the first byte chooses the container (even: JPEG,
// odd: TIFF), the rest is the picture. Every reading of the bytes runs: listing with date, date
// alone and raw entries.

#include "images/exif/ExifReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const vmk::ExifContainer container =
        data[0] % 2 == 0 ? vmk::ExifContainer::Jpeg : vmk::ExifContainer::Tiff;
    const std::span<const std::uint8_t> picture(data + 1, size - 1);

    vmk::ExifListing listing;
    std::string date;
    vmk::ReadExif(picture, container, &listing, &date);
    listing.Lines();
    vmk::ReadExif(picture, container, nullptr, &date);
    vmk::ReadExifEntries(picture, container);
    return 0;
}
