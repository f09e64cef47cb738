#pragma once

// Decides which running copy of the program is the first one: only that copy owns the
// clean-shutdown flag. The claim is a lock file held for the life of the process; a copy that
// crashed leaves a lock that the next start recognises as stale and takes over.

#include <QFile>
#include <QLockFile>
#include <QString>

namespace vmk {

class SingleInstance
{
public:
    // lockPath defaults to a per-user file in the runtime (or else temporary) folder.
    explicit SingleInstance(const QString &lockPath = DefaultLockPath());

    // True when no other running copy holds the claim; this copy then holds it until destroyed.
    bool claim();
    bool isFirst() const { return m_lock.isLocked(); }

    static QString DefaultLockPath();

private:
    QLockFile m_lock;
};

} // namespace vmk
