#pragma once

// Adding, changing and deleting a column of a catalogue: each change is written to the header
// at once and the column's value-list builder follows it. A change the header check refuses is
// undone in memory, so memory and file keep the same columns.

#include <cstddef>
#include <string>
#include <string_view>

namespace vmk {

class Catalogue;
struct ColumnDefinition;
class Progress;

// Whether another column may be added ("Only 15 columns are allowed" when not).
bool CanAddColumn(const Catalogue &catalogue, std::string &message);

// Appends column (from FinishColumnForm) and writes the header.
bool AddColumn(Catalogue &catalogue, const ColumnDefinition &column, std::string &message);

// Replaces the stored fields of the column at index (its values stay: they are keyed by the
// identifier) and writes the header.
bool ChangeColumn(Catalogue &catalogue, std::size_t index, const ColumnDefinition &column,
                  std::string &message);

// The question asked before a column is deleted.
std::string DeleteColumnQuestion(std::string_view name);

// Removes the column's value from every photo holding one (one record write each), then the
// column, and writes the header. A failed write or Cancel stops before the column goes, so an
// identifier is never reused while values of the old column remain.
bool DeleteColumn(Catalogue &catalogue, std::size_t index, Progress &progress,
                  std::string &message);

} // namespace vmk
