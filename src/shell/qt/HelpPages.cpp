#include "shell/qt/HelpPages.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>

namespace vmk {

QString WriteHelpPages(QString *error)
{
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/help");
    if (!QDir().mkpath(folder)) {
        if (error != nullptr)
            *error = QStringLiteral("cannot create ") + folder;
        return {};
    }
    QDirIterator pages(QStringLiteral(":/vellumark/help"));
    while (pages.hasNext()) {
        const QString page = pages.next();
        const QString target = folder + u'/' + pages.fileName();
        QFile source(page);
        QFile out(target);
        const bool written = source.open(QIODevice::ReadOnly)
            && out.open(QIODevice::WriteOnly | QIODevice::Truncate)
            && out.write(source.readAll()) == source.size() && out.flush();
        if (!written) {
            if (error != nullptr)
                *error = QStringLiteral("cannot write ") + target;
            return {};
        }
    }
    return folder + QStringLiteral("/index.html");
}

QString MissingPageOpener()
{
    if (!QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        return {};
    return QStringLiteral("xdg-open was not found (install the xdg-utils package)");
}

QString LicenceText()
{
    QFile file(QStringLiteral(":/vellumark/License.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace vmk
