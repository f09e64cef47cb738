/*
 * Creates one designer window owned by the frame and makes the print layout command open it.
 */
#include "print/qt/LayoutDesigner.h"

#include "platform/CommandIds.h"
#include "print/qt/LayoutDesignerWindow.h"
#include "shell/qt/MainFrame.h"

namespace vmk {

void InstallLayoutDesigner(MainFrame &frame, UserPrompt &prompt)
{
    auto *designer = new LayoutDesignerWindow(frame, prompt);
    frame.setHandler(cmd::kPrintLayout, [designer] { designer->open(); });
}

} // namespace vmk
