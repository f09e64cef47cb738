#include "sound/qt/ClipCommands.h"

#include "catalogue/Catalogue.h"
#include "platform/CommandHost.h"
#include "platform/CommandIds.h"
#include "sound/SoundClip.h"
#include "views/qt/PhotoBrowser.h"

#include <QFileDialog>

namespace vmk {

std::string ChooseClipFile(QWidget *parent)
{
    // Name filters match case-sensitively here, so the pattern spells out both cases.
    const QString path = QFileDialog::getOpenFileName(
        parent, QStringLiteral("Select sound file to import"), QString(),
        QStringLiteral("Sound Files (wav) (*.[wW][aA][vV]);;All files (*.*) (*)"));
    return path.toStdString();
}

void InstallClipCommands(CommandHost &host, QWidget *parent, PhotoBrowser &browser,
                         UserPrompt &prompt, ClipFileChooser choose)
{
    const auto changed = [&host, &browser](DirectoryInfo *photo) {
        browser.PhotoChanged(photo);
        host.refreshCommandStates();
    };
    host.setHandler(cmd::kImportSound, [parent, &browser, &prompt, choose, changed] {
        DirectoryInfo *photo = browser.currentPhoto();
        if (photo == nullptr || browser.catalogue() == nullptr || RefuseSecondClip(*photo, prompt))
            return;
        const std::string path = choose(parent);
        if (path.empty())
            return;
        if (ImportClip(browser.catalogue()->file(), *photo, path, prompt))
            changed(photo);
    });
    host.setHandler(cmd::kDeleteSound, [&browser, &prompt, changed] {
        DirectoryInfo *photo = browser.currentPhoto();
        if (photo == nullptr || browser.catalogue() == nullptr)
            return;
        if (DeleteClip(browser.catalogue()->file(), *photo, prompt))
            changed(photo);
    });
}

} // namespace vmk
