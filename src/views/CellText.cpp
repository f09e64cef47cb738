/*
 * Breaks cell text into lines filled word by word, using a width measure the caller supplies. It
 * also sizes date columns from the widest word that sample dates format to. Both split text with
 * the same Words helper, so a date column is never narrower than a word the wrap keeps whole.
 */
#include "views/CellText.h"

#include "catalogue/ColumnDefinition.h"
#include "catalogue/DateTimeFormat.h"

#include <algorithm>
#include <cstdint>

namespace vmk {
namespace {

constexpr std::string_view kBreaks = " \r\n";

// The words of the text, the blanks and line breaks between them dropped.
std::vector<std::string_view> Words(std::string_view text)
{
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t start = text.find_first_not_of(kBreaks, at);
        if (start == std::string_view::npos)
            break;
        // find_first_of gives npos for the last word; min turns that into the end of the text.
        const std::size_t end = std::min(text.find_first_of(kBreaks, start), text.size());
        words.push_back(text.substr(start, end - start));
        at = end;
    }
    return words;
}

// The longest time of day, 23:59:59, as the format counts times (seconds since midnight + 1).
constexpr std::int32_t kLatestTime = 23 * 3600 + 59 * 60 + 59 + 1;

} // namespace

std::vector<std::string> WrapCellText(std::string_view text, int width, int maxLines,
                                      const TextWidth &measure)
{
    std::vector<std::string> lines;
    if (text.empty() || maxLines <= 0)
        return lines;
    std::string plain(text);
    // Carriage returns are dropped, so "\r\n" counts as one break.
    std::erase(plain, '\r');
    std::string_view rest = plain;
    for (;;) {
        const std::size_t end = rest.find('\n');
        std::string line;
        for (std::string_view word : Words(rest.substr(0, end))) {
            // The first word of a line is taken without measuring it, which is how a word wider
            // than the box ends up alone on its line.
            if (line.empty()) {
                line = word;
                continue;
            }
            std::string longer = line + ' ' + std::string(word);
            if (measure(longer) <= width) {
                line = std::move(longer);
            } else {
                lines.push_back(std::move(line));
                line = word;
            }
        }
        // Every segment between '\n's yields a line, even an empty one, so blank lines in the text
        // stay blank.
        lines.push_back(std::move(line));
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    const auto shown = static_cast<std::size_t>(maxLines);
    if (lines.size() > shown) {
        // The overflow lines are joined onto the last shown line with single spaces, and empty
        // ones are skipped: with maxLines 2, the lines "a", "b", "", "c" become "a", "b c".
        for (std::size_t i = shown; i < lines.size(); ++i) {
            if (!lines[i].empty())
                lines[shown - 1] += (lines[shown - 1].empty() ? "" : " ") + lines[i];
        }
        lines.resize(shown);
    }
    return lines;
}

int DateColumnMinimumWidth(const ColumnDefinition &column, const TextWidth &measure)
{
    int widest = 0;
    for (std::int32_t month = 1; month <= 12; ++month) {
        // Day 28 exists in every month and gives a two-digit day; the year and time are fixed, so
        // only the month varies between samples.
        const std::string text = FormatDateTime(column.displayFormat, 2000, month, 28, kLatestTime);
        for (std::string_view word : Words(text))
            widest = std::max(widest, measure(word));
    }
    return widest + 2 * kCellTextSideMargin;
}

} // namespace vmk
