#pragma once

// The editor's function table: every row of the menu on the left, in order, for one mode (host
// or standalone), and the arithmetic of the menu windows that show one level of it.

#include <string>
#include <vector>

namespace vmk::editor {

// The ids of the rows that are not editing functions (those are FunctionId's).
namespace menu {
inline constexpr int kHeading = 0; // a row that does nothing
inline constexpr int kPrint = 29;
inline constexpr int kFile = 33;
inline constexpr int kOptions = 34;
inline constexpr int kHelp = 36;
inline constexpr int kAbout = 37;
inline constexpr int kContents = 38;
inline constexpr int kOpen = 40;
inline constexpr int kSave = 41;
inline constexpr int kSaveAs = 42;
inline constexpr int kFirstRecent = 43; // 43..46
inline constexpr int kExit = 47;
inline constexpr int kCancelAndExit = 48;
inline constexpr int kJpegQuality = 50;
inline constexpr int kSaveAndExit = 51;
inline constexpr int kWholePhoto = 60;
inline constexpr int kRotate = 14;
inline constexpr int kTouchUp = 15;
inline constexpr int kSpecialEffects = 70;
} // namespace menu

struct FunctionMenuEntry
{
    int parent = 0; // the group's id; 0 the top level
    int id = 0; // 0: a heading
    int icon = -1; // in the icon strip; -1 none
    std::string text;
    bool flag = false; // "Rotate" and "Touch-up/Masked Operations"
    int templateId = 0; // the panel's dialog template; the help topic is 0x20000 + it

    bool operator==(const FunctionMenuEntry &) const = default;
};

// The rows for a mode. recent holds the recent files' menu texts ("1. path"), most recent first;
// at most four are shown and empty ones are left out.
std::vector<FunctionMenuEntry> BuildFunctionTable(bool hostMode,
                                                  const std::vector<std::string> &recent);

// The rows whose parent is the given group, in order.
std::vector<FunctionMenuEntry> RowsOf(const std::vector<FunctionMenuEntry> &table, int parent);
bool IsGroup(const std::vector<FunctionMenuEntry> &table, int id);
// Whether a row's id is an editing function (a FunctionId), not a file, help, group or heading row.
bool IsEditingFunction(const std::vector<FunctionMenuEntry> &table, int id);

// One menu window: the rows first..last of its level shown, 40 pixels each, under a 20-pixel
// scroll zone when first is above 0 and over another when rows follow; 230 pixels wide.
inline constexpr int kMenuWidth = 230;
inline constexpr int kMenuItemHeight = 40;
inline constexpr int kMenuScrollZone = 20;
inline constexpr int kMenuInset = 5;

struct MenuWindowLayout
{
    int first = 0;
    int last = -1;
    bool topZone = false;
    bool bottomZone = false;
    int height = 0;
};

// For rows of a level in an area of the given height, starting from row first.
MenuWindowLayout LayoutMenuWindow(int available, int first, int rows);
// The top of a submenu of the given height centred on its group item's centre, moved up to stay
// within the available height and never above 0.
int SubmenuTop(int itemCentre, int height, int available);

} // namespace vmk::editor
