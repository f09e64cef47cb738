#pragma once

// The stored records of printing, each an array option read as bytes: a font description
// (48 bytes) and the page defaults (the first 20 bytes). A record that cannot be right reads as
// its default.

#include "catalogue/DatabaseOptions.h"

#include <cstdint>
#include <string>

namespace vmk {

// int16 size in tenths of a point, int16 zero, int32 colour (red, green, blue bytes), int16
// weight, int16 italic, int16 underline, the face NUL-terminated in 34 bytes.
struct FontDescription
{
    int tenths = 80;
    std::uint32_t colour = 0; // red in the low byte
    int weight = 70;
    bool italic = false;
    bool underline = false;
    std::string face = "Arial";

    bool operator==(const FontDescription &) const = default;
};

inline constexpr std::size_t kFontFaceFieldBytes = 34;
// Sizes above 999 points are not a font anyone chose.
inline constexpr int kMaxFontTenths = 9990;

// The report's defaults: Arial 8, 10 and 12 points, weight 70, black.
FontDescription DefaultFontDescription(int tenths);

// The face is cut to 33 bytes without splitting a character.
OptionArray EncodeFontDescription(const FontDescription &font);
// fallback when the size is 0, negative or absurd, or the face has no NUL in its 34 bytes (or is
// empty); a face that is not UTF-8 reads as the older catalogues' code page.
FontDescription DecodeFontDescription(const OptionArray &stored, const FontDescription &fallback);

// int32 top, left, right, bottom margins (thousandths of an inch), int16 portrait flag (1
// portrait, 0 landscape), int16 set flag.
struct PageDefaults
{
    int topMils = 1000;
    int leftMils = 1000;
    int rightMils = 1000;
    int bottomMils = 1000;
    bool portrait = true;

    bool operator==(const PageDefaults &) const = default;
};

// Margins of more than 100 inches are not a page anyone set up.
inline constexpr int kMaxMarginMils = 100'000;

// The set flag is written as 1; the rest of the 24 numbers stay zero.
OptionArray EncodePageDefaults(const PageDefaults &page);
// The defaults when the set flag is 0, a margin is negative or absurd, or the portrait flag is
// neither 0 nor 1.
PageDefaults DecodePageDefaults(const OptionArray &stored);
// Whether the margins leave a body on a paper of this size (thousandths of an inch).
bool MarginsLeaveBody(const PageDefaults &page, int paperWidthMils, int paperHeightMils);

} // namespace vmk
