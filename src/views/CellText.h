#pragma once

// How a text of the photo list is laid out in its cell: lines break at blanks and at the text's
// own line breaks, never inside a word, so a date or a number is never split across lines; and
// how wide a date/time column must be for its dates to show whole.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vmk {

struct ColumnDefinition;

// The text is drawn into the cell shrunk by these on the left and right, and at the bottom.
inline constexpr int kCellTextSideMargin = 6;
inline constexpr int kCellTextBottomMargin = 5;

// The width of a piece of text as the painter's font draws it.
using TextWidth = std::function<int(std::string_view text)>;

// The lines of text (UTF-8) in a box width wide and maxLines lines high, filled word by word. A
// word wider than the box stands alone on its line; when the text needs more lines than the box
// has, the last line holds all the rest. The painter elides every line that is still too wide,
// so a cut shows as an ellipsis at its end.
std::vector<std::string> WrapCellText(std::string_view text, int width, int maxLines,
                                      const TextWidth &measure);

// The narrowest cell in which every word of a date/time column's values shows whole: its
// widest word (over every month, a two-digit day and hour) and the side margins. The stored
// widths are made for a small list font; the list widens a date/time column to this.
int DateColumnMinimumWidth(const ColumnDefinition &column, const TextWidth &measure);

} // namespace vmk
