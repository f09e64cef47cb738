/*
 * Builds a ColumnDefinition for view tests from an identifier, a type and a display format, named
 * "C" plus the identifier (7 gives "C7") with field1 "Value".
 */
#pragma once

// Column definitions for the views' core tests.

#include "catalogue/ColumnDefinition.h"

#include <cstdint>
#include <string>

namespace vmk::test {

inline ColumnDefinition MakeColumn(std::uint8_t identifier, std::uint8_t type, std::string display)
{
    ColumnDefinition column;
    column.name = "C" + std::to_string(identifier);
    column.identifier = identifier;
    column.type = type;
    column.displayFormat = std::move(display);
    column.field1 = "Value";
    return column;
}

} // namespace vmk::test
