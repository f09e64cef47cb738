/*
 * Registers the Publish command. Each run builds an HtmlGeneratorContext from the session, the
 * prompt, a desktop URL opener, the installed template folder, the photos of the browser's list
 * and a progress runner. It then shows the HTML Generator wizard modally over that context.
 */
#include "publish/qt/HtmlGeneratorCommand.h"

#include "platform/CommandHost.h"
#include "platform/CommandIds.h"
#include "publish/qt/HtmlGeneratorWizard.h"
#include "shell/CatalogueSession.h"
#include "views/qt/PhotoBrowser.h"
#include "views/qt/PhotoListModel.h"
#include "views/qt/ProgressDialog.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QUrl>

namespace vmk {

bool DesktopUrlOpener::openFile(const std::filesystem::path &file)
{
    // The path is turned into a file URL; the result is whether the desktop managed to open it.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file.string())));
}

void InstallHtmlGeneratorCommand(CommandHost &host, QWidget *window, CatalogueSession &session,
                                 PhotoBrowser &browser, UserPrompt &prompt)
{
    host.setHandler(cmd::kPublish, [&host, window, &session, &browser, &prompt] {
        // The opener and context live on this handler's stack, which is long enough because exec()
        // runs the wizard to its end before they go.
        DesktopUrlOpener opener;
        // Found relative to the program: a binary in /usr/bin finds /usr/share/vellumark/HTML
        // Templates once the path is cleaned.
        const QString templates =
            QDir::cleanPath(QCoreApplication::applicationDirPath()
                            + QStringLiteral("/../share/vellumark/HTML Templates"));
        HtmlGeneratorContext context{
            session,
            prompt,
            opener,
            templates.toStdString(),
            [&browser] {
                std::vector<DirectoryInfo *> photos;
                const PhotoListModel &model = browser.model();
                for (int row = 0; row < model.rowCount(); ++row)
                    photos.push_back(model.record(row));
                return photos;
            },
            [&host, window](const std::string &title, const std::function<bool(Progress &)> &work) {
                // Held for the whole run. The work's bool is passed on as 1 or 0, and only a
                // result of 1 counts as success.
                const LongOperation running(host);
                return ProgressDialog::Run(
                           window, QString::fromStdString(title),
                           [&work](Progress &progress) { return work(progress) ? 1 : 0; })
                    == 1;
            }};
        HtmlGeneratorWizard wizard(context, window);
        wizard.exec();
    });
}

} // namespace vmk
