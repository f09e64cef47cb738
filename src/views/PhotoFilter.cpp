/*
 * Builds photo predicates for date, selection-list, text and name filters, and applies them to the
 * list's rows. Each predicate prepares the user's entry once (a copied range, a chosen-item set,
 * trimmed words). It then decodes the photo's stored value on every call. KeepMatching runs one
 * predicate over the rows on several threads. PhotosNotShown and WithoutPositions derive other row
 * lists by pointer identity and by position. Predicates built from a column hold a reference to
 * it, so the ColumnDefinition must outlive them.
 */
#include "views/PhotoFilter.h"

#include "catalogue/ColumnDefinition.h"
#include "catalogue/PhotoValues.h"
#include "platform/Text.h"
#include "store/DirectoryInfo.h"

#include <algorithm>
#include <thread>
#include <unordered_set>

namespace vmk {
namespace {

// An absent attribute gives an empty span, which DatePredicate treats as an undated value.
std::span<const std::uint8_t> ValueOf(const DirectoryInfo &photo, const ColumnDefinition &column)
{
    const Attribute *attribute = photo.findAttribute(column.attributeName());
    if (attribute == nullptr)
        return {};
    return attribute->value;
}

// Uses the Gregorian leap rule, and month must be 1..12 since it indexes kDays. For example,
// (2000, 2) gives 29, while (1900, 2) gives 28 because 1900 divides by 100 but not by 400.
std::int32_t LastDayOfMonth(std::int32_t year, std::int32_t month)
{
    constexpr std::int32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && year % 4 == 0 && (year % 100 != 0 || year % 400 == 0))
        return 29;
    return kDays[month - 1];
}

bool IsWordBreak(char c)
{
    return c == ' ' || c == '\n' || c == '\r';
}

bool Contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

} // namespace

FilterKind FilterKindOfColumn(const ColumnDefinition &column)
{
    // The date test runs first, so a kDateTime column is a Date filter whatever isSelection says;
    // Name is never returned here.
    if (column.type == kDateTime)
        return FilterKind::Date;
    if (column.isSelection())
        return FilterKind::Selection;
    if (column.type == kSingleLineText || column.type == kMultiLineText)
        return FilterKind::Text;
    return FilterKind::None;
}

std::optional<DateRange> ParseDateRange(std::string_view from, std::string_view to, int currentYear)
{
    // Both texts go through ParsePlainDate before their emptiness is looked at, so a parse failure
    // of either rejects the range.
    const std::optional<PlainDate> start = ParsePlainDate(from, currentYear);
    const std::optional<PlainDate> end = ParsePlainDate(to, currentYear);
    if (!start || !end)
        return std::nullopt;
    DateRange range;
    if (from.empty() && to.empty()) {
        range.undatedOnly = true;
        return range;
    }
    if (!from.empty())
        range.from = DateBound{start->year, start->month, start->day};
    if (!to.empty()) {
        // A missing end month becomes 12 and a missing day the month's last, so year 2020 alone
        // ends at (2020, 12, 31) and 2020 with month 2 at (2020, 2, 29).
        const std::int32_t month = end->month == 0 ? 12 : end->month;
        const std::int32_t day = end->day == 0 ? LastDayOfMonth(end->year, month) : end->day;
        range.to = DateBound{end->year, month, day};
    }
    return range;
}

bool DateInRange(const DateRange &range, const DateTimeValue &value)
{
    const DateBound date{value.year, value.month, value.day};
    const bool undated = date == DateBound{};
    if (range.undatedOnly)
        return undated;
    if (undated)
        return false;
    // DateBound's defaulted <=> compares year, then month, then day; an absent bound lets
    // everything through on its side.
    return (!range.from || *range.from <= date) && (!range.to || date <= *range.to);
}

std::vector<std::string> StoredItems(const DirectoryInfo &photo, const ColumnDefinition &column)
{
    std::vector<std::string> items;
    // Pairs are joined by a line feed, so chosen items for a two-field column must be written the
    // same way to match.
    const bool twoField = column.isTwoField();
    ForEachListItem(ValueOf(photo, column), twoField,
                    [&](std::string_view first, std::string_view second) {
                        std::string item = DecodeStoredText(first);
                        if (twoField) {
                            item += '\n';
                            item += DecodeStoredText(second);
                        }
                        items.push_back(std::move(item));
                    });
    return items;
}

std::string FilterText(std::string_view entered)
{
    // Leading trim drops all six ASCII white-space characters, but trailing trim drops only blanks
    // and carriage returns: "\t Red Car \r" gives "red car", while a trailing tab stays.
    const auto start = std::find_if_not(entered.begin(), entered.end(), [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    });
    entered.remove_prefix(static_cast<std::size_t>(start - entered.begin()));
    while (!entered.empty() && (entered.back() == ' ' || entered.back() == '\r'))
        entered.remove_suffix(1);
    return LowerCaseText(entered);
}

std::vector<std::string> FilterWords(std::string_view filterText)
{
    std::vector<std::string> words;
    std::size_t at = 0;
    // Runs of breaks are skipped before each word, so "red  car\n" gives exactly {"red", "car"}
    // and an all-break text gives no words; tabs stay inside words.
    while (at < filterText.size()) {
        while (at < filterText.size() && IsWordBreak(filterText[at]))
            ++at;
        std::size_t end = at;
        while (end < filterText.size() && !IsWordBreak(filterText[end]))
            ++end;
        if (end > at)
            words.emplace_back(filterText.substr(at, end - at));
        at = end;
    }
    return words;
}

