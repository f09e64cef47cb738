#pragma once

// The lines of a text box: a carriage return and line feed pair ends a line; otherwise the
// characters' widths are added from left + 1, and a line that passes the right edge ends before
// its last blank (the next starting after it) or, without a blank, before the character that
// overflows, which starts the next line. A character too wide for a line of its own ends the
// text there.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vmk {

using CharWidth = std::function<long long(char32_t)>;

// Lines as UTF-8; left and right in the units of the widths.
std::vector<std::string> BreakTextLines(std::string_view text, const CharWidth &width,
                                        long long left, long long right);

} // namespace vmk
