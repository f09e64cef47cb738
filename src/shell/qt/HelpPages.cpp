#include "shell/qt/HelpPages.h"

#include "platform/UserPrompt.h"

#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>
#include <QUrl>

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

QString HelpSectionPage(const QString &firstPage, int context)
{
    const QString folder = firstPage.left(firstPage.lastIndexOf(u'/'));
    return folder + QStringLiteral("/database.html#context-%1").arg(context);
}

void ShowHelpSection(UserPrompt &prompt, int context)
{
    QString error;
    const QString first = WriteHelpPages(&error);
    if (first.isEmpty()) {
        prompt.tell("Unable to show the help pages:\n" + error.toStdString(), PromptIcon::Warning);
        return;
    }
    const QString page = HelpSectionPage(first, context);
    QUrl url = QUrl::fromLocalFile(page.left(page.indexOf(u'#')));
    url.setFragment(page.mid(page.indexOf(u'#') + 1));
    if (!QDesktopServices::openUrl(url)) {
        const QString missing = MissingPageOpener();
        prompt.tell("Unable to show the help pages:\n"
                        + (missing.isEmpty() ? page : missing).toStdString(),
                    PromptIcon::Warning);
    }
}

QString LicenceText()
{
    QFile file(QStringLiteral(":/vellumark/License.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace vmk
