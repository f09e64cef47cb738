#pragma once

// The editor window's size rules in dialog units, and where it opens: the placement kept in the
// settings ("Window Left", "Window Top", "Window Width", "Window Height", "Window Maximized"),
// written only when the user leaves by "Exit" or the close box, and brought back onto the work
// area when read.

#include "editor/EndOfRun.h"

namespace vmk {
class SettingsStore;
}

namespace vmk::editor {

struct ScreenRect
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const ScreenRect &) const = default;
};

struct WindowPlacement
{
    ScreenRect rect;
    bool maximised = false;
    bool operator==(const WindowPlacement &) const = default;
};

// The pixels of 100 horizontal and 100 vertical dialog units in the window's font.
struct DialogUnits
{
    int horizontal = 150;
    int vertical = 175;
    int x(int units) const { return units * horizontal / 100; }
    int y(int units) const { return units * vertical / 100; }
};

// The client area is never smaller than 345 x 260 dialog units.
inline constexpr int kMinClientWidthUnits = 345;
inline constexpr int kMinClientHeightUnits = 260;
// The left column (function menu or panel) is 165 units wide; the groups under the view 80 by 55.
inline constexpr int kLeftColumnUnits = 165;
inline constexpr int kGroupWidthUnits = 80;
inline constexpr int kGroupHeightUnits = 55;

// The histogram's group shows only when the client is at least 80 + 345 units wide.
bool HistogramShown(int clientWidth, const DialogUnits &units);

// The size of a first run from the work area: its height, 9/10 of it above 550 pixels, at most
// 700; its width, 17/20 of it above 700 pixels, at most 800.
ScreenRect DefaultWindowRect(const ScreenRect &workArea);

// The stored placement, with the defaults for missing keys (10, 10 and the size above), moved
// and cut so that the whole window lies on the work area.
WindowPlacement ReadWindowPlacement(const SettingsStore &settings, const ScreenRect &workArea);
bool WriteWindowPlacement(SettingsStore &settings, const WindowPlacement &placement);
ScreenRect ClampToWorkArea(const ScreenRect &rect, const ScreenRect &workArea);

// Only "Exit" and the close box keep where the window was.
bool KeepsPlacement(RunExit exit);

} // namespace vmk::editor
