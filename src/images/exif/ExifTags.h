#pragma once

// The tags the listing knows by name: display name, display order and how the value is shown.

#include <cstdint>
#include <string_view>

namespace vmk {

enum class TagDecoder {
    ByType,
    NotListed,
    Compression,
    Photometric,
    Orientation,
    ResolutionUnit,
    FocalPlaneUnit,
    YCbCrPositioning,
    ExposureProgram,
    MeteringMode,
    LightSource,
    Flash,
    SensingMethod,
    SecurityClassification,
    Decimal,
    ExposureTime,
};

struct TagInfo
{
    std::uint16_t tag;
    std::string_view name;
    int order; // place of the line inside its directory's block, lower first
    TagDecoder decoder;
};

// The row of tag, or nullptr for a tag the listing does not know.
const TagInfo *FindTag(std::uint16_t tag);

// Number of rows in the table.
std::size_t TagCount();

// The text of a value decoder that maps numbers to words (Compression up to SensingMethod);
// an empty view for a number the decoder does not know.
std::string_view NamedValue(TagDecoder decoder, std::int64_t value);

} // namespace vmk
