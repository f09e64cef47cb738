#pragma once

// The columns of the photo list (thumbnail, sound mark, the user columns, the photo name), the
// view modes, and the layout options kept in the database: column order, widths and the
// splitter percentages.

#include "catalogue/OptionKeys.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vmk {

struct ColumnDefinition;

enum class PhotoColumnKind { Thumbnail, Sound, User, FileName };

struct PhotoColumn
{
    PhotoColumnKind kind = PhotoColumnKind::User;
    std::string title;
    int width = 0;
    const ColumnDefinition *definition = nullptr; // user columns only
};

// View modes: 0 small thumbnails, 1 large thumbnails, 2 small thumbnails with columns, 3 large
// thumbnails with columns.
inline constexpr int kSmallThumbnailMode = 0;
inline constexpr int kLargeThumbnailMode = 1;
inline constexpr int kSmallColumnsMode = 2;
inline constexpr int kLargeColumnsMode = 3;
// The mode of a database without "PhotoListView".
inline constexpr int kDefaultViewMode = option::kPhotoListView.missing.integer;
inline bool IsGridMode(int mode)
{
    return mode == kSmallThumbnailMode || mode == kLargeThumbnailMode;
}
// A stored mode outside 0..3 is read as the default.
int ValidViewMode(int stored);

// Row image of the modes with columns: 150 x 100 (mode 3) or 97 x 65 (mode 2); the thumbnail
// column is 150 or 100 pixels wide.
struct RowImageSize
{
    int width;
    int height;
    int columnWidth;
};
RowImageSize RowImageOfMode(int mode);

// The columns in their natural order, widths from the options (and the column definitions).
std::vector<PhotoColumn> BuildPhotoColumns(const std::vector<ColumnDefinition> &definitions,
                                           const DatabaseOptions &options);

// The stored "ColumnOrder" as display position -> column index, when it is a permutation of the
// columnCount columns (each entry one above a column index, every column exactly once).
// Otherwise nothing, and the natural order is used.
std::optional<std::vector<int>> ValidColumnOrder(const OptionArray &stored, int columnCount);
// The order as stored: each index plus one, the rest of the 24 numbers zero.
OptionArray StoredColumnOrder(const std::vector<int> &order);

// The key "StartupLastWindowSize_%d" of a mode.
std::string WindowSizeKey(int mode);
// The preview pane's share of the main window's width for a mode, in percent: the mode's own
// option, else (modes with columns) "StartupLastWindowSize" and then the profile value, else
// (grid modes) 80. Held to 1..99 so that neither pane vanishes.
int SplitterPercent(const DatabaseOptions &options, int mode, int profilePercent);
// The percentage stored for a left and right pane width: left x 100 / (left + right), rounded
// down; nothing when both are empty.
std::optional<int> StoredSplitterPercent(int left, int right);

} // namespace vmk
