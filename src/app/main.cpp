// Albumeer: the photo catalogue program.

#include "platform/TerminationSignals.h"
#include "shell/MainFrame.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Vellumark"));
    QApplication::setApplicationName(QStringLiteral("VMK"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vellumark"));
    QApplication::setDesktopFileName(QStringLiteral("vellumark-albumeer"));

    vmk::MainFrame frame;
    // A request to end from the system leaves through the window's own close path.
    vmk::TerminationSignals termination;
    QObject::connect(&termination, &vmk::TerminationSignals::terminationRequested, &frame,
                     &QWidget::close);
    frame.show();
    return QApplication::exec();
}
