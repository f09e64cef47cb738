#pragma once

#include "TiffBuilder.h"
#include "images/exif/ExifReader.h"

#include <string>
#include <vector>

namespace vmk::test {

struct ListingResult
{
    bool ok = false;
    std::vector<std::string> lines;
};

inline ListingResult ListBuffer(const std::vector<std::uint8_t> &file,
                                ExifContainer container = ExifContainer::Jpeg)
{
    ExifListing listing;
    ListingResult result;
    result.ok = ReadExif(file, container, &listing, nullptr);
    result.lines = listing.Lines();
    return result;
}

// The listing of a JPEG file whose main image directory holds fields.
inline ListingResult ListFields(const std::vector<Field> &fields, bool bigEndian = false)
{
    const TiffBuilder tiff(bigEndian);
    return ListBuffer(JpegWithExif(tiff.Build({{fields}})));
}

// "%30s = " with name: the label of a known tag.
inline std::string Label(const std::string &name)
{
    return std::string(30 - name.size(), ' ') + name + " = ";
}

inline const std::string kMainHeader =
    "   Inbedded Camera Information<=>Image File Directory(\"IFD\") for Main Image";
inline const std::string kContinuation(33, ' ');

} // namespace vmk::test
