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

} // namespace vmk
