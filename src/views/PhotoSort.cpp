/*
 * Sorts photo rows by one column through an index permutation. SortOrder chooses a key for the
 * column, and OrderByKeys computes it once per row before stable-sorting the indexes. SortPhotos
 * then applies that permutation to the row vector. User columns use their ColumnDefinition: dates
 * as a numeric tuple, everything else as formatted text.
 */
#include "views/PhotoSort.h"

#include "catalogue/ColumnDefinition.h"
#include "catalogue/PhotoValues.h"
#include "store/DirectoryInfo.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string>
#include <tuple>

namespace vmk {
namespace {

constexpr int kSoundSlot = 5;

template<typename Key, typename MakeKey>
std::vector<std::size_t> OrderByKeys(std::span<DirectoryInfo *const> rows, bool descending,
                                     MakeKey makeKey)
{
    std::vector<Key> keys;
    keys.reserve(rows.size());
    for (const DirectoryInfo *row : rows)
        keys.push_back(makeKey(*row));
    std::vector<std::size_t> order(rows.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Descending swaps the operands rather than reversing the result, so equal keys keep their
    // original order both ways: keys {2, 1, 2} descending give order {0, 2, 1}.
    if (descending)
        std::stable_sort(order.begin(), order.end(),
                         [&keys](std::size_t a, std::size_t b) { return keys[b] < keys[a]; });
    else
        std::stable_sort(order.begin(), order.end(),
                         [&keys](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    return order;
}

std::span<const std::uint8_t> ValueOf(const DirectoryInfo &row, const ColumnDefinition &column)
{
    const std::string name = column.attributeName();
    const Attribute *attribute = row.findAttribute(name);
    if (attribute == nullptr)
        return {};
    return attribute->value;
}

} // namespace

std::vector<std::size_t> SortOrder(std::span<DirectoryInfo *const> rows, const PhotoColumn &column,
                                   bool descending)
{
    switch (column.kind) {
    case PhotoColumnKind::Thumbnail:
        return OrderByKeys<std::uint32_t>(rows, descending,
                                          [](const DirectoryInfo &row) { return row.serial; });
    case PhotoColumnKind::Sound:
        return OrderByKeys<std::pair<bool, std::uint32_t>>(
            rows, descending, [](const DirectoryInfo &row) {
                const std::uint32_t first = row.slot(kSoundSlot);
                // false sorts before true, so ascending puts rows with a zero slot value first,
                // then the rest by that value.
                return std::pair<bool, std::uint32_t>(first != 0, first);
            });
    case PhotoColumnKind::FileName:
        // std::string compares as unsigned bytes: byte by byte, case-sensitive.
        return OrderByKeys<std::string>(rows, descending,
                                        [](const DirectoryInfo &row) { return row.name; });
    case PhotoColumnKind::User:
        break;
    }
    // Without a definition every key is 0, so the order is unchanged in either direction.
    if (column.definition == nullptr)
        return OrderByKeys<int>(rows, descending, [](const DirectoryInfo &) { return 0; });
    const ColumnDefinition &definition = *column.definition;
    if (definition.type == kDateTime) {
        using DateKey = std::tuple<std::int32_t, std::int32_t, std::int32_t, std::int32_t>;
        return OrderByKeys<DateKey>(rows, descending, [&definition](const DirectoryInfo &row) {
            const std::span<const std::uint8_t> stored = ValueOf(row, definition);
            // A row without the attribute sorts with the all-zero date, first when ascending.
            if (stored.empty())
                return DateKey(0, 0, 0, 0); // no date: as the all-zero date
            const DateTimeValue value = DecodeDateTimeValue(stored);
            return DateKey(value.year, value.month, value.day, value.time);
        });
    }
    return OrderByKeys<std::string>(rows, descending, [&definition](const DirectoryInfo &row) {
        return FormatColumnValue(row, definition);
    });
}

void SortPhotos(std::vector<DirectoryInfo *> &rows, const PhotoColumn &column, bool descending)
{
    // The rows are copied into a new vector rather than swapped in place, since order[k] names an
    // old position.
    const std::vector<std::size_t> order = SortOrder(rows, column, descending);
    std::vector<DirectoryInfo *> sorted;
    sorted.reserve(rows.size());
    for (std::size_t from : order)
        sorted.push_back(rows[from]);
    rows = std::move(sorted);
}

} // namespace vmk
