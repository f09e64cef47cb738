#pragma once

// One column's change in the multi-photo dialog (Replace, Add, Delete or Increment) and its
// application to many photos, one record write per photo.

#include "catalogue/ColumnDefinition.h"
#include "infoedit/DateIncrement.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vmk {

class BlockFile;
class DirectoryInfo;
class Progress;

enum class ChangeMode { Replace, Add, Delete, Increment };

// "replace", "add", "delete", "increment"; nothing for any other word.
std::optional<ChangeMode> ChangeModeNamed(std::string_view word);
// Whether a column of type offers the mode: text Replace and Add; dates Replace and Increment;
// selections Replace, Add and Delete.
bool ColumnOffers(std::uint8_t type, ChangeMode mode);

struct ColumnChange
{
    ColumnDefinition column;
    ChangeMode mode = ChangeMode::Replace;
    std::vector<std::uint8_t> value; // the entered value as stored (Replace, Add, Delete)
    DateTimeOffset offset; // Increment
};

// The change of column from its text as the command line gives values (ParseValueText; an
// increment as "[+|-]m/d/y [+|-]h:mm[:ss]"). False with the reason in error.
bool ParseColumnChange(const ColumnDefinition &column, ChangeMode mode, std::string_view text,
                       int currentYear, ColumnChange &change, std::string &error);

// The photo's new value of the column (empty: no value). Text Add joins with one blank;
// selection Add puts the chosen items first, followed by the photo's other items; Delete keeps
// the photo's items that were not chosen.
std::vector<std::uint8_t> ChangedValue(std::span<const std::uint8_t> current,
                                       const ColumnChange &change);

struct ApplyResult
{
    std::size_t changed = 0; // photos written
    bool cancelled = false;
    // The first write that failed ("Unable to update photo information.\nError message = ..."),
    // after which the record was read back and nothing more was applied.
    DirectoryInfo *failedPhoto = nullptr;
    std::string error;
};

// Applies every change to each photo in order; a photo whose values all stay is not written.
// changed is called after each photo written (to repaint its row). Progress is asked for Cancel
// between photos.
ApplyResult ApplyColumnChanges(BlockFile &file, std::span<DirectoryInfo *const> photos,
                               std::span<const ColumnChange> changes, Progress &progress,
                               const std::function<void(DirectoryInfo &)> &changed = {});

// The message of a failed photo write, with the store's reason.
std::string UpdateFailedMessage(std::string_view reason);

} // namespace vmk
