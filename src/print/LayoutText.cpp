/*
 * Decodes the text to code points, adds widths along a running x and, on overflow, backs up to the
 * last blank or to the overflowing character, then measures again from the new line's start; each
 * line is encoded back to UTF-8.
 */
#include "print/LayoutText.h"

#include "platform/Text.h"

namespace vmk {

std::vector<std::string> BreakTextLines(std::string_view text, const CharWidth &width,
                                        long long left, long long right)
{
    const std::u32string chars = Utf32FromUtf8(text);
    std::vector<std::string> lines;
    const auto emit = [&](std::size_t from, std::size_t to) {
        std::string line;
        for (std::size_t k = from; k < to; ++k)
            AppendUtf8(line, chars[k]);
        lines.push_back(std::move(line));
    };
    std::size_t start = 0;
    std::size_t i = 0;
    long long x = left + 1;
    while (i < chars.size()) {
        if (chars[i] == U'\r' && i + 1 < chars.size() && chars[i + 1] == U'\n') {
            emit(start, i);
            i += 2;
            start = i;
            x = left + 1;
            continue;
        }
        x += width(chars[i]);
        if (x <= right) {
            ++i;
            continue;
        }
        // The search starts at i + 1 so an overflowing blank itself ends the line; with left 0,
        // right 10 and widths of 3, "ab cd" overflows at c (x 13), and the blank at 2 gives "ab"
        // then "cd".
        std::size_t blank = i + 1;
        while (blank > start && chars[blank - 1] != U' ')
            --blank;
        if (blank > start) {
            emit(start, blank - 1);
            start = blank;
        } else {
            if (i == start)
                return lines;
            emit(start, i);
            start = i;
        }
        i = start;
        x = left + 1;
    }
    if (start < chars.size())
        emit(start, chars.size());
    return lines;
}

} // namespace vmk
