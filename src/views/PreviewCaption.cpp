#include "views/PreviewCaption.h"

#include "catalogue/PhotoValues.h"
#include "platform/Text.h"

#include <algorithm>

namespace vmk {
namespace {

int IntOption(const DatabaseOptions &options, std::string_view name, int defaultValue)
{
    const DatabaseOption *option = options.find(name);
    return option && option->kind == OptionKind::Integer ? option->integer : defaultValue;
}

// The two bytes of 16-bit entry i of the record, in stored (little-endian) order.
std::uint8_t RecordByte(const OptionArray &values, std::size_t at)
{
    const auto word = static_cast<std::uint16_t>(values[at / 2]);
    return static_cast<std::uint8_t>(at % 2 == 0 ? word & 0xFF : word >> 8);
}

void SetRecordByte(OptionArray &values, std::size_t at, std::uint8_t byte)
{
    auto word = static_cast<std::uint16_t>(values[at / 2]);
    word = at % 2 == 0 ? static_cast<std::uint16_t>((word & 0xFF00) | byte)
                       : static_cast<std::uint16_t>((word & 0x00FF) | (byte << 8));
    values[at / 2] = static_cast<std::int16_t>(word);
}

constexpr std::size_t kFaceOffset = 14;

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

FontRecord DecodeFontRecord(const OptionArray &values)
{
    FontRecord font;
    font.height = values[0];
    font.weight = static_cast<std::uint16_t>(values[4]);
    font.italic = values[5] != 0;
    font.underline = values[6] != 0;
    std::string face;
    for (std::size_t at = kFaceOffset; at < kFaceOffset + kFontFaceBytes; ++at) {
        const std::uint8_t byte = RecordByte(values, at);
        if (byte == 0)
            break;
        face.push_back(static_cast<char>(byte));
    }
    font.face = DecodeStoredText(face);
    return font;
}

OptionArray EncodeFontRecord(const FontRecord &font)
{
    OptionArray values{};
    values[0] = static_cast<std::int16_t>(std::clamp(font.height, -32768, 32767));
    values[4] =
        static_cast<std::int16_t>(static_cast<std::uint16_t>(std::clamp(font.weight, 0, 1000)));
    values[5] = font.italic ? 1 : 0;
    values[6] = font.underline ? 1 : 0;
    const std::string_view face = CutToByteLimit(font.face, kFontFaceBytes - 1);
    for (std::size_t i = 0; i < face.size(); ++i)
        SetRecordByte(values, kFaceOffset + i, static_cast<std::uint8_t>(face[i]));
    return values;
}

FontRecord FontRecordOption(const DatabaseOptions &options, std::string_view name)
{
    const DatabaseOption *option = options.find(name);
    if (!option || option->kind != OptionKind::Array)
        return {};
    return DecodeFontRecord(option->array);
}

} // namespace vmk
