#include "shell/qt/CatalogueWatcher.h"

#include <QFileInfo>

namespace vmk {

namespace {

constexpr int kSettleMilliseconds = 700;

} // namespace

CatalogueWatcher::CatalogueWatcher(std::function<bool()> busy, std::function<void()> reload,
                                   QObject *parent)
    : QObject(parent)
    , m_busy(std::move(busy))
    , m_reload(std::move(reload))
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMilliseconds);
    connect(&m_settle, &QTimer::timeout, this, &CatalogueWatcher::settled);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &CatalogueWatcher::changed);
}

void CatalogueWatcher::watch(const QString &path)
{
    m_settle.stop();
    if (!m_watcher.files().isEmpty())
        m_watcher.removePaths(m_watcher.files());
    m_path = path;
    if (!path.isEmpty())
        m_watcher.addPath(path);
}

void CatalogueWatcher::changed(const QString &path)
{
    if (path != m_path)
        return;
    // Each write starts the wait again, so a long import is read once it pauses.
    m_settle.start();
    // Some writers replace the file; the watch is then on the old one.
    if (!m_watcher.files().contains(path) && QFileInfo::exists(path))
        m_watcher.addPath(path);
}

void CatalogueWatcher::settled()
{
    // A file removed meanwhile is still read through the open handle; nothing to read again.
    if (m_path.isEmpty() || !QFileInfo::exists(m_path))
        return;
    if (m_busy()) {
        m_settle.start();
        return;
    }
    m_reload();
}

} // namespace vmk
