/*
 * Works out the editor window's first-run size, reads and writes its saved placement through
 * SettingsStore, and keeps a placement that was read on the work area. ReadWindowPlacement falls
 * back to the default rectangle's value for each key and then clamps the result.
 * WriteWindowPlacement stores the rectangle as given, without clamping. Whether to write at all is
 * up to KeepsPlacement, which looks at how the run ended.
 */
#include "editor/WindowLayout.h"

#include "editor/EditorFiles.h"
#include "platform/SettingsStore.h"

#include <algorithm>

namespace vmk::editor {

namespace {

constexpr std::string_view kLeftKey = "Window Left";
constexpr std::string_view kTopKey = "Window Top";
constexpr std::string_view kWidthKey = "Window Width";
constexpr std::string_view kHeightKey = "Window Height";
constexpr std::string_view kMaximisedKey = "Window Maximized";
constexpr int kDefaultCorner = 10;

} // namespace

bool HistogramShown(int clientWidth, const DialogUnits &units)
{
    // With the default units this is 120 + 517 = 637 pixels.
    return clientWidth >= units.x(kGroupWidthUnits) + units.x(kMinClientWidthUnits);
}

ScreenRect DefaultWindowRect(const ScreenRect &workArea)
{
    // Example: a 1024 x 768 work area gives a height of 691 and a width of 870. The width is then
    // cut to 800, so the result is 800 x 691.
    int height = workArea.height;
    if (height > 550)
        height = height * 9 / 10;
    int width = workArea.width;
    if (width > 700)
        width = width * 17 / 20;
    // The corner 10, 10 does not depend on the work area's origin; ClampToWorkArea moves it later
    // when needed.
    return {kDefaultCorner, kDefaultCorner, std::min(width, 800), std::min(height, 700)};
}

ScreenRect ClampToWorkArea(const ScreenRect &rect, const ScreenRect &workArea)
{
    ScreenRect kept = rect;
    // The size is cut first so that the window fits before it is moved. Each side is at least 1.
    kept.width = std::clamp(rect.width, 1, std::max(1, workArea.width));
    kept.height = std::clamp(rect.height, 1, std::max(1, workArea.height));
    // Example: left 900 and width 800 on a work area from 0 to 1024 moves the window to left 224.
    kept.left = std::clamp(rect.left, workArea.left, workArea.left + workArea.width - kept.width);
    kept.top = std::clamp(rect.top, workArea.top, workArea.top + workArea.height - kept.height);
    return kept;
}

WindowPlacement ReadWindowPlacement(const SettingsStore &settings, const ScreenRect &workArea)
{
    const ScreenRect defaults = DefaultWindowRect(workArea);
    const ScreenRect stored{settings.getInt(kEditorSection, kLeftKey, defaults.left),
                            settings.getInt(kEditorSection, kTopKey, defaults.top),
                            settings.getInt(kEditorSection, kWidthKey, defaults.width),
                            settings.getInt(kEditorSection, kHeightKey, defaults.height)};
    return {ClampToWorkArea(stored, workArea),
            settings.getInt(kEditorSection, kMaximisedKey, 0) == 1};
}

bool WriteWindowPlacement(SettingsStore &settings, const WindowPlacement &placement)
{
    const ScreenRect &r = placement.rect;
    // The && chain stops at the first failed write, so the later keys are left as they were and
    // false is returned.
    return settings.setInt(kEditorSection, kLeftKey, r.left)
        && settings.setInt(kEditorSection, kTopKey, r.top)
        && settings.setInt(kEditorSection, kWidthKey, r.width)
        && settings.setInt(kEditorSection, kHeightKey, r.height)
        && settings.setInt(kEditorSection, kMaximisedKey, placement.maximised ? 1 : 0);
}

bool KeepsPlacement(RunExit exit)
{
    // Every other way of ending leaves the stored placement untouched.
    return exit == RunExit::Exit || exit == RunExit::CloseBox;
}

} // namespace vmk::editor
