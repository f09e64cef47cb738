#pragma once

// The columns and options of a new database, and the option names the program knows.

#include "catalogue/HeaderImage.h"

#include <span>
#include <string_view>

namespace vmk {

class SettingsStore;

struct DefaultOption
{
    std::string_view name;
    OptionKind kind;
    int integer;
    std::string_view text;
};

// In the order a new database gets them.
std::span<const DefaultOption> DefaultOptions();

// The five default columns; the Date column's format is day first when the setting
// "DisplayDateFormat" is not 0.
ColumnList DefaultColumns(const SettingsStore &settings);

// Integer and text options that are mirrored into the settings. Names a database may carry but
// the program does not own (another program's editor, mail server, log-in) are not among them.
bool IsMirroredOptionName(std::string_view name);

} // namespace vmk
