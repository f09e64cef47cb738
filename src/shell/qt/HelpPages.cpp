/*
 * Writes the built-in help pages out as files and builds addresses into them. HelpSectionPage
 * derives a section address from the first page's path, ShowHelpSection chains the two and reports
 * any failure, and LicenceText reads the licence from the resources.
 */
#include "shell/qt/HelpPages.h"

#include "platform/UserPrompt.h"

#include <QFile>

namespace vmk {

QString WriteHelpPages(QString *error)
{
    const QString folder = WriteHelpFiles(ResourceHelpFiles(QStringLiteral(":/vellumark/help")),
                                          QStringLiteral("help"), error);
    // An empty folder stays empty, so callers can test the result for failure.
    return folder.isEmpty() ? folder : folder + QStringLiteral("/index.html");
}

QString HelpSectionPage(const QString &firstPage, int context)
{
    // Everything before the last slash is the folder: /cache/help/index.html with context 5 gives
    // /cache/help/database.html#context-5.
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
    OpenHelpPage(prompt, HelpSectionPage(first, context));
}

QString LicenceText()
{
    QFile file(QStringLiteral(":/vellumark/License.txt"));
    // A resource that cannot be opened gives an empty text, not an error.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace vmk
