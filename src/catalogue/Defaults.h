#pragma once

// The columns of a new database, and which options the settings mirror. The options
// themselves, with the values a new database gets, are listed in OptionKeys.h.

#include "catalogue/HeaderImage.h"

#include <string_view>

namespace vmk {

class SettingsStore;

// The five default columns; the Date column's format is day first when the setting
// "DisplayDateFormat" is not 0.
ColumnList DefaultColumns(const SettingsStore &settings);

// Integer and text options that are mirrored into the settings: the known ones of OptionKeys()
// and the per-mode "StartupLastWindowSize_" options. Names a database may carry but the program
// does not own (another program's editor, mail server, log-in) are not among them.
bool IsMirroredOptionName(std::string_view name);

} // namespace vmk
