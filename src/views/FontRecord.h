#pragma once

// A font chosen by the user, kept as a 24-number array option (48 bytes): offset 0 the signed
// height, offset 4 a 32-bit zero, offset 8 the weight, offset 10 the italic flag, offset 12 the
// underline flag, offset 14 the face name, NUL-terminated (at most 33 bytes). A height of 0
// means no font was chosen.

#include "catalogue/DatabaseOptions.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vmk {

inline constexpr std::size_t kFontFaceBytes = 33;

struct FontRecord
{
    std::int16_t height = 0; // negative: character height in pixels; positive: cell height
    std::int16_t weight = 400;
    bool italic = false;
    bool underline = false;
    std::string face;

    bool isSet() const { return height != 0; }
    bool operator==(const FontRecord &) const = default;
};

// The face name is cut to 33 bytes without splitting a character.
OptionArray EncodeFontRecord(const FontRecord &font);
// Reads a record; a face without a NUL in its 34 bytes is cut there, bytes that are not UTF-8
// are read as the older catalogues' code page.
FontRecord DecodeFontRecord(const OptionArray &stored);
// The font record of an array option; unset (height 0) when the option is missing or no array.
FontRecord FontRecordOption(const DatabaseOptions &options, std::string_view name);

} // namespace vmk
