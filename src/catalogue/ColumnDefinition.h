#pragma once

// One column of the photo information: the 155-byte column record of the header and, in memory,
// the column's list of known values.

#include "catalogue/SelectionList.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace vmk {

inline constexpr std::size_t kColumnRecordBytes = 155;
inline constexpr std::size_t kMaxColumns = 15;

enum ColumnType : std::uint8_t {
    kSingleLineText = 0,
    kMultiLineText = 1,
    kDateTime = 2,
    kSingleSelection = 3,
    kTwoFieldEither = 4,
    kTwoFieldNeedsField1 = 5,
    kTwoFieldNeedsField2 = 6,
    kTwoFieldBoth = 7,
};

struct ColumnDefinition
{
    std::int16_t width = 150;
    std::string name; // 1..15 bytes
    std::uint8_t identifier = 0; // 1..254, the key "$" + identifier of the values
    std::uint8_t type = kSingleLineText;
    std::uint8_t selectionMode = 0; // 0 single, 1 multiple
    std::string displayFormat; // 1..49 bytes
    std::string inputFormat; // 0..49 bytes
    std::string field1; // 1..15 bytes
    std::string field2; // 1..15 bytes for types 4 to 7, else empty

    // Filled by the value-list builder; shared so a running builder never outlives it.
    std::shared_ptr<SelectionList> values = std::make_shared<SelectionList>();

    bool isSelection() const { return type >= kSingleSelection && type <= kTwoFieldBoth; }
    bool isTwoField() const { return type >= kTwoFieldEither && type <= kTwoFieldBoth; }
    std::string attributeName() const { return std::string("$") + static_cast<char>(identifier); }

    // The stored fields only (not the value list).
    bool sameRecord(const ColumnDefinition &other) const;
};

// " (Single Line Text)", " (Multi Line Text)", " (Date/Time)", " (Selection)"; empty otherwise.
std::string_view ColumnTypeName(std::uint8_t type);

// The 155 bytes of the record; texts longer than their fields are cut.
std::array<std::uint8_t, kColumnRecordBytes> EncodeColumnRecord(const ColumnDefinition &column);

// Reads one record from exactly 155 bytes; false when a text runs to the end of its field.
bool DecodeColumnRecord(std::span<const std::uint8_t, kColumnRecordBytes> bytes,
                        ColumnDefinition &column);

} // namespace vmk
