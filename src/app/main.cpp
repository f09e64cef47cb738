// Albumeer: the photo catalogue program.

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
    frame.show();
    return QApplication::exec();
}
