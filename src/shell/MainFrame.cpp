#include "shell/MainFrame.h"

#include <QStatusBar>

namespace vmk {

MainFrame::MainFrame(QWidget *parent)
    : QMainWindow(parent)
{
    // "VMK" until a catalogue is open; the title then names the catalogue.
    setWindowTitle(QStringLiteral("VMK"));
    setMinimumSize(640, 400);
    resize(1024, 700);
    statusBar()->showMessage(tr("Ready"));
}

} // namespace vmk
