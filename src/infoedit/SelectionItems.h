#pragma once

// Items of selection columns: the rules for adding one to a column's list, and renaming or
// removing one in every photo that holds it.

#include <cstddef>
#include <string>
#include <string_view>

namespace vmk {

class Catalogue;
class Progress;
struct ColumnDefinition;

// A list entry of column from the two fields (trimmed): field 1 alone for single-field columns,
// field 1, a newline and field 2 for two-field ones.
struct ItemEntry
{
    std::string entry; // empty: nothing to add (both fields empty)
    std::string refusal; // not empty: the message to show, and entry is empty
};

// The requirement of the column's type: type 7 both fields, type 5 field 1 when field 2 is
// given, type 6 field 2 when field 1 is given. Empty when the fields meet it.
std::string ItemRequirementRefusal(const ColumnDefinition &column, std::string_view field1,
                                   std::string_view field2);

// The entry that the add-item dialog appends to the column's list: the requirement first; a
// single-field item already listed is refused ("Event already exist in list"), a listed pair is
// silently not added again.
ItemEntry NewItemEntry(const ColumnDefinition &column, std::string_view field1,
                       std::string_view field2);

// The entry of the edit-item dialog: the requirement checks, empty fields giving an empty entry
// (the item is then removed from the photos).
ItemEntry EditedItemEntry(const ColumnDefinition &column, std::string_view field1,
                          std::string_view field2);

struct ItemRenameResult
{
    std::size_t changed = 0; // photos written
    bool cancelled = false;
    std::string error; // the first failed write; the walk stopped there
};

// Renames the entry from to to in every photo's value of column (entries as in the column's
// list); an empty to removes it, and a photo holding to already keeps it once, where it was
// first. The column's list follows: the entry renamed in its place, or, after a failure or while
// the list was still being built, the list built again from the photos. Cancel is read between
// photos.
ItemRenameResult RenameItem(Catalogue &catalogue, const ColumnDefinition &column,
                            std::string_view from, std::string_view to, Progress &progress);

} // namespace vmk
