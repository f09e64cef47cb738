/*
 * ASCII-only case folding and comparison: only A to Z are lowered, and every other byte, UTF-8
 * parts included, is kept.
 */
#include "platform/Ascii.h"

#include <algorithm>

namespace vmk {

char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string AsciiLower(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return AsciiLower(c); });
    return lower;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return AsciiLower(x) == AsciiLower(y);
           });
}

bool EndsWithIgnoringAsciiCase(std::string_view text, std::string_view ending)
{
    // For example IMG.JPG ends with .jpg: its last four characters are compared ignoring case; a
    // shorter text never matches.
    return text.size() >= ending.size()
        && EqualsIgnoringAsciiCase(text.substr(text.size() - ending.size()), ending);
}

} // namespace vmk
