#pragma once

// Filtering the photo list: which of the listed photos a filter keeps, without widgets. A filter
// keeps the rows in their list order, so a list filtered twice shows what both filters keep and
// needs no new sort. Stored values are matched as read: lists cut short end where they end, bytes
// that are not UTF-8 are read as Windows-1252 and dates out of range compare by their numbers.

#include "catalogue/DateTimeFormat.h"

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vmk {

class DirectoryInfo;
struct ColumnDefinition;
struct DateTimeValue;

// The filter a column's type calls for: dates (type 2), selections (3..7), texts (0, 1); other
// types have none.
enum class FilterKind { None, Date, Selection, Text, Name };
FilterKind FilterKindOfColumn(const ColumnDefinition &column);

// --- Dates ---

// (year, month, day); a bound's missing parts are filled so that whole months and years pass.
struct DateBound
{
    std::int32_t year = 0;
    std::int32_t month = 0;
    std::int32_t day = 0;
    auto operator<=>(const DateBound &) const = default;
};

struct DateRange
{
    // Both fields empty: only the undated photos pass.
    bool undatedOnly = false;
    std::optional<DateBound> from; // nothing: no lower bound
    std::optional<DateBound> to; // nothing: no upper bound
};

// The range the two texts of the date filter give, in the plain date forms. A missing month or
// day of the start counts as 0, so that a photo stored with only a year (or year and month) is
// within a range that covers it; a missing day of the end is the month's last day, a missing
// month December 31. Nothing when either text is not a date ("Dates are not in valid formats").
std::optional<DateRange> ParseDateRange(std::string_view from, std::string_view to,
                                        int currentYear);

// Whether a stored date passes; the time of day does not count. An undated value (year, month
// and day 0) passes only the range of two empty fields.
bool DateInRange(const DateRange &range, const DateTimeValue &value);

// --- Selections ---

enum class ItemMatch { Any, All, None };

// At most this many chosen items count; the rest are ignored.
inline constexpr std::size_t kMaxChosenItems = 512;

// The stored entries of a photo's list value: single items as they are, pairs as field 1, "\n",
// field 2.
std::vector<std::string> StoredItems(const DirectoryInfo &photo, const ColumnDefinition &column);

// --- Texts and names ---

enum class TextMatch { AnyWord, AllWords, Phrase };
enum class NameMatch { Begins, Contains, Excludes };

// The entered text as the text filter matches it: white space at the start and blanks and
// carriage returns at the end cut off, lower-cased.
std::string FilterText(std::string_view entered);
// Its words, split at blanks, line feeds and carriage returns.
std::vector<std::string> FilterWords(std::string_view filterText);

// --- Predicates ---

using PhotoPredicate = std::function<bool(const DirectoryInfo &)>;

PhotoPredicate DatePredicate(const ColumnDefinition &column, const DateRange &range);
// Items are compared exactly (case-sensitive) with the stored entries. With nothing chosen, Any
// and All keep nothing and None keeps everything; a photo without items is kept by None only.
PhotoPredicate ItemPredicate(const ColumnDefinition &column, std::span<const std::string> chosen,
                             ItemMatch match);
// The column's display text, lower-cased, against the entered text. With no words, Any keeps
// nothing and All everything; an empty phrase occurs in every text.
PhotoPredicate TextPredicate(const ColumnDefinition &column, std::string_view entered,
                             TextMatch match);
// The photo name, lower-cased, against the entered text lower-cased (not trimmed: a name may
// start with a blank). An empty text begins and is contained in every name.
PhotoPredicate NamePredicate(std::string_view entered, NameMatch match);

// --- The list's rows ---

// The rows the predicate keeps, in their order. The rows are matched by up to workers threads
// (0: one per core); the predicate must only read.
std::vector<DirectoryInfo *> KeepMatching(std::span<DirectoryInfo *const> rows,
                                          const PhotoPredicate &keep, unsigned workers = 0);

// The photos of the catalogue (in database order) that are not among the rows.
std::vector<DirectoryInfo *> PhotosNotShown(std::span<DirectoryInfo *const> rows,
                                            std::span<DirectoryInfo *const> allPhotos);

// The rows without those at the given positions (any order, repeats and positions past the end
// ignored).
std::vector<DirectoryInfo *> WithoutPositions(std::span<DirectoryInfo *const> rows,
                                              std::span<const std::size_t> positions);

} // namespace vmk
