#pragma once

#include "TempDir.h"
#include "catalogue/Catalogue.h"
#include "catalogue/PhotoValues.h"
#include "platform/SettingsStore.h"
#include "platform/UserPrompt.h"
#include "store/BlockFile.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vmk::test {

// A new catalogue with the default columns (Date, Persons, Events, Locations, Notes) and the
// photos a.jpg, b.jpg and c.jpg without values.
struct InfoEditFixture
{
    TempDir dir;
    std::string path = (dir / "photos.vmk").string();
    ScriptedUserPrompt prompt;
    MemorySettingsStore settings;
    BlockFile file{prompt};
    Catalogue catalogue{file, settings, SettingsMirror::Off};

    InfoEditFixture()
    {
        EXPECT_TRUE(catalogue.create(path)) << catalogue.lastError();
        for (const char *name : {"a.jpg", "b.jpg", "c.jpg"})
            EXPECT_NE(file.VMK_AddRecord(name, false), nullptr) << file.lastError();
    }

    // Stored bytes as given, then the NUL and four zero bytes of a text value.
    static std::vector<std::uint8_t> Raw(std::string_view bytes)
    {
        std::vector<std::uint8_t> value(bytes.begin(), bytes.end());
        value.insert(value.end(), 5, 0);
        return value;
    }
    const ColumnDefinition &column(std::string_view name) const
    {
        const ColumnDefinition *found = catalogue.findColumn(name);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    DirectoryInfo &photo(std::string_view name) const { return *file.VMK_FindRecord(name, false); }

    std::vector<std::uint8_t> stored(std::string_view photoName, std::string_view columnName) const
    {
        std::vector<std::uint8_t> value;
        BlockFile::GetAttribute(column(columnName).attributeName(), photo(photoName), value);
        return value;
    }
    // Sets a value from display text and writes the record.
    void set(std::string_view photoName, std::string_view columnName, std::string_view text)
    {
        std::vector<std::uint8_t> value;
        std::string error;
        ASSERT_TRUE(ParseValueText(text, column(columnName), 2026, value, error)) << error;
        ASSERT_TRUE(
            file.SetAttribute(column(columnName).attributeName(), value, photo(photoName), true))
            << file.lastError();
    }
    std::string text(std::string_view photoName, std::string_view columnName) const
    {
        return FormatColumnValue(photo(photoName), column(columnName));
    }
};

} // namespace vmk::test
