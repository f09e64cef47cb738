/*
 * Gathers help pages from a resource folder, writes them as files under the user's cache folder,
 * and opens one of them in the desktop's browser. WriteHelpFiles stops at the first file it cannot
 * write. OpenHelpPage reports a failed open through UserPrompt, naming the missing xdg-open when
 * that is the cause.
 */
#include "platform/qt/HelpViewer.h"

#include "platform/UserPrompt.h"

#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>
#include <QUrl>

namespace vmk {

std::vector<HelpFile> ResourceHelpFiles(const QString &resourceFolder)
{
    std::vector<HelpFile> files;
    QDirIterator pages(resourceFolder, QDir::Files);
    while (pages.hasNext()) {
        QFile source(pages.next());
        files.push_back(
            {pages.fileName(), source.open(QIODevice::ReadOnly) ? source.readAll() : QByteArray()});
    }
    return files;
}

QString WriteHelpFiles(const std::vector<HelpFile> &files, const QString &name, QString *error)
{
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + u'/' + name;
    if (!QDir().mkpath(folder)) {
        if (error != nullptr)
            *error = QStringLiteral("cannot create ") + folder;
        return {};
    }
    for (const HelpFile &file : files) {
        const QString target = folder + u'/' + file.name;
        QFile out(target);
        // Truncate overwrites a page left by an earlier run; files written before a failure stay
        // on disk.
        const bool written = !file.bytes.isEmpty()
            && out.open(QIODevice::WriteOnly | QIODevice::Truncate)
            && out.write(file.bytes) == file.bytes.size() && out.flush();
        if (!written) {
            if (error != nullptr)
                *error = QStringLiteral("cannot write ") + target;
            return {};
        }
    }
    return folder;
}

QString MissingPageOpener()
{
    if (!QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        return {};
    return QStringLiteral("xdg-open was not found (install the xdg-utils package)");
}

void OpenHelpPage(UserPrompt &prompt, const QString &page)
{
    const qsizetype hash = page.indexOf(u'#');
    // The fragment is split off and set on its own so that fromLocalFile does not take "#section"
    // as part of the file name.
    QUrl url = QUrl::fromLocalFile(hash < 0 ? page : page.left(hash));
    if (hash >= 0)
        url.setFragment(page.mid(hash + 1));
    if (!QDesktopServices::openUrl(url)) {
        const QString missing = MissingPageOpener();
        prompt.tell("Unable to show the help pages:\n"
                        + (missing.isEmpty() ? page : missing).toStdString(),
                    PromptIcon::Warning);
    }
}

} // namespace vmk
