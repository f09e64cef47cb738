#pragma once

// Case rules for the ASCII names the program compares: file extensions, command-line switches,
// keys. Letters outside ASCII are left alone, whatever the locale.

#include <string>
#include <string_view>

namespace vmk {

char AsciiLower(char c);
std::string AsciiLower(std::string_view text);
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);
bool EndsWithIgnoringAsciiCase(std::string_view text, std::string_view ending);

} // namespace vmk
