#pragma once

// "vmktool new", "vmktool properties" and "vmktool column": a catalogue's storage options and
// columns, changed through the same page models and column rules as the program's windows.

#include "Command.h"

#include <span>

namespace vmktool {

std::span<const Option> PropertyOptions();
std::span<const Positional> ColumnPositionals();
std::span<const Option> ColumnOptions();

// Creates the catalogue with the default columns and options, then applies the properties given.
int CatalogueNew(const Invocation &invocation);
// Without properties prints them; with some, checks them all and stores the pages they touch.
int CatalogueProperties(const Invocation &invocation);
// Adds a column from a template, or changes or deletes one.
int CatalogueColumn(const Invocation &invocation);

} // namespace vmktool
