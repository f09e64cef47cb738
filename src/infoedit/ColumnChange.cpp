/*
 * Works out one column's change and applies it to many photos. ParseColumnChange uses ColumnOffers
 * to check that the column type allows the mode, then fills a ColumnChange with either the entered
 * value in stored form or, for Increment, a date/time offset. ChangedValue takes a photo's stored
 * bytes through the list, date or text rule and returns the new bytes, where empty means remove.
 * ApplyColumnChanges first adds the entered list items to the column's known items. It then runs
 * every change over each photo and writes each changed record once, stopping on cancel or at the
 * first failure.
 */
#include "infoedit/ColumnChange.h"

#include "catalogue/PhotoValues.h"
#include "platform/Progress.h"
#include "store/BlockFile.h"

#include <algorithm>

namespace vmk {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The items of a list value as stored bytes (field 2 empty for single-field columns), so that
// items that are not UTF-8 are written back unchanged.
std::vector<FieldPair> RawItems(std::span<const std::uint8_t> value, bool twoField)
{
    std::vector<FieldPair> items;
    ForEachListItem(value, twoField, [&](std::string_view first, std::string_view second) {
        items.emplace_back(first, second);
    });
    return items;
}

Bytes EncodeItems(std::span<const FieldPair> items, bool twoField)
{
    Bytes out;
    // No items encode as an empty value, which callers treat as removing the attribute from the
    // photo.
    if (items.empty())
        return out;
    std::string error; // items read from a value are never empty, so encoding cannot fail
    if (twoField) {
        EncodePairList(items, out, error);
    } else {
        std::vector<std::string> singles;
        singles.reserve(items.size());
        for (const FieldPair &item : items)
            singles.push_back(item.first);
        EncodeSingleList(singles, out, error);
    }
    return out;
}

Bytes ChangedList(std::span<const std::uint8_t> current, const ColumnChange &change)
{
    const bool twoField = change.column.isTwoField();
    const std::vector<FieldPair> chosen = RawItems(change.value, twoField);
    if (change.mode == ChangeMode::Replace)
        return EncodeItems(chosen, twoField);
    // Example with current items a, b, c and chosen items b, d: Add gives b, d, a, c (chosen
    // first, then the photo's others in their order), Delete gives a, c, and Replace gives b, d
    // whatever the photo held.
    const auto isChosen = [&](const FieldPair &item) {
        return std::find(chosen.begin(), chosen.end(), item) != chosen.end();
    };
    std::vector<FieldPair> items;
    if (change.mode == ChangeMode::Add)
        items = chosen;
    // Current items that match any chosen item byte for byte are dropped here, so Add does not
    // repeat them and Delete removes them.
    for (FieldPair &item : RawItems(current, twoField)) {
        if (!isChosen(item))
            items.push_back(std::move(item));
    }
    return EncodeItems(items, twoField);
}

Bytes ChangedText(std::span<const std::uint8_t> current, const ColumnChange &change)
{
    if (change.mode == ChangeMode::Replace)
        return change.value;
    // Add: the stored bytes up to their NUL, one blank, then the entered text.
    const auto textOf = [](std::span<const std::uint8_t> value) {
        return std::string(value.begin(), std::find(value.begin(), value.end(), std::uint8_t{0}));
    };
    const std::string added = textOf(change.value);
    const std::string existing = textOf(current);
    // Example: stored "Red" plus entered "Blue" gives "Red Blue". An empty entry keeps the stored
    // bytes, and an empty stored text takes the entered bytes as they are.
    if (added.empty())
        return Bytes(current.begin(), current.end());
    if (existing.empty())
        return change.value;
    return EncodeTextValue(existing + " " + added);
}

Bytes ChangedDate(std::span<const std::uint8_t> current, const ColumnChange &change)
{
    if (change.mode == ChangeMode::Replace)
        return change.value;
    // Past Replace the mode is treated as an increment: the stored value is decoded and moved by
    // the offset.
    const DateTimeValue before = DecodeDateTimeValue(current);
    const std::optional<DateTimeValue> after = ApplyDateTimeOffset(before, change.offset);
    // An empty value, an offset that would take the year outside 1..9999, or a move that changes
    // nothing returns the stored bytes, so the caller sees no change.
    if (current.empty() || !after || *after == before)
        return Bytes(current.begin(), current.end()); // a foreign value keeps its bytes
    return EncodeDateTimeValue(*after);
}

} // namespace

std::optional<ChangeMode> ChangeModeNamed(std::string_view word)
{
    // Names must match exactly and in lower case, so "Replace" gives nothing.
    constexpr std::pair<std::string_view, ChangeMode> kModes[] = {
        {"replace", ChangeMode::Replace},
        {"add", ChangeMode::Add},
        {"delete", ChangeMode::Delete},
        {"increment", ChangeMode::Increment}};
    for (const auto &[name, mode] : kModes) {
        if (name == word)
            return mode;
    }
    return std::nullopt;
}

