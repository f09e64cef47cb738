/*
 * Checks the editor window's placement rules against an in-memory settings store. A first run
 * sizes the window from the work area. A stored placement is written, then read back and moved or
 * shrunk onto the work area. Only two of the run's exits keep the placement. The histogram appears
 * only when the window is wide enough in dialog units.
 */
#include "editor/WindowLayout.h"

#include "editor/EditorFiles.h"
#include "platform/SettingsStore.h"

#include <gtest/gtest.h>

namespace vmk::editor {
namespace {

TEST(WindowLayout, AFirstRunOpensAt10With9TenthsAnd17TwentiethsOfTheWorkAreaCapped)
{
    struct Case
    {
        ScreenRect workArea;
        ScreenRect window; // the default
        ScreenRect read; // without settings
    };
    // The width is 17/20 of the area capped at 800, and the height is 9/10 capped at 700. So 900 ×
    // 600 gives 765 × 540, and 738 high gives 664.2, kept as 664.
    const Case cases[] = {
        {{0, 0, 900, 600}, {10, 10, 765, 540}, {10, 10, 765, 540}},
        {{0, 0, 1024, 738}, {10, 10, 800, 664}, {10, 10, 800, 664}},
        {{0, 0, 1600, 1200}, {10, 10, 800, 700}, {10, 10, 800, 700}},
        // Small areas are not reduced: the whole of them, so the window moves onto it.
        {{0, 0, 640, 480}, {10, 10, 640, 480}, {0, 0, 640, 480}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.workArea.width << "x" << c.workArea.height);
        EXPECT_EQ(DefaultWindowRect(c.workArea), c.window);
        const MemorySettingsStore none;
        EXPECT_EQ(ReadWindowPlacement(none, c.workArea), (WindowPlacement{c.read, false}));
    }
}

TEST(WindowLayout, AStoredPlacementComesBackOnTheWorkArea)
{
    const ScreenRect workArea{0, 24, 1280, 776};
    struct Case
    {
        const char *name;
        ScreenRect stored;
        ScreenRect read;
    };
    // The work area spans y 24–800. Off the right and bottom, the window is pulled to 1280 − 800 =
    // 480 and 800 − 600 = 200. Oversized windows shrink to the area, and sizes below 1 become 1 ×
    // 1.
    const Case cases[] = {
        {"inside", {100, 50, 800, 600}, {100, 50, 800, 600}},
        {"off the right and bottom", {3000, 2000, 800, 600}, {480, 200, 800, 600}},
        {"off the left and top", {-900, -500, 800, 600}, {0, 24, 800, 600}},
        {"larger than the area", {-10, 0, 5000, 4000}, {0, 24, 1280, 776}},
        {"no size", {10, 30, 0, -5}, {10, 30, 1, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MemorySettingsStore settings;
        ASSERT_TRUE(WriteWindowPlacement(settings, {c.stored, true}));
        // The stored value is the raw one, before any clamping, under the key "Window Left".
        EXPECT_EQ(settings.getInt(kEditorSection, "Window Left", 0), c.stored.left);
        EXPECT_EQ(settings.getInt(kEditorSection, "Window Maximized", 0), 1);
        EXPECT_EQ(ReadWindowPlacement(settings, workArea), (WindowPlacement{c.read, true}));
    }
}

TEST(WindowLayout, OnlyExitAndTheCloseBoxKeepThePlacement)
{
    struct Case
    {
        RunExit exit;
        bool keeps;
    };
    for (const Case c : {Case{RunExit::Exit, true}, Case{RunExit::CloseBox, true},
                         Case{RunExit::SaveAndExit, false}, Case{RunExit::CancelAndExit, false},
                         Case{RunExit::Enter, false}, Case{RunExit::Escape, false}}) {
        SCOPED_TRACE(static_cast<int>(c.exit));
        EXPECT_EQ(KeepsPlacement(c.exit), c.keeps);
    }
}

TEST(WindowLayout, TheHistogramShowsFrom425DialogUnits)
{
    const DialogUnits units{150, 175}; // 1.5 pixels a unit across
    // At 1.5 pixels a unit, 425 units are 637.5 pixels. 636 hides the histogram and 637 already
    // shows it, so the edge falls between them.
    EXPECT_FALSE(HistogramShown(636, units));
    EXPECT_TRUE(HistogramShown(637, units));
}

} // namespace
} // namespace vmk::editor
