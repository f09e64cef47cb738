/*
 * Builds columns and photos in memory for the publishing tests. MakeColumn fills a
 * ColumnDefinition, and SampleColumns gives six of them with identifiers 1 to 6. PhotoBuilder
 * grows one DirectoryInfo whose attributes hold encoded values keyed by those identifiers; each
 * setter returns the builder, so calls chain.
 */
#pragma once

// Photos and columns held in memory for the catalogue document's tests: every column type, and
// values that carry markup.

#include "catalogue/ColumnDefinition.h"
#include "catalogue/PhotoValues.h"
#include "store/DirectoryInfo.h"

#include <memory>
#include <string>
#include <vector>

namespace vmk::test {

// field1 is always "First"; field2 stays empty unless passed, as it is for the two pair columns
// below.
inline ColumnDefinition MakeColumn(std::string name, std::uint8_t id, std::uint8_t type,
                                   std::string display, std::string field2 = {})
{
    ColumnDefinition column;
    column.name = std::move(name);
    column.identifier = id;
    column.type = type;
    column.displayFormat = std::move(display);
    column.field1 = "First";
    column.field2 = std::move(field2);
    return column;
}

// The default columns of a new catalogue and a single-line text column.
inline std::vector<ColumnDefinition> SampleColumns()
{
    // Persons and Locations share this display format and differ only in their field2 name.
    const std::string pairFormat = "%1%c12\" \"%2%s\", \"";
    return {
        MakeColumn("Date", 1, kDateTime, "%m%cm/%d%cd/%Y%n%h%ct:%M%ct:%S %p"),
        MakeColumn("Persons", 2, kTwoFieldEither, pairFormat, "Last"),
        MakeColumn("Events", 3, kSingleSelection, "%1%s\", \""),
        MakeColumn("Locations", 4, kTwoFieldNeedsField2, pairFormat, "State"),
        MakeColumn("Notes", 5, kMultiLineText, "%1"),
        MakeColumn("Title", 6, kSingleLineText, "%1"),
    };
}

struct PhotoBuilder
{
    // Tests pass *photo, so the builder keeps ownership and must outlive that use.
    std::unique_ptr<DirectoryInfo> photo = std::make_unique<DirectoryInfo>();

    PhotoBuilder(std::uint32_t serial, std::string name)
    {
        photo->serial = serial;
        photo->name = std::move(name);
    }
    PhotoBuilder &value(std::uint8_t id, std::vector<std::uint8_t> bytes)
    {
        // The key is "$" followed by the column identifier as one byte; for example, identifier 5
        // gives a two-character key ending in byte 5. Values are appended, so setting the same
        // identifier twice leaves two attributes.
        photo->attributes.push_back({std::string("$") + static_cast<char>(id), std::move(bytes)});
        return *this;
    }
    PhotoBuilder &text(std::uint8_t id, std::string_view text)
    {
        return value(id, EncodeTextValue(text));
    }
    PhotoBuilder &date(std::uint8_t id, DateTimeValue when)
    {
        return value(id, EncodeDateTimeValue(when));
    }
    PhotoBuilder &items(std::uint8_t id, std::vector<std::string> items)
    {
        std::vector<std::uint8_t> bytes;
        std::string error;
        // The encoder's error text is not read; whatever bytes it produced are stored.
        EncodeSingleList(items, bytes, error);
        return value(id, bytes);
    }
    PhotoBuilder &pairs(std::uint8_t id, std::vector<FieldPair> pairs)
    {
        std::vector<std::uint8_t> bytes;
        std::string error;
        EncodePairList(pairs, bytes, error);
        return value(id, bytes);
    }
};

} // namespace vmk::test