PhotoPredicate DatePredicate(const ColumnDefinition &column, const DateRange &range)
{
    // The column is held by reference and the range is copied. A photo without the attribute is
    // checked as the all-zero, undated value.
    return [&column, range](const DirectoryInfo &photo) {
        const std::span<const std::uint8_t> stored = ValueOf(photo, column);
        return DateInRange(range, stored.empty() ? DateTimeValue{} : DecodeDateTimeValue(stored));
    };
}

PhotoPredicate ItemPredicate(const ColumnDefinition &column, std::span<const std::string> chosen,
                             ItemMatch match)
{
    // Only the first kMaxChosenItems choices enter the set; it is shared, so copies of the
    // predicate reuse one set.
    auto wanted = std::make_shared<std::unordered_set<std::string>>(
        chosen.begin(),
        chosen.begin() + static_cast<std::ptrdiff_t>(std::min(chosen.size(), kMaxChosenItems)));
    return [&column, wanted, match](const DirectoryInfo &photo) {
        const std::vector<std::string> items = StoredItems(photo, column);
        switch (match) {
        case ItemMatch::Any:
            return std::any_of(items.begin(), items.end(),
                               [&](const std::string &item) { return wanted->contains(item); });
        case ItemMatch::None:
            return std::none_of(items.begin(), items.end(),
                                [&](const std::string &item) { return wanted->contains(item); });
        case ItemMatch::All: {
            // Every chosen item must appear among the photo's entries; duplicate entries count
            // once.
            if (items.empty() || wanted->empty())
                return false;
            const std::unordered_set<std::string> own(items.begin(), items.end());
            return std::all_of(wanted->begin(), wanted->end(),
                               [&](const std::string &item) { return own.contains(item); });
        }
        }
        return false;
    };
}

PhotoPredicate TextPredicate(const ColumnDefinition &column, std::string_view entered,
                             TextMatch match)
{
    // Words match as substrings of the display text, so "car" also matches "cart"; Phrase looks
    // for the whole trimmed entry, inner line breaks included.
    const std::string phrase = FilterText(entered);
    std::vector<std::string> words = FilterWords(phrase);
    return [&column, phrase, words = std::move(words), match](const DirectoryInfo &photo) {
        const std::string text = LowerCaseText(FormatColumnValue(photo, column));
        switch (match) {
        case TextMatch::AnyWord:
            return std::any_of(words.begin(), words.end(),
                               [&](const std::string &word) { return Contains(text, word); });
        case TextMatch::AllWords:
            return std::all_of(words.begin(), words.end(),
                               [&](const std::string &word) { return Contains(text, word); });
        case TextMatch::Phrase:
            return Contains(text, phrase);
        }
        return false;
    };
}

PhotoPredicate NamePredicate(std::string_view entered, NameMatch match)
{
    return [text = LowerCaseText(entered), match](const DirectoryInfo &photo) {
        const std::string name = LowerCaseText(DecodeStoredText(photo.name));
        switch (match) {
        case NameMatch::Begins:
            return name.starts_with(text);
        case NameMatch::Contains:
            return Contains(name, text);
        case NameMatch::Excludes:
            return !Contains(name, text);
        }
        return false;
    };
}

std::vector<DirectoryInfo *> KeepMatching(std::span<DirectoryInfo *const> rows,
                                          const PhotoPredicate &keep, unsigned workers)
{
    if (workers == 0)
        workers = std::max(1u, std::thread::hardware_concurrency());
    // One flag a row, each thread on its own stretch of rows; the kept rows are then collected
    // in order.
    std::vector<char> kept(rows.size(), 0);
    // Rows per thread are rounded up: 10 rows and 4 workers give stretch 3, so three new threads
    // take 3..5, 6..8 and 9, and this thread takes 0..2. With no rows, stretch is 0 and no thread
    // starts.
    const std::size_t stretch = (rows.size() + workers - 1) / std::max(1u, workers);
    // Each thread writes only its own indexes, and char flags are separate objects, unlike packed
    // vector<bool> bits, so the writes do not race.
    const auto match = [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i)
            kept[i] = keep(*rows[i]) ? 1 : 0;
    };
    std::vector<std::thread> threads;
    for (std::size_t begin = stretch; begin < rows.size(); begin += stretch)
        threads.emplace_back(match, begin, std::min(rows.size(), begin + stretch));
    // The calling thread does the first stretch itself, and all threads are joined before kept is
    // read.
    match(0, std::min(rows.size(), stretch));
    for (std::thread &thread : threads)
        thread.join();
    std::vector<DirectoryInfo *> result;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (kept[i] != 0)
            result.push_back(rows[i]);
    }
    return result;
}

std::vector<DirectoryInfo *> PhotosNotShown(std::span<DirectoryInfo *const> rows,
                                            std::span<DirectoryInfo *const> allPhotos)
{
    // Rows are matched by pointer identity. The result follows allPhotos' order, and a photo
    // listed twice there is returned twice.
    const std::unordered_set<const DirectoryInfo *> shown(rows.begin(), rows.end());
    std::vector<DirectoryInfo *> result;
    for (DirectoryInfo *photo : allPhotos) {
        if (!shown.contains(photo))
            result.push_back(photo);
    }
    return result;
}

std::vector<DirectoryInfo *> WithoutPositions(std::span<DirectoryInfo *const> rows,
                                              std::span<const std::size_t> positions)
{
    // For example, five rows with positions {4, 1, 1, 9} drop rows 1 and 4, keep 0, 2 and 3 in
    // order, and ignore 9.
    std::vector<char> removed(rows.size(), 0);
    for (const std::size_t position : positions) {
        if (position < rows.size())
            removed[position] = 1;
    }
    std::vector<DirectoryInfo *> result;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (removed[i] == 0)
            result.push_back(rows[i]);
    }
    return result;
}

} // namespace vmk
