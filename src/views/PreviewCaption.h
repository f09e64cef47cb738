#pragma once

// What the preview pane writes under a photo: whether there is a caption in the list's view
// mode, which items it shows, the separator between them, and the caption font's stored form.

#include "catalogue/DatabaseOptions.h"
#include "catalogue/HeaderImage.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vmk {

class DirectoryInfo;

// View modes of the photo list: 0 and 1 thumbnails only, 2 and 3 thumbnails with columns.
bool PreviewCaptionShown(int viewMode, const DatabaseOptions &options);

// The caption codes: "Options_PV_OutputColumns" when set (its positive entries in order),
// otherwise every column in definition order with a date-and-time column giving its date and
// its time; then the photo's name when "Options_PV_Filenames" (default 1) is set.
std::vector<std::int16_t> PreviewCaptionCodes(const DatabaseOptions &options,
                                              const ColumnList &columns);

// "Options_PV_SepValue": 0 "; ", 1 ", ", 2 new line, 3 two blanks, 4 " | ", 5 " ~ "; any other
// value the first.
std::string_view CaptionSeparator(int value);

// The whole caption text of a photo under the database's options.
std::string PreviewCaptionText(const DirectoryInfo &photo, const DatabaseOptions &options,
                               const ColumnList &columns);

// A font as the number-array font options store it (48 bytes): signed 16-bit height at 0 (below
// zero the character height in pixels, above it the cell height, 0 unset), 32-bit 0 at 4,
// weight at 8, italic at 10, underline at 12, the face name from 14, NUL-terminated.
struct FontRecord
{
    int height = 0;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    std::string face; // UTF-8

    bool isSet() const { return height != 0; }
    friend bool operator==(const FontRecord &, const FontRecord &) = default;
};

inline constexpr std::size_t kFontFaceBytes = 34; // 33 characters and the NUL

FontRecord DecodeFontRecord(const OptionArray &values);
// The face name is cut to 33 bytes without splitting a character.
OptionArray EncodeFontRecord(const FontRecord &font);

// The font record of an array option; unset (height 0) when the option is missing or no array.
FontRecord FontRecordOption(const DatabaseOptions &options, std::string_view name);

} // namespace vmk
