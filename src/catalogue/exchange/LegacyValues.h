#pragma once

// The values of a version-3 catalogue as the new columns hold them: its lists ("^" between
// items; persons and locations as "second,first") and its plain date and time texts.

#include "catalogue/PhotoValues.h"

#include <string>
#include <string_view>
#include <vector>

namespace vmk {

// Events: the items between "^", trimmed; empty ones are dropped.
std::vector<std::string> OldListItems(std::string_view text);

// Persons and locations: each item "second,first" (split at its first comma) becomes the pair
// (first, second), both trimmed; an item without a comma goes to field 2 alone, or to field 1
// alone when it starts with a blank. Empty items are dropped.
std::vector<FieldPair> OldListPairs(std::string_view text);

// One line of the old folder form: name, date and time, persons, events, locations and notes,
// each ended by "|" (a missing field is empty), cut to their old limits on a character
// boundary; in the notes a character of value 1 stands for "|".
struct OldFolderLine
{
    std::string name; // at most 99 bytes
    std::string date; // the date and time are split at the first blank of at most 24 bytes
    std::string time;
    std::string persons;
    std::string events;
    std::string locations;
    std::string notes; // at most 999 bytes
};
OldFolderLine ParseOldFolderLine(std::string_view line);

// A date text and a time text as the Date column holds them; a text that does not parse leaves
// its half empty.
DateTimeValue OldDateTime(std::string_view date, std::string_view time, int currentYear);

} // namespace vmk
