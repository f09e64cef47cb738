/*
 * Builds the photo list's columns and reads and writes its layout options: the view mode, column
 * widths, a 1-based column order kept in a 24-number array, and a splitter percentage for each
 * mode. ValidColumnOrder and StoredColumnOrder convert between that array and 0-based display
 * order. StoredSplitterPercent turns pane widths into the percentage that SplitterPercent reads
 * back.
 */
#include "views/PhotoColumns.h"

#include "catalogue/ColumnDefinition.h"

#include <algorithm>

namespace vmk {
namespace {

// A width read from the options: a non-positive stored width gives the default, so that a
// damaged option cannot make a column vanish for good.
int Width(const DatabaseOptions &options, const OptionKey &key)
{
    const int width = IntOption(options, key);
    return width > 0 ? width : key.missing.integer;
}

} // namespace

int ValidViewMode(int stored)
{
    return stored >= kSmallThumbnailMode && stored <= kLargeColumnsMode ? stored : kDefaultViewMode;
}

RowImageSize RowImageOfMode(int mode)
{
    // Only mode 2 gets the small row image; every other mode, the grid modes included, gets the
    // large one.
    if (mode == kSmallColumnsMode)
        return {97, 65, 100};
    return {150, 100, 150};
}

std::vector<PhotoColumn> BuildPhotoColumns(const std::vector<ColumnDefinition> &definitions,
                                           const DatabaseOptions &options)
{
    std::vector<PhotoColumn> columns;
    columns.push_back(
        {PhotoColumnKind::Thumbnail, "Thumbnail", Width(options, option::kPhotoColSize), nullptr});
    columns.push_back(
        {PhotoColumnKind::Sound, "Snd", Width(options, option::kSoundColSize), nullptr});
    // Each user column points into definitions, so that vector must outlive the result and not
    // reallocate; a width that is not positive becomes 150.
    for (const ColumnDefinition &definition : definitions)
        columns.push_back({PhotoColumnKind::User, definition.name,
                           definition.width > 0 ? definition.width : 150, &definition});
    columns.push_back(
        {PhotoColumnKind::FileName, "Filename", Width(options, option::kFilenameColSize), nullptr});
    return columns;
}

std::optional<std::vector<int>> ValidColumnOrder(const OptionArray &stored, int columnCount)
{
    // More columns than the 24 stored numbers can never be valid.
    if (columnCount <= 0 || static_cast<std::size_t>(columnCount) > stored.size())
        return std::nullopt;
    std::vector<int> order;
    std::vector<bool> seen(static_cast<std::size_t>(columnCount), false);
    for (int position = 0; position < columnCount; ++position) {
        // Example with 3 columns: stored 2, 1, 3 gives order 1, 0, 2; stored 2, 2, 3 fails on the
        // repeat, and a 0 or 4 fails as out of range. Entries past columnCount are ignored.
        const int index = stored[static_cast<std::size_t>(position)] - 1;
        if (index < 0 || index >= columnCount || seen[static_cast<std::size_t>(index)])
            return std::nullopt;
        seen[static_cast<std::size_t>(index)] = true;
        order.push_back(index);
    }
    return order;
}

OptionArray StoredColumnOrder(const std::vector<int> &order)
{
    OptionArray stored{};
    // Indices beyond the array's 24 numbers are dropped.
    for (std::size_t i = 0; i < order.size() && i < stored.size(); ++i)
        stored[i] = static_cast<std::int16_t>(order[i] + 1);
    return stored;
}

std::string WindowSizeKey(int mode)
{
    return std::string(option::kStartupLastWindowSize.name) + "_" + std::to_string(mode);
}

int SplitterPercent(const DatabaseOptions &options, int mode, int profilePercent)
{
    int percent = 0;
    // The mode's own option counts only when it holds an integer; any other kind falls through to
    // the defaults.
    if (const DatabaseOption *own = options.find(WindowSizeKey(mode));
        own != nullptr && own->kind == OptionKind::Integer)
        percent = own->integer;
    else if (IsGridMode(mode))
        percent = 80;
    else
        percent = IntOption(options, option::kStartupLastWindowSize, profilePercent);
    // Example: a stored 0 becomes 1 and 120 becomes 99.
    return std::clamp(percent, 1, 99);
}

std::optional<int> StoredSplitterPercent(int left, int right)
{
    if (left < 0 || right < 0 || left + right <= 0)
        return std::nullopt;
    // Widened before multiplying by 100: widths 300 and 100 give 75, and 1 and 2 give 33.
    return static_cast<int>(static_cast<long long>(left) * 100 / (left + right));
}

} // namespace vmk
