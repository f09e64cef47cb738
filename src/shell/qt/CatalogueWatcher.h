#pragma once

// Watches the open catalogue's file while this program only reads it. Another program that
// writes the file (an import, a delete, a compaction) changes blocks under the records read at
// the open; once its writes have paused, the catalogue is read again. Never while a dialog or a
// long operation may hold records: the reload waits until the program is idle.

#include <functional>

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

namespace vmk {

class CatalogueWatcher : public QObject
{
    Q_OBJECT

public:
    // busy says whether records may be in use now (a modal dialog, a long operation); reload
    // reads the catalogue again.
    CatalogueWatcher(std::function<bool()> busy, std::function<void()> reload,
                     QObject *parent = nullptr);

    // Watches path; an empty path stops watching.
    void watch(const QString &path);
    // How long the file must be left alone before it is read again (ms).
    void setSettleTime(int milliseconds) { m_settle.setInterval(milliseconds); }

private:
    void changed(const QString &path);
    void settled();

    std::function<bool()> m_busy;
    std::function<void()> m_reload;
    QFileSystemWatcher m_watcher;
    QTimer m_settle;
    QString m_path;
};

} // namespace vmk
