/*
 * Decides from the database options whether the preview caption is shown, which column codes it
 * lists and which separator joins them; PreviewCaptionText passes all three to
 * ComposePhotoCaption.
 */
#include "views/PreviewCaption.h"

#include "catalogue/OptionKeys.h"
#include "catalogue/PhotoValues.h"

#include <algorithm>

namespace vmk {

bool PreviewCaptionShown(int viewMode, const DatabaseOptions &options)
{
    // View modes 2 and 3 read one option; every other mode reads the other.
    if (viewMode == 2 || viewMode == 3)
        return IntOption(options, option::kPvThumbInfoInfo) != 0;
    return IntOption(options, option::kPvThumbOnlyInfo) != 0;
}

std::vector<std::int16_t> PreviewCaptionCodes(const DatabaseOptions &options,
                                              const ColumnList &columns)
{
    std::vector<std::int16_t> codes;
    const DatabaseOption *chosen = options.find(option::kPvOutputColumns.name);
    // A stored array whose first entry is -1 falls back to the column list; otherwise entries of 0
    // or below are dropped and the rest kept in order, repeats included.
    if (chosen && chosen->kind == OptionKind::Array && chosen->array[0] != -1) {
        for (std::int16_t code : chosen->array) {
            if (code > 0)
                codes.push_back(code);
        }
    } else {
        for (const ColumnDefinition &column : columns) {
            codes.push_back(column.identifier);
            // A date-and-time column adds a second code, its identifier plus kCaptionTimeOffset,
            // right after its own.
            if (column.type == kDateTime)
                codes.push_back(static_cast<std::int16_t>(column.identifier + kCaptionTimeOffset));
        }
    }
    if (IntOption(options, option::kPvFilenames) != 0)
        codes.push_back(kCaptionFileName);
    return codes;
}

std::string_view CaptionSeparator(int value)
{
    static constexpr std::string_view kSeparators[] = {"; ", ", ", "\n", "  ", " | ", " ~ "};
    // Negative and too-large values both fall back to "; ".
    if (value < 0 || value >= static_cast<int>(std::size(kSeparators)))
        return kSeparators[0];
    return kSeparators[value];
}

std::string PreviewCaptionText(const DirectoryInfo &photo, const DatabaseOptions &options,
                               const ColumnList &columns)
{
    const std::vector<std::int16_t> codes = PreviewCaptionCodes(options, columns);
    return ComposePhotoCaption(photo, columns, codes,
                               IntOption(options, option::kPvColumnNames) != 0,
                               CaptionSeparator(IntOption(options, option::kPvSepValue)));
}

} // namespace vmk