bool ColumnOffers(std::uint8_t type, ChangeMode mode)
{
    switch (type) {
    case kSingleLineText:
    case kMultiLineText:
        return mode == ChangeMode::Replace || mode == ChangeMode::Add;
    case kDateTime:
        return mode == ChangeMode::Replace || mode == ChangeMode::Increment;
    default:
        // Any other type up to kTwoFieldBoth offers Replace, Add and Delete, and a type above it
        // offers no mode at all.
        return type <= kTwoFieldBoth && mode != ChangeMode::Increment;
    }
}

bool ParseColumnChange(const ColumnDefinition &column, ChangeMode mode, std::string_view text,
                       int currentYear, ColumnChange &change, std::string &error)
{
    if (!ColumnOffers(column.type, mode)) {
        error = "The column " + column.name + " does not offer this change";
        return false;
    }
    // Reset first so that no value or offset from an earlier use of change survives.
    change = ColumnChange{column, mode, {}, {}};
    if (mode != ChangeMode::Increment)
        return ParseValueText(text, column, currentYear, change.value, error);
    // Increment text is the date line, one blank, then the time line. With no blank the whole text
    // is the date line, so "1/0/0" moves one month.
    const std::size_t blank = text.find(' ');
    const std::string_view date = text.substr(0, blank);
    const std::string_view time =
        blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
    // A time alone: "+1:30".
    const bool timeOnly = blank == std::string_view::npos && date.find(':') != date.npos;
    // A lone word holding ':' is read as the time line with no date line. ParseDateTimeOffset puts
    // its reason in error.
    const std::optional<DateTimeOffset> offset =
        timeOnly ? ParseDateTimeOffset({}, date, error) : ParseDateTimeOffset(date, time, error);
    if (!offset)
        return false;
    change.offset = *offset;
    return true;
}

std::vector<std::uint8_t> ChangedValue(std::span<const std::uint8_t> current,
                                       const ColumnChange &change)
{
    if (change.column.isSelection())
        return ChangedList(current, change);
    if (change.column.type == kDateTime)
        return ChangedDate(current, change);
    return ChangedText(current, change);
}

std::string UpdateFailedMessage(std::string_view reason)
{
    return std::string("Unable to update photo information.\nError message = ").append(reason);
}

ApplyResult ApplyColumnChanges(BlockFile &file, std::span<DirectoryInfo *const> photos,
                               std::span<const ColumnChange> changes, Progress &progress,
                               const std::function<void(DirectoryInfo &)> &changed)
{
    ApplyResult result;
    // Items given to Replace or Add become known items of their column.
    for (const ColumnChange &change : changes) {
        // Delete is left out so that items being removed are not registered. This runs before any
        // photo is touched and stays done even if the run is cancelled or fails. Two-field items
        // are added as field 1, a newline, field 2.
        if (change.column.isSelection() && change.mode != ChangeMode::Delete) {
            for (const auto &[first, second] : RawItems(change.value, change.column.isTwoField()))
                change.column.values->add(change.column.isTwoField() ? first + "\n" + second
                                                                     : first);
        }
    }
    std::vector<std::uint8_t> current;
    for (std::size_t i = 0; i < photos.size(); ++i) {
        if (progress.cancelled()) {
            result.cancelled = true;
            break;
        }
        // Reports on photos 1, 257, 513 and so on.
        if (i % 256 == 0)
            progress.report("Updating photo " + std::to_string(i + 1) + " of "
                            + std::to_string(photos.size()));
        DirectoryInfo &photo = *photos[i];
        bool dirty = false;
        bool failed = false;
        for (const ColumnChange &change : changes) {
            const std::string name = change.column.attributeName();
            BlockFile::GetAttribute(name, photo, current);
            const std::vector<std::uint8_t> next = ChangedValue(current, change);
            // Equal bytes mean no change, so a photo whose values all stay is never marked dirty
            // or written.
            if (next == current)
                continue;
            dirty = true;
            if (next.empty())
                file.RemoveAttribute(name, photo, false);
            else if (!file.SetAttribute(name, next, photo, false))
                failed = true; // a value too long for any record
        }
        if (!dirty)
            continue;
        // A refused SetAttribute skips the record write. Either way the store's last error becomes
        // the message and the run stops at this photo, while photos written earlier keep their
        // changes.
        if (failed || !file.VMK_WriteRecord(photo)) {
            result.error = UpdateFailedMessage(file.lastError());
            result.failedPhoto = &photo;
            file.VMK_LoadRecord(photo); // memory matches the file again
            break;
        }
        ++result.changed;
        // The callback runs only after a successful record write.
        if (changed)
            changed(photo);
    }
    return result;
}

} // namespace vmk
