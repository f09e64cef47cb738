/*
 * Holds the thumbnail grid's arithmetic without touching any window. ComputeGridLayout turns a
 * width, a height and an item count into columns, cell size and scroll extents. GridKeyTarget uses
 * such a layout to find where a key moves the focus, and ClickSelection describes a click's change
 * to the selection for the caller to apply.
 */
#include "views/GridLayout.h"

#include <algorithm>
#include <array>

namespace vmk {

GridLayout ComputeGridLayout(bool largeThumbnails, int usableWidth, int clientHeight, int items)
{
    static constexpr std::array<int, 7> kSmall = {100, 216, 306, 396, 486, 576, 676};
    static constexpr std::array<int, 7> kLarge = {200, 360, 510, 660, 810, 960, 1110};
    const auto &thresholds = largeThumbnails ? kLarge : kSmall;
    GridLayout layout;
    layout.columns = 1;
    // Example: small thumbnails at usableWidth 400 reach 100, 216, 306 and 396, giving 5 columns;
    // the cell is then 398 / 5 = 79 wide and 59 high.
    for (int threshold : thresholds) {
        if (usableWidth >= threshold)
            ++layout.columns;
    }
    layout.columns = std::min(layout.columns, 8);
    layout.cellWidth = std::max((usableWidth - 2) / layout.columns, 32);
    layout.cellHeight = layout.cellWidth * 3 / 4;
    items = std::max(items, 0);
    // Rows round up: 11 items in 5 columns take 3 rows.
    layout.rows = (items + layout.columns - 1) / layout.columns;
    layout.extentWidth = layout.columns * layout.cellWidth;
    layout.extentHeight = layout.cellHeight * layout.rows;
    // The page is the whole cells that fit the client height: 200 pixels of 59-pixel cells give
    // 177. The cell is at least 24 high, so the division is never by zero.
    layout.pageHeight = layout.cellHeight * (std::max(clientHeight, 0) / layout.cellHeight);
    return layout;
}

int GridKeyTarget(GridKey key, int current, int items, const GridLayout &layout, int clientWidth,
                  int clientHeight)
{
    if (items <= 0)
        return -1;
    const int from = std::clamp(current, 0, items - 1);
    const int across = std::max(clientWidth / std::max(layout.cellWidth, 1), 1);
    const int page = std::max(clientHeight / std::max(layout.cellHeight, 1), 1) * layout.columns;
    long long target = from;
    switch (key) {
    case GridKey::Left:
        target = from - 1;
        break;
    case GridKey::Right:
        target = from + 1;
        break;
    case GridKey::Up:
        target = from - across;
        break;
    case GridKey::Down:
        target = from + across;
        break;
    case GridKey::PageUp:
        target = from - page;
        break;
    case GridKey::PageDown:
        target = static_cast<long long>(from) + page;
        break;
    case GridKey::Home:
        target = 0;
        break;
    case GridKey::End:
        target = items - 1;
        break;
    }
    if (current < 0 && key != GridKey::Home && key != GridKey::End)
        target = 0; // nothing focused yet: the first key lands on the first item
    // Example: with 10 items, current 7 and 4 cells across, Down gives 11, which is held to 9.
    return static_cast<int>(std::clamp<long long>(target, 0, items - 1));
}

GridClick ClickSelection(int clicked, int firstSelected, bool clickedSelected, bool shift,
                         bool ctrl)
{
    GridClick click;
    if (shift) {
        // With nothing selected, the anchor is the clicked item, so a Shift-click selects just
        // that item.
        const int anchor = firstSelected >= 0 ? firstSelected : clicked;
        click.clearFirst = true;
        click.from = std::min(anchor, clicked);
        click.to = std::max(anchor, clicked);
        return click;
    }
    click.from = clicked;
    click.to = clicked;
    if (ctrl) {
        click.toggle = true;
        click.focusClicked = !clickedSelected;
        return click;
    }
    click.clearFirst = true;
    return click;
}

} // namespace vmk
