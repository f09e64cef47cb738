/*
 * Resolves share/vellumark from the executable's folder, and cleanPath folds the ".." away.
 */
#include "shell/DataFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace vmk {

QString DataFolder()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath()
                           + QStringLiteral("/../share/vellumark"));
}

} // namespace vmk
