/*
 * Places the e-mail log file in Qt's writable per-user application data folder.
 */
#include "mail/qt/MailLogPath.h"

#include "mail/MailLog.h"

#include <QStandardPaths>
#include <QString>

namespace vmk {

std::filesystem::path DefaultMailLogPath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    return std::filesystem::path(folder.toStdString()) / kMailLogFileName;
}

} // namespace vmk
