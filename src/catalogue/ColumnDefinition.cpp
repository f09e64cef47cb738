/*
 * Converts a column between its in-memory ColumnDefinition and the fixed 155-byte header record,
 * and names column types for display. EncodeColumnRecord and DecodeColumnRecord share the offset
 * table below, so moving a field changes both at once; sameRecord compares the same stored fields
 * and leaves out the value list.
 */
#include "catalogue/ColumnDefinition.h"

#include "catalogue/FieldText.h"
#include "store/StoreFormat.h"

namespace vmk {

namespace {

// Offsets within a column record.
constexpr std::size_t kLengthAt = 0;
// Fields follow each other without gaps: length and width take two bytes each, the name 16 bytes
// from 4, three single bytes at 20 to 22, the two formats 50 bytes each from 23 and 73, and the
// two field names 16 bytes each from 123 and 139, ending at 139 + 16 = 155.
constexpr std::size_t kWidthAt = 2;
constexpr std::size_t kNameAt = 4;
constexpr std::size_t kIdentifierAt = 20;
constexpr std::size_t kTypeAt = 21;
constexpr std::size_t kModeAt = 22;
constexpr std::size_t kDisplayAt = 23;
constexpr std::size_t kInputAt = 73;
constexpr std::size_t kField1At = 123;
constexpr std::size_t kField2At = 139;
constexpr std::size_t kNameBytes = 16;
constexpr std::size_t kFormatBytes = 50;

} // namespace

bool ColumnDefinition::sameRecord(const ColumnDefinition &other) const
{
    // The value list is not compared, so a copy holding another list still counts as the same
    // record; FinishColumnForm relies on this to let an unchanged column pass on a read-only
    // database.
    return width == other.width && name == other.name && identifier == other.identifier
        && type == other.type && selectionMode == other.selectionMode
        && displayFormat == other.displayFormat && inputFormat == other.inputFormat
        && field1 == other.field1 && field2 == other.field2;
}

std::string_view ColumnTypeName(std::uint8_t type)
{
    switch (type) {
    case kSingleLineText:
        return " (Single Line Text)";
    case kMultiLineText:
        return " (Multi Line Text)";
    case kDateTime:
        return " (Date/Time)";
    default:
        // Types 3 to 7 are the selection types; any code above 7 gets an empty name.
        return type <= kTwoFieldBoth ? " (Selection)" : "";
    }
}

std::array<std::uint8_t, kColumnRecordBytes> EncodeColumnRecord(const ColumnDefinition &column)
{
    using catalogue::PutFieldText;
    // Value-initialised, so the bytes a text does not fill stay zero.
    std::array<std::uint8_t, kColumnRecordBytes> bytes{};
    std::span<std::uint8_t> out(bytes);
    store::PutU16(bytes.data() + kLengthAt, kColumnRecordBytes);
    // A negative width is stored as its 16-bit two's-complement pattern and comes back unchanged
    // through the int16 cast in DecodeColumnRecord.
    store::PutU16(bytes.data() + kWidthAt, static_cast<std::uint16_t>(column.width));
    PutFieldText(out.subspan(kNameAt, kNameBytes), column.name);
    bytes[kIdentifierAt] = column.identifier;
    bytes[kTypeAt] = column.type;
    bytes[kModeAt] = column.selectionMode;
    PutFieldText(out.subspan(kDisplayAt, kFormatBytes), column.displayFormat);
    PutFieldText(out.subspan(kInputAt, kFormatBytes), column.inputFormat);
    PutFieldText(out.subspan(kField1At, kNameBytes), column.field1);
    PutFieldText(out.subspan(kField2At, kNameBytes), column.field2);
    return bytes;
}

bool DecodeColumnRecord(std::span<const std::uint8_t, kColumnRecordBytes> bytes,
                        ColumnDefinition &column)
{
    using catalogue::GetFieldText;
    const std::span<const std::uint8_t> in(bytes);
    // A stored length other than 155 is refused before column is touched.
    if (store::GetU16(bytes.data() + kLengthAt) != kColumnRecordBytes)
        return false;
    column.width = static_cast<std::int16_t>(store::GetU16(bytes.data() + kWidthAt));
    column.identifier = bytes[kIdentifierAt];
    column.type = bytes[kTypeAt];
    column.selectionMode = bytes[kModeAt];
    // The texts are read in order and the first that fails stops the rest, so on false column may
    // already hold the new numeric fields and some of the texts.
    return GetFieldText(in.subspan(kNameAt, kNameBytes), column.name)
        && GetFieldText(in.subspan(kDisplayAt, kFormatBytes), column.displayFormat)
        && GetFieldText(in.subspan(kInputAt, kFormatBytes), column.inputFormat)
        && GetFieldText(in.subspan(kField1At, kNameBytes), column.field1)
        && GetFieldText(in.subspan(kField2At, kNameBytes), column.field2);
}

} // namespace vmk
