/*
 * Builds photo names from a prefix and a path's base name, and finds free names by two counting
 * schemes. Both schemes ask the NameTaken callback about each candidate in turn and return the
 * first one it does not report as taken.
 */
#include "acquire/PhotoName.h"

#include <cstdio>

namespace vmk {
namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string_view FileNamePart(std::string_view path)
{
    // Both separators are accepted. A path that ends in a separator gives an empty file name.
    const std::size_t separator = path.find_last_of("/\\");
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

} // namespace

std::string BaseNameOf(std::string_view path)
{
    const std::string_view name = FileNamePart(path);
    // Only the last dot cuts: "a.b.jpg" gives "a.b", and ".hidden" gives an empty name.
    const std::size_t dot = name.rfind('.');
    return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

std::string ImportPhotoName(std::string_view prefix, std::string_view path, bool appendBaseName)
{
    std::string name(prefix);
    if (appendBaseName)
        name += BaseNameOf(path);
    return name;
}

std::string UniqueCounterName(std::string_view name, const NameTaken &taken)
{
    std::string_view kept = name;
    unsigned long n = 0;
    const std::size_t open = name.rfind('(');
    // With "Beach(1)", open is 5 and the size is 8, so 8 >= 8 and the counter continues from 1.
    // With "Party(10)", 8 < 9, so the whole name is kept. Digits are read up to the first
    // non-digit, so "X(a)" keeps "X" and starts again from 0.
    if (open != std::string_view::npos && open + 3 >= name.size()) {
        kept = name.substr(0, open);
        for (std::size_t i = open + 1; i < name.size() && IsDigit(name[i]); ++i)
            n = n * 10 + static_cast<unsigned long>(name[i] - '0');
    }
    // Every name tried is new, and only finitely many are taken, so this ends.
    std::string candidate;
    do {
        ++n;
        candidate = std::string(kept) + "(" + std::to_string(n) + ")";
    } while (taken(candidate));
    return candidate;
}

std::string NextNumberedName(std::string_view lastName, const NameTaken &taken)
{
    const std::size_t size = lastName.size();
    if (size < 3 || !IsDigit(lastName[size - 1]) || !IsDigit(lastName[size - 2])
        || !IsDigit(lastName[size - 3]))
        return std::string(lastName);
    // For example, "Scan001" gives n = 1 and the stem "Scan".
    const int n = (lastName[size - 3] - '0') * 100 + (lastName[size - 2] - '0') * 10
        + (lastName[size - 1] - '0');
    if (n == 999)
        return std::string(lastName);
    const std::string_view stem = lastName.substr(0, size - 3);
    for (int next = n + 1; next <= 999; ++next) {
        char digits[8];
        // "%3.3d" pads to three digits, so 2 gives "002". Since next never passes 999, the 8-byte
        // buffer is always large enough.
        std::snprintf(digits, sizeof digits, "%3.3d", next);
        std::string candidate = std::string(stem) + digits;
        if (!taken(candidate))
            return candidate;
    }
    return {};
}

} // namespace vmk
