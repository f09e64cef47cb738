#pragma once

// The field codes ("%1", "%2", "%n", "%s", "%c") that turn the one or two fields of a column
// value into text.

#include <string>
#include <string_view>

namespace vmk {

// more: another value follows this one (for the "%s" separator text).
std::string FormatFields(std::string_view format, std::string_view field1, std::string_view field2,
                         bool more);

} // namespace vmk
