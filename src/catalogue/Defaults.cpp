/*
 * Builds the five columns a new database starts with, taking the Date column's display format from
 * the DisplayDateFormat setting, and decides which option names are copied into the settings.
 */
#include "catalogue/Defaults.h"

#include "catalogue/OptionKeys.h"
#include "platform/SettingsStore.h"

#include <algorithm>

namespace vmk {

ColumnList DefaultColumns(const SettingsStore &settings)
{
    const bool dayFirst = settings.getInt(settings::kMain, "DisplayDateFormat", 0) != 0;
    // Builds one ColumnDefinition from its parts. The identifiers 1..5 given below are distinct
    // and nonzero, as ParseHeaderImage and ValidateHeader require.
    const auto column = [](std::string name, std::uint8_t id, std::uint8_t type, std::int16_t width,
                           std::uint8_t mode, std::string display, std::string input,
                           std::string field1, std::string field2) {
        ColumnDefinition c;
        c.name = std::move(name);
        c.identifier = id;
        c.type = type;
        c.width = width;
        c.selectionMode = mode;
        c.displayFormat = std::move(display);
        c.inputFormat = std::move(input);
        c.field1 = std::move(field1);
        c.field2 = std::move(field2);
        return c;
    };
    // Through FormatFields, "Ann" and "Lee" display as "Ann Lee", followed by ", " when another
    // value comes after. The input format gives "Lee, Ann".
    const std::string twoFieldDisplay = "%1%c12\" \"%2%s\", \"";
    const std::string twoFieldInput = "%2%c12\",\"%c1\" \"%1";
    ColumnList columns;
    columns.push_back(
        column("Date", 1, kDateTime, 75, 0,
               dayFirst ? "%d%cd-%m%cm-%Y%n%h%ct:%M%ct:%S %p" : "%m%cm/%d%cd/%Y%n%h%ct:%M%ct:%S %p",
               "", "Date", "Time"));
    columns.push_back(column("Persons", 2, kTwoFieldEither, 150, 1, twoFieldDisplay, twoFieldInput,
                             "First Name", "Last Name"));
    columns.push_back(
        column("Events", 3, kSingleSelection, 150, 1, "%1%s\", \"", "%1", "Event", ""));
    columns.push_back(column("Locations", 4, kTwoFieldNeedsField2, 150, 1, twoFieldDisplay,
                             twoFieldInput, "City", "State"));
    columns.push_back(column("Notes", 5, kMultiLineText, 150, 0, "%1", "%1", "notes", ""));
    return columns;
}

bool IsMirroredOptionName(std::string_view name)
{
    // Array options are never mirrored.
    if (const OptionKey *key = FindOptionKey(name))
        return key->kind != OptionKind::Array;
    // "StartupLastWindowSize_" followed by a number.
    constexpr std::string_view kWindowSize = "StartupLastWindowSize_";
    // The suffix must be one to three characters, all digits: "StartupLastWindowSize_12" is
    // mirrored, while the bare prefix or a four-digit suffix is not.
    if (name.starts_with(kWindowSize) && name.size() > kWindowSize.size()
        && name.size() <= kWindowSize.size() + 3) {
        const std::string_view digits = name.substr(kWindowSize.size());
        return std::all_of(digits.begin(), digits.end(),
                           [](char c) { return c >= '0' && c <= '9'; });
    }
    // Any other name that is not a known key is not mirrored.
    return false;
}

} // namespace vmk
