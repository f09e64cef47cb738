#pragma once

// What the photo views need from the main window (through their browser): its command
// dispatcher, the photo context menu, the message box, and where to report the selection.
// Functions left empty are skipped.

#include "platform/CommandIds.h"

#include <functional>
#include <string>

#include <QImage>

class QMenu;
class QWidget;

namespace vmk {

struct ViewHost
{
    // Runs a command of the main window's table (through its enabling rules).
    std::function<bool(int command)> dispatch;
    // The photo context menu; the caller deletes it.
    std::function<QMenu *(QWidget *parent)> contextMenu;
    // A message box owned by the main window.
    std::function<void(const std::string &text)> tell;
    // Whether there is a current photo, and whether it has a sound clip (command rules).
    std::function<void(bool current, bool sound)> selectionState;
    // The main window is the source of the drag under way (its own drop target can tell).
    std::function<void(bool running)> dragSource;
    // The program's remembered preview width in percent ("CuratorStartupLastUsedWindowPV-PLSize").
    std::function<int()> profilePercent;
    // The picture the preview pane shows (dragged as standard image data); a null image when
    // the pane has none, and the browser then loads the current photo itself.
    std::function<QImage()> previewPicture;
};

} // namespace vmk
