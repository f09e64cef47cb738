#pragma once

// The names imported photos get: a prefix and the file's base name, and the two ways a name that
// is taken becomes a free one.

#include <functional>
#include <string>
#include <string_view>

namespace vmk {

// Whether a photo of the catalogue has exactly this name.
using NameTaken = std::function<bool(std::string_view name)>;

// The file name without its folder (the text after the last "/" or "\") cut at its last ".";
// the whole file name when it has no ".".
std::string BaseNameOf(std::string_view path);

// The prefix as given (blanks included), followed by the base name when appendBaseName is set.
std::string ImportPhotoName(std::string_view prefix, std::string_view path, bool appendBaseName);

// The name with a counter that makes it free: a counter "(n)" whose "(" lies within the last
// three characters is continued ("Beach(1)" gives "Beach(2)"); any other name gets "(1)" added
// ("Party(10)" gives "Party(10)(1)"). The first free one of n + 1, n + 2, ... is taken.
std::string UniqueCounterName(std::string_view name, const NameTaken &taken);

// The name proposed after lastName for the next picture of a series: when lastName ends in three
// digits whose value n is not 999, the first free name of the text before them followed by
// n + 1, n + 2, ... up to 999 written with three digits ("Scan001" gives "Scan002"), or an empty
// name when every one is taken; otherwise lastName unchanged.
std::string NextNumberedName(std::string_view lastName, const NameTaken &taken);

} // namespace vmk
