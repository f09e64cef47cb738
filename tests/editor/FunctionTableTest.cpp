/*
 * Checks BuildFunctionTable, which builds the editor's menu rows for host mode (true) or
 * standalone mode, given a list of recent-file labels. RowsOf picks out the rows under a parent
 * id, and IsGroup tells which ids head a group. The two modes share the editing rows but differ in
 * their file rows, Options, Resize and recent files. The last test checks the geometry of a
 * scrolling menu window and the placement of a submenu.
 */
#include "editor/FunctionTable.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vmk::editor {
namespace {

std::vector<std::string> Texts(const std::vector<FunctionMenuEntry> &rows)
{
    std::vector<std::string> texts;
    for (const FunctionMenuEntry &row : rows)
        texts.push_back(row.text);
    return texts;
}

bool Has(const std::vector<FunctionMenuEntry> &table, int id)
{
    return std::any_of(table.begin(), table.end(),
                       [id](const FunctionMenuEntry &row) { return row.id == id; });
}

TEST(FunctionTable, EachModeHasItsOwnFileRowsAndTheSameEditingRows)
{
    const auto host = BuildFunctionTable(true, {"1. a.jpg"});
    // The empty label in the second slot is skipped, but the third label keeps its own slot's id,
    // kFirstRecent + 2.
    const auto standalone = BuildFunctionTable(false, {"1. /p/a.jpg", "", "3. c.png"});
    EXPECT_EQ(Texts(RowsOf(host, menu::kFile)),
              (std::vector<std::string>{"Print...", "Save and Exit", "Cancel and Exit"}));
    EXPECT_EQ(Texts(RowsOf(standalone, menu::kFile)),
              (std::vector<std::string>{"Open", "Save", "Save As...", "Print...",
                                        "Recently used files", "1. /p/a.jpg", "3. c.png", "Exit"}));
    // The recent rows keep their slot's id.
    EXPECT_TRUE(Has(standalone, menu::kFirstRecent + 2));
    EXPECT_FALSE(Has(standalone, menu::kFirstRecent + 1));
    // Parent 0 gives the top-level rows, and standalone mode adds Options to them.
    EXPECT_EQ(Texts(RowsOf(host, 0)),
              (std::vector<std::string>{"Main Menu", "File", "Help", "Editing Menu",
                                        "Whole Photo Operations", "Create/Modify Edit Mask",
                                        "Touch-up/Masked Operations", "Special Effects"}));
    EXPECT_EQ(Texts(RowsOf(standalone, 0)),
              (std::vector<std::string>{"Main Menu", "File", "Options", "Help", "Editing Menu",
                                        "Whole Photo Operations", "Create/Modify Edit Mask",
                                        "Touch-up/Masked Operations", "Special Effects"}));
    struct Case
    {
        int id;
        bool host;
        bool standalone;
    };
    // Each id is checked for presence in each mode; Print, Contents and About appear in both
    // modes.
    for (const Case c : {Case{menu::kOpen, false, true}, Case{menu::kSave, false, true},
                         Case{menu::kSaveAs, false, true}, Case{menu::kExit, false, true},
                         Case{menu::kOptions, false, true}, Case{menu::kJpegQuality, false, true},
                         Case{28 /* Resize */, false, true}, Case{menu::kSaveAndExit, true, false},
                         Case{menu::kCancelAndExit, true, false}, Case{menu::kPrint, true, true},
                         Case{menu::kContents, true, true}, Case{menu::kAbout, true, true}}) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(Has(host, c.id), c.host);
        EXPECT_EQ(Has(standalone, c.id), c.standalone);
    }
    // Standalone has the host's editing rows and Resize besides.
    EXPECT_EQ(RowsOf(standalone, menu::kTouchUp), RowsOf(host, menu::kTouchUp));
    EXPECT_EQ(Texts(RowsOf(standalone, menu::kRotate)),
              (std::vector<std::string>{"Rotate Left 90 degrees", "Rotate Right 90 degrees",
                                        "Rotate 180 degrees", "Rotate to specific angle",
                                        "Create Mirror Photo"}));
    const auto full = BuildFunctionTable(false, {"1. a", "2. b", "3. c", "4. d", "5. e"});
    // Five labels give only four recent rows, making this table 46 rows against the host table's
    // 36.
    EXPECT_EQ(full.size(), 46u); // four recent files at most
    EXPECT_EQ(host.size(), 36u);
    EXPECT_EQ(Texts(RowsOf(host, menu::kHelp)),
              (std::vector<std::string>{"Contents", "About Vellumark Retouch"}));
}

TEST(FunctionTable, GroupsFlagsAndTemplates)
{
    const auto table = BuildFunctionTable(true, {});
    for (const FunctionMenuEntry &row : table) {
        SCOPED_TRACE(row.text);
        // Only the Rotate and TouchUp rows have the flag set, and exactly six ids are groups.
        EXPECT_EQ(row.flag, row.id == menu::kRotate || row.id == menu::kTouchUp);
        EXPECT_EQ(IsGroup(table, row.id),
                  row.id == menu::kFile || row.id == menu::kHelp || row.id == menu::kWholePhoto
                      || row.id == menu::kRotate || row.id == menu::kTouchUp
                      || row.id == menu::kSpecialEffects);
    }
    const auto rows = RowsOf(table, menu::kTouchUp);
    // The fifth touch-up row carries the red-eye function's template id and icon.
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[4].text, "Fix red eye");
    EXPECT_EQ(rows[4].templateId, 148);
    EXPECT_EQ(rows[4].icon, 2);
}

TEST(FunctionTable, AMenuWindowShowsWhatFitsWithScrollZones)
{
    struct Case
    {
        int available, first, rows;
        MenuWindowLayout layout;
    };
    // Each row is 40 high and each scroll zone adds 20: six rows with a zone below give 260, six
    // rows with both zones give 280, and three rows with one zone give 140.
    const Case cases[] = {
        // (500 - 10) / 40 - 2 = 10 rows after the first: all 9 fit.
        {500, 0, 9, {0, 8, false, false, 360}},
        // 5 rows after the first of 20: a zone below.
        {290, 0, 20, {0, 5, false, true, 260}},
        // Scrolled by three: zones above and below.
        {290, 3, 20, {3, 8, true, true, 280}},
        // Scrolled to the end: a zone above only.
        {290, 17, 20, {17, 19, true, false, 140}},
        // Too small for more than the first row.
        {50, 0, 4, {0, 0, false, true, 60}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.available << " " << c.first << " " << c.rows);
        const MenuWindowLayout layout = LayoutMenuWindow(c.available, c.first, c.rows);
        EXPECT_EQ(layout.first, c.layout.first);
        EXPECT_EQ(layout.last, c.layout.last);
        EXPECT_EQ(layout.topZone, c.layout.topZone);
        EXPECT_EQ(layout.bottomZone, c.layout.bottomZone);
        EXPECT_EQ(layout.height, c.layout.height);
    }
    // A submenu centred on its item, moved up to stay inside, never above the top.
    EXPECT_EQ(SubmenuTop(300, 200, 600), 200);
    EXPECT_EQ(SubmenuTop(550, 200, 600), 400);
    EXPECT_EQ(SubmenuTop(50, 200, 600), 0);
    EXPECT_EQ(SubmenuTop(300, 800, 600), 0);
}

} // namespace
} // namespace vmk::editor
