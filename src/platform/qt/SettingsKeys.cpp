/*
 * Removes a registry-style settings path, given as backslash-separated parts, by opening the
 * matching native QSettings store. After checking the path's shape and each part's name, it acts
 * by the number of parts. Four parts remove one group from a program's store. Three clear a
 * program's whole store and delete its file. Two clear the organisation's own store, delete its
 * file and then remove the organisation's folder if it is empty.
 */
#include "platform/qt/SettingsKeys.h"

#include "platform/SafePath.h"

#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace vmk {
namespace {

std::vector<QString> Split(std::string_view keyPath)
{
    std::vector<QString> parts;
    std::size_t start = 0;
    while (true) {
        // For example, "Software\\Org\\App" gives "Software", "Org" and "App". When no separator
        // is left, end is npos and substr takes the rest of the string.
        const std::size_t end = keyPath.find('\\', start);
        parts.push_back(QString::fromUtf8(keyPath.substr(start, end - start)));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

// It always returns false, so callers can write "return ok || Fail(...)".
bool Fail(std::string *error, const std::string &text)
{
    if (error)
        *error = text;
    return false;
}

// Removes the settings file behind settings and, when it is a file, the file itself.
bool RemoveStore(QSettings &settings)
{
    // Clearing and syncing empties stores that have no file as well.
    settings.clear();
    settings.sync();
    if (settings.status() != QSettings::NoError)
        return false;
    const QFileInfo file(settings.fileName());
    // A file is deleted only when fileName gives an absolute path that exists; a missing file
    // counts as removed.
    if (file.isAbsolute() && file.exists() && !QFile::remove(file.filePath()))
        return false;
    return true;
}

} // namespace

bool RemoveUserSettingsKey(std::string_view keyPath, std::string *error)
{
    const std::vector<QString> parts = Split(keyPath);
    // One part, five or more parts, or a first part other than exactly "Software" are all refused.
    if (parts.size() < 2 || parts.size() > 4 || parts[0] != QLatin1String("Software"))
        return Fail(error, "not a settings key of a program: " + std::string(keyPath));
    for (const QString &part : parts) {
        // Each part becomes a file or folder name on some systems.
        if (!CheckDataName(part.toStdString()).empty())
            return Fail(error, "not a settings key of a program: " + std::string(keyPath));
    }
    const QString &organisation = parts[1];

    if (parts.size() == 4) {
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope, organisation, parts[2]);
        // Removing a group also removes everything below it; a group that does not exist leaves
        // the store unchanged and counts as removed.
        settings.remove(parts[3]);
        settings.sync();
        return settings.status() == QSettings::NoError
            || Fail(error, "cannot write the settings of " + parts[2].toStdString());
    }
    if (parts.size() == 3) {
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope, organisation, parts[2]);
        return RemoveStore(settings)
            || Fail(error, "cannot remove the settings of " + parts[2].toStdString());
    }
    // The organisation: its own settings, then its folder once no program's settings are left.
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, organisation);
    if (!RemoveStore(settings))
        return Fail(error, "cannot remove the settings of " + organisation.toStdString());
    // For a file such as <config>/Org.conf, the folder tried below is <config>/Org. A failed rmdir
    // is not reported.
    const QFileInfo orgFile(settings.fileName());
    if (orgFile.isAbsolute())
        QDir(orgFile.absolutePath()).rmdir(organisation); // stays while it holds anything
    return true;
}

} // namespace vmk
