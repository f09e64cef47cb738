/*
 * Checks entries typed for a selection column's list, and renames or removes an item across every
 * photo. CheckedEntry trims the fields, applies the column type's field rule from
 * ItemRequirementRefusal, and joins the fields into an entry as field 1, a newline, field 2.
 * RenameItem rewrites each photo whose value holds the old item, one attribute write per photo. It
 * then renames the item in the column's known list, or restarts that list's builder when the run
 * stopped early or the list was not finished.
 */
#include "infoedit/SelectionItems.h"

#include "catalogue/Catalogue.h"
#include "catalogue/PhotoValues.h"
#include "platform/Progress.h"
#include "store/BlockFile.h"

#include <algorithm>
#include <vector>

namespace vmk {
namespace {

std::string_view Trimmed(std::string_view text)
{
    constexpr std::string_view kBlanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    // Example: "  Paris \n" gives "Paris", and text made only of blanks gives an empty view.
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

FieldPair PairOfEntry(std::string_view entry, bool twoField)
{
    const std::size_t newline = twoField ? entry.find('\n') : std::string_view::npos;
    if (newline == std::string_view::npos)
        return {std::string(entry), {}};
    return {std::string(entry.substr(0, newline)), std::string(entry.substr(newline + 1))};
}

ItemEntry CheckedEntry(const ColumnDefinition &column, std::string_view field1,
                       std::string_view field2)
{
    field1 = Trimmed(field1);
    field2 = column.isTwoField() ? Trimmed(field2) : std::string_view();
    ItemEntry item;
    item.refusal = ItemRequirementRefusal(column, field1, field2);
    // An entry is made only when the fields pass the rule and are not both empty; two empty fields
    // yield neither an entry nor a refusal.
    if (item.refusal.empty() && (!field1.empty() || !field2.empty())) {
        item.entry = field1;
        if (column.isTwoField())
            item.entry.append("\n").append(field2);
    }
    return item;
}

// The items of a list value with from renamed to to (removed when to is empty), each item kept
// once; false when the value does not hold from.
bool RenamedItems(std::span<const std::uint8_t> value, bool twoField, const FieldPair &from,
                  const FieldPair &to, std::vector<FieldPair> &items)
{
    items.clear();
    bool found = false;
    ForEachListItem(value, twoField, [&](std::string_view first, std::string_view second) {
        items.emplace_back(first, second);
        found = found || items.back() == from;
    });
    if (!found)
        return false;
    const bool removing = to.first.empty() && to.second.empty();
    std::vector<FieldPair> renamed;
    renamed.reserve(items.size());
    for (FieldPair &item : items) {
        // Example: with items a, b, c, renaming a to c gives c, b, and removing a gives b, c.
        // Duplicates that were already there are also kept only once.
        if (item == from) {
            if (removing)
                continue;
            item = to;
        }
        if (std::find(renamed.begin(), renamed.end(), item) == renamed.end())
            renamed.push_back(std::move(item));
    }
    items = std::move(renamed);
    return true;
}

} // namespace

std::string ItemRequirementRefusal(const ColumnDefinition &column, std::string_view field1,
                                   std::string_view field2)
{
    switch (column.type) {
    case kTwoFieldBoth:
        if (field1.empty() || field2.empty())
            return "Both fields must be specified";
        break;
    case kTwoFieldNeedsField1:
        // Field 1 may be empty only when field 2 is empty too.
        if (field1.empty() && !field2.empty())
            return column.field1 + " required if " + column.field2 + " specified";
        break;
    case kTwoFieldNeedsField2:
        if (field2.empty() && !field1.empty())
            return column.field2 + " required if " + column.field1 + " specified";
        break;
    default:
        break;
    }
    return {};
}

ItemEntry NewItemEntry(const ColumnDefinition &column, std::string_view field1,
                       std::string_view field2)
{
    ItemEntry item = CheckedEntry(column, field1, field2);
    // In a two-field column a duplicate entry is dropped without a refusal; a single-field column
    // also gets the refusal message.
    if (!item.entry.empty() && column.values->contains(item.entry)) {
        if (!column.isTwoField())
            item.refusal = column.field1 + " already exist in list";
        item.entry.clear();
    }
    return item;
}

ItemEntry EditedItemEntry(const ColumnDefinition &column, std::string_view field1,
                          std::string_view field2)
{
    return CheckedEntry(column, field1, field2);
}

ItemRenameResult RenameItem(Catalogue &catalogue, const ColumnDefinition &column,
                            std::string_view from, std::string_view to, Progress &progress)
{
    ItemRenameResult result;
    const bool twoField = column.isTwoField();
    const FieldPair fromPair = PairOfEntry(from, twoField);
    const FieldPair toPair = PairOfEntry(to, twoField);
    // Taken before any photo changes; the known list is renamed only when it was complete at that
    // point.
    const bool listComplete = catalogue.buildersFinished();
    BlockFile &file = catalogue.file();
    const std::string name = column.attributeName();
    std::vector<std::uint8_t> value;
    std::vector<FieldPair> items;
    std::vector<std::uint8_t> encoded;
    std::vector<std::string> singles;
    std::size_t visited = 0;
    for (const auto &photo : file.photos()) {
        if (progress.cancelled()) {
            result.cancelled = true;
            break;
        }
        // visited is incremented before the report, so the reports read photo 1, 1025 and so on.
        if (visited++ % 1024 == 0)
            progress.report("Updating photo " + std::to_string(visited) + " of "
                            + std::to_string(file.photos().size()));
        // A photo without the attribute, or without the item, is skipped unchanged.
        if (BlockFile::GetAttribute(name, *photo, value) == 0
            || !RenamedItems(value, twoField, fromPair, toPair, items))
            continue;
        bool written = false;
        if (items.empty()) {
            // Removing the only item removes the whole attribute.
            written = file.RemoveAttribute(name, *photo, true);
        } else {
            std::string error;
            if (twoField) {
                EncodePairList(items, encoded, error);
            } else {
                singles.clear();
                for (const FieldPair &item : items)
                    singles.push_back(item.first);
                EncodeSingleList(singles, encoded, error);
            }
            written = file.SetAttribute(name, encoded, *photo, true);
        }
        // The first failed write reloads that photo's record and stops the run, while photos
        // already rewritten keep their new values.
        if (!written) {
            result.error = file.lastError();
            file.VMK_LoadRecord(*photo);
            break;
        }
        ++result.changed;
    }
    // After a cancelled or failed run, or with an unfinished list, the list is rebuilt instead of
    // edited, because some photos may still hold the old item.
    if (result.error.empty() && !result.cancelled && listComplete)
        column.values->replace(from, to);
    else {
        catalogue.restartBuilder(column);
    }
    return result;
}

} // namespace vmk
