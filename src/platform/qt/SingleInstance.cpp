#include "platform/qt/SingleInstance.h"

#include <QDir>
#include <QStandardPaths>

namespace vmk {

SingleInstance::SingleInstance(const QString &lockPath)
    : m_lock(lockPath)
{
    // Only a lock whose process is gone counts as stale, however long the first copy has run.
    m_lock.setStaleLockTime(0);
}

bool SingleInstance::claim()
{
    return m_lock.isLocked() || m_lock.tryLock(0);
}

QString SingleInstance::DefaultLockPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return QDir(folder).filePath(QStringLiteral("vellumark-vmk.lock"));
}

} // namespace vmk
