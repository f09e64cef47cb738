#pragma once

// The arithmetic of the thumbnail grid: how many columns a width holds, the cell size, the
// scroll extent, where the navigation keys lead and what a click does to the selection.

namespace vmk {

struct GridLayout
{
    int columns = 1;
    int cellWidth = 32;
    int cellHeight = 24;
    int rows = 0;
    int extentWidth = 0;
    int extentHeight = 0;
    int pageHeight = 0;
};

// usableWidth: the window's width less a vertical scroll bar. Columns grow by one for every
// threshold the width reaches (at most 8); the cell is (width - 2) / columns wide, at least 32,
// and three quarters as high.
GridLayout ComputeGridLayout(bool largeThumbnails, int usableWidth, int clientHeight, int items);

enum class GridKey { Left, Right, Up, Down, PageUp, PageDown, Home, End };

// The item a key leads to from current (-1: none yet), held to 0..items-1; -1 when there are no
// items. Up and Down move by the number of whole cells across the client width, the page keys by
// the whole rows in the client height times the columns.
int GridKeyTarget(GridKey key, int current, int items, const GridLayout &layout, int clientWidth,
                  int clientHeight);

// The change a click makes to the selection: with Shift the items from the anchor (the first
// selected item, else the clicked one) to the clicked one replace the selection; with Ctrl the
// clicked item's selection is toggled; otherwise the clicked item alone is selected. The
// clicked item takes the focus except when Ctrl unselects it.
struct GridClick
{
    bool clearFirst = false;
    int from = 0; // first and last item of the range to select or toggle
    int to = 0;
    bool toggle = false;
    bool focusClicked = true;
};
GridClick ClickSelection(int clicked, int firstSelected, bool clickedSelected, bool shift,
                         bool ctrl);

} // namespace vmk
