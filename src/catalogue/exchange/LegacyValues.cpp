/*
 * Turns texts of the old catalogue into the values the new columns hold. Caret-separated lists
 * become items or name pairs, a bar-separated folder line becomes its fields, and date and time
 * texts become a DateTimeValue. ForEachItem splits the lists, Trim cleans each piece, and the list
 * functions drop pieces that end up empty.
 */
#include "catalogue/exchange/LegacyValues.h"

#include "catalogue/DateTimeFormat.h"
#include "platform/Text.h"

namespace vmk {
namespace {

// Strips blanks, tabs, CR and LF at both ends; text made only of these gives an empty view.
std::string_view Trim(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Visits every piece, empty ones included: "a^^b" visits "a", "", "b", and "" visits one empty
// piece.
template<typename Visit> void ForEachItem(std::string_view text, Visit visit)
{
    while (true) {
        const std::size_t caret = text.find('^');
        visit(text.substr(0, caret));
        if (caret == std::string_view::npos)
            return;
        text.remove_prefix(caret + 1);
    }
}

} // namespace

std::vector<std::string> OldListItems(std::string_view text)
{
    std::vector<std::string> items;
    ForEachItem(text, [&](std::string_view item) {
        item = Trim(item);
        if (!item.empty())
            items.emplace_back(item);
    });
    return items;
}

std::vector<FieldPair> OldListPairs(std::string_view text)
{
    std::vector<FieldPair> pairs;
    ForEachItem(text, [&](std::string_view item) {
        FieldPair pair;
        // For example, "Smith, Anna" becomes ("Anna", "Smith").
        if (const std::size_t comma = item.find(','); comma != std::string_view::npos) {
            pair = {std::string(Trim(item.substr(comma + 1))),
                    std::string(Trim(item.substr(0, comma)))};
        } else if (!item.empty() && item.front() == ' ') {
            pair.first = Trim(item);
        } else {
            pair.second = Trim(item);
        }
        if (!pair.first.empty() || !pair.second.empty())
            pairs.push_back(std::move(pair));
    });
    return pairs;
}

OldFolderLine ParseOldFolderLine(std::string_view line)
{
    // At most six fields are taken, and anything after the sixth bar is ignored. The loop stops
    // once the line is used up, so "Trip|05/03/2001 10:00|" leaves persons through notes empty.
    std::string fields[6];
    for (std::string &field : fields) {
        if (line.empty())
            break;
        const std::size_t bar = line.find('|');
        field = line.substr(0, bar);
        line.remove_prefix(bar == std::string_view::npos ? line.size() : bar + 1);
    }
    OldFolderLine parsed;
    parsed.name = CutToByteLimit(fields[0], 99);
    const std::string_view when = CutToByteLimit(fields[1], 24);
    // The split is at the first blank; with no blank, the whole text is the date and the time
    // stays empty.
    const std::size_t blank = when.find(' ');
    parsed.date = when.substr(0, blank);
    if (blank != std::string_view::npos)
        parsed.time = when.substr(blank + 1);
    parsed.persons = std::move(fields[2]);
    parsed.events = std::move(fields[3]);
    parsed.locations = std::move(fields[4]);
    parsed.notes = CutToByteLimit(fields[5], 999);
    // This runs after the cut, so each byte of value 1 counts as one byte toward the 999 limit.
    for (char &c : parsed.notes) {
        if (c == '\x01')
            c = '|';
    }
    return parsed;
}

DateTimeValue OldDateTime(std::string_view date, std::string_view time, int currentYear)
{
    DateTimeValue value;
    // Each half is parsed on its own; a half that fails keeps the defaults of DateTimeValue.
    if (const std::optional<PlainDate> parsed = ParsePlainDate(Trim(date), currentYear)) {
        value.year = parsed->year;
        value.month = parsed->month;
        value.day = parsed->day;
    }
    if (const std::optional<std::int32_t> seconds = ParsePlainTime(Trim(time)))
        value.time = *seconds;
    return value;
}

} // namespace vmk
