#include "views/PreviewCaption.h"

#include "catalogue/PhotoValues.h"

#include <algorithm>

namespace vmk {
namespace {

int IntOption(const DatabaseOptions &options, std::string_view name, int defaultValue)
{
    const DatabaseOption *option = options.find(name);
    return option && option->kind == OptionKind::Integer ? option->integer : defaultValue;
}

} // namespace

bool PreviewCaptionShown(int viewMode, const DatabaseOptions &options)
{
    if (viewMode == 2 || viewMode == 3)
        return IntOption(options, "Options_PV_ThumbInfoInfo", 0) != 0;
    return IntOption(options, "Options_PV_ThumbOnlyInfo", 1) != 0;
}

std::vector<std::int16_t> PreviewCaptionCodes(const DatabaseOptions &options,
                                              const ColumnList &columns)
{
    std::vector<std::int16_t> codes;
    const DatabaseOption *chosen = options.find("Options_PV_OutputColumns");
    if (chosen && chosen->kind == OptionKind::Array && chosen->array[0] != -1) {
        for (std::int16_t code : chosen->array) {
            if (code > 0)
                codes.push_back(code);
        }
    } else {
        for (const ColumnDefinition &column : columns) {
            codes.push_back(column.identifier);
            if (column.type == kDateTime)
                codes.push_back(static_cast<std::int16_t>(column.identifier + kCaptionTimeOffset));
        }
    }
    if (IntOption(options, "Options_PV_Filenames", 1) != 0)
        codes.push_back(kCaptionFileName);
    return codes;
}

std::string_view CaptionSeparator(int value)
{
    static constexpr std::string_view kSeparators[] = {"; ", ", ", "\n", "  ", " | ", " ~ "};
    if (value < 0 || value >= static_cast<int>(std::size(kSeparators)))
        return kSeparators[0];
    return kSeparators[value];
}

std::string PreviewCaptionText(const DirectoryInfo &photo, const DatabaseOptions &options,
                               const ColumnList &columns)
{
    const std::vector<std::int16_t> codes = PreviewCaptionCodes(options, columns);
    return ComposePhotoCaption(photo, columns, codes,
                               IntOption(options, "Options_PV_ColumnNames", 0) != 0,
                               CaptionSeparator(IntOption(options, "Options_PV_SepValue", 0)));
}

} // namespace vmk
