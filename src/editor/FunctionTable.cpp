/*
 * Builds the menu table for one mode from a single constant row list and splices the recent files
 * in after their heading. It also answers questions about that table and works out the geometry of
 * the menu windows that show one level of it. Rows point to their group by parent id, so RowsOf,
 * IsGroup and IsEditingFunction scan a built table passed in by the caller, not kRows. The layout
 * functions are plain arithmetic on pixel heights.
 */
#include "editor/FunctionTable.h"

#include "editor/EditOperation.h"

#include <algorithm>
#include <iterator>

namespace vmk::editor {

namespace {

// kBoth rows appear in either mode; each of the other two appears only in the mode it names.
enum Modes { kBoth, kStandalone, kHost };

struct Row
{
    int parent;
    int id;
    int icon;
    const char *text;
    // 0 means the row has no panel of its own, so the help list skips it.
    int templateId;
    Modes modes;
};

// Lets kRows mix FunctionId values with the plain int ids of the menu namespace in one id column.
constexpr int F(FunctionId id)
{
    return static_cast<int>(id);
}

// The table as it stands; the recent files are put in after "Recently used files".
constexpr Row kRows[] = {
    {0, menu::kHeading, -1, "Main Menu", 0, kBoth},
    {0, menu::kFile, -1, "File", 0, kBoth},
    {menu::kFile, menu::kOpen, 14, "Open", 156, kStandalone},
    {menu::kFile, menu::kSave, 15, "Save", 0, kStandalone},
    {menu::kFile, menu::kSaveAs, 16, "Save As...", 0, kStandalone},
    {menu::kFile, menu::kPrint, -1, "Print...", 220, kBoth},
    {menu::kFile, menu::kSaveAndExit, -1, "Save and Exit", 0, kHost},
    {menu::kFile, menu::kCancelAndExit, -1, "Cancel and Exit", 0, kHost},
    {menu::kFile, menu::kHeading, -1, "Recently used files", 0, kStandalone},
    {menu::kFile, menu::kExit, -1, "Exit", 0, kStandalone},
    {0, menu::kOptions, -1, "Options", 0, kStandalone},
    {menu::kOptions, menu::kJpegQuality, -1, "JPEG Quality", 150, kStandalone},
    {0, menu::kHelp, -1, "Help", 0, kBoth},
    {menu::kHelp, menu::kContents, -1, "Contents", 0, kBoth},
    // Without a system menu to hold it, "About" is a row of the Help group.
    {menu::kHelp, menu::kAbout, -1, "About Vellumark Retouch", 100, kBoth},
    {0, menu::kHeading, -1, "Editing Menu", 0, kBoth},
    {0, menu::kWholePhoto, -1, "Whole Photo Operations", 0, kBoth},
    {menu::kWholePhoto, F(FunctionId::Crop), 0, "Crop Photo", 141, kBoth},
    {menu::kWholePhoto, menu::kRotate, 3, "Rotate", 0, kBoth},
    {menu::kRotate, F(FunctionId::RotateLeft), -1, "Rotate Left 90 degrees", 0, kBoth},
    {menu::kRotate, F(FunctionId::RotateRight), -1, "Rotate Right 90 degrees", 0, kBoth},
    {menu::kRotate, F(FunctionId::Rotate180), -1, "Rotate 180 degrees", 0, kBoth},
    {menu::kRotate, F(FunctionId::RotateAngle), -1, "Rotate to specific angle", 158, kBoth},
    {menu::kRotate, F(FunctionId::Mirror), -1, "Create Mirror Photo", 0, kBoth},
    {menu::kWholePhoto, F(FunctionId::Resize), -1, "Resize", 165, kStandalone},
    {menu::kWholePhoto, F(FunctionId::AutoAdjust), -1, "Auto Adjust Photo", 163, kBoth},
    {menu::kWholePhoto, F(FunctionId::BrightnessContrast), 8, "Brightness/Contrast", 139, kBoth},
    {menu::kWholePhoto, F(FunctionId::ColorBalance), 13, "Color Balance", 140, kBoth},
    {menu::kWholePhoto, F(FunctionId::HueSaturationLightness), 21, "Hue, Saturation, Lightness",
     167, kBoth},
    {menu::kWholePhoto, F(FunctionId::SharpenBlur), 6, "Sharpen/Blur", 146, kBoth},
    {0, F(FunctionId::MaskPanel), -1, "Create/Modify Edit Mask", 166, kBoth},
    {0, menu::kTouchUp, -1, "Touch-up/Masked Operations", 0, kBoth},
    {menu::kTouchUp, F(FunctionId::AreaBrightness), 8, "Brighten area", 142, kBoth},
    {menu::kTouchUp, F(FunctionId::AreaBalance), 13, "Adjust color in area", 149, kBoth},
    {menu::kTouchUp, F(FunctionId::AreaHsl), 21, "Hue, Saturation, Light in area", 168, kBoth},
    {menu::kTouchUp, F(FunctionId::AreaSharpenBlur), 6, "Sharpen/blur area", 144, kBoth},
    {menu::kTouchUp, F(FunctionId::RedEye), 2, "Fix red eye", 148, kBoth},
    {menu::kTouchUp, F(FunctionId::Clone), 17, "Clone", 147, kBoth},
    {menu::kTouchUp, F(FunctionId::Paint), 1, "Paint", 164, kBoth},
    {0, menu::kSpecialEffects, -1, "Special Effects", 0, kBoth},
    {menu::kSpecialEffects, F(FunctionId::Defocus), -1, "Defocus background", 143, kBoth},
    {menu::kSpecialEffects, F(FunctionId::Fade), -1, "Fade out background", 153, kBoth},
    {menu::kSpecialEffects, F(FunctionId::Grey), -1, "Convert to gray scale", 0, kBoth},
    {menu::kSpecialEffects, F(FunctionId::Text), -1, "Add Text to Photo", 159, kBoth},
};

// Caps the spliced recent files at four, so their ids stay within kFirstRecent..kFirstRecent + 3.
constexpr std::size_t kMaxRecent = 4;

} // namespace

std::vector<FunctionMenuEntry> BuildFunctionTable(bool hostMode,
                                                  const std::vector<std::string> &recent)
{
    std::vector<FunctionMenuEntry> table;
    for (const Row &row : kRows) {
        // Skips the rows of the other mode: in host mode the standalone-only rows, and in
        // standalone mode the host-only ones.
        if (row.modes == (hostMode ? kStandalone : kHost))
            continue;
        table.push_back({row.parent, row.id, row.icon, row.text,
                         row.id == menu::kRotate || row.id == menu::kTouchUp, row.templateId});
        // The recent files follow the File group's heading row, which is standalone-only, so host
        // mode never gets any.
        if (row.parent == menu::kFile && row.id == menu::kHeading) {
            for (std::size_t i = 0; i < recent.size() && i < kMaxRecent; ++i)
                if (!recent[i].empty())
                    table.push_back({menu::kFile, menu::kFirstRecent + static_cast<int>(i), -1,
                                     recent[i], false, 0});
        }
    }
    return table;
}

std::vector<FunctionMenuEntry> RowsOf(const std::vector<FunctionMenuEntry> &table, int parent)
{
    std::vector<FunctionMenuEntry> rows;
    std::copy_if(table.begin(), table.end(), std::back_inserter(rows),
                 [parent](const FunctionMenuEntry &row) { return row.parent == parent; });
    return rows;
}

bool IsGroup(const std::vector<FunctionMenuEntry> &table, int id)
{
    // Headings have id 0, which is also the top level's parent, so 0 is never treated as a group
    // even though the top-level rows have parent 0.
    return id != menu::kHeading
        && std::any_of(table.begin(), table.end(),
                       [id](const FunctionMenuEntry &row) { return row.parent == id; });
}

bool IsEditingFunction(const std::vector<FunctionMenuEntry> &table, int id)
{
    // The range 40..51 takes in Save, Save As, the recent files 43..46, Exit, Cancel and Exit,
    // JPEG Quality and Save and Exit.
    const bool fileOrHelp = id == menu::kPrint || id == menu::kContents || id == menu::kAbout
        || (id >= menu::kOpen && id <= menu::kSaveAndExit);
    // A row counts as a group only when this table holds a row naming it as parent.
    return id != menu::kHeading && !fileOrHelp && !IsGroup(table, id);
}

MenuWindowLayout LayoutMenuWindow(int available, int first, int rows)
{
    MenuWindowLayout layout;
    if (rows <= 0)
        return layout;
    // first is pulled into 0..rows - 1, so a start past the end still shows the last row.
    layout.first = std::clamp(first, 0, rows - 1);
    // At most (A - 10) / 40 - 2 rows after the first one, and at least the first.
    const int after = std::max(0, (available - 10) / kMenuItemHeight - 2);
    layout.last = std::min(layout.first + after, rows - 1);
    layout.topZone = layout.first > 0;
    layout.bottomZone = layout.last < rows - 1;
    // Continuing the example with 15 rows from first 0: rows 0..9 show, there is only a bottom
    // zone, and the height is 10 * 40 + 20 = 420.
    layout.height = (layout.last - layout.first + 1) * kMenuItemHeight
        + (layout.topZone ? kMenuScrollZone : 0) + (layout.bottomZone ? kMenuScrollZone : 0);
    return layout;
}

int SubmenuTop(int itemCentre, int height, int available)
{
    // The min keeps the bottom within the available height, and the max is applied last, so a
    // submenu taller than that starts at 0. For example, centre 300, height 200, available 350
    // gives min(200, 150) = 150.
    return std::max(0, std::min(itemCentre - height / 2, available - height));
}

} // namespace vmk::editor
