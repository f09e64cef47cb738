#include "sound/qt/ClipCommands.h"

#include "catalogue/Catalogue.h"
#include "platform/CommandHost.h"
#include "platform/CommandIds.h"
#include "platform/UserPrompt.h"
#include "sound/ClipPlayer.h"
#include "sound/RecordClip.h"
#include "sound/SoundClip.h"
#include "sound/qt/AudioSinkOutput.h"
#include "sound/qt/RecorderDialog.h"
#include "views/qt/PhotoBrowser.h"

#include <memory>
#include <optional>

#include <QDir>
#include <QFileDialog>
#include <QObject>

namespace vmk {
namespace {

// The player, the recorder and the device they play on, owned by the main window: the playback
// file goes with it at exit.
class PlayerHolder final : public QObject
{
public:
    PlayerHolder(QWidget *parent, SoundOutput *output, SoundRecorder *recorder, UserPrompt &prompt,
                 std::filesystem::path playbackFile)
        : QObject(parent)
        , m_device(output ? nullptr : std::make_unique<AudioSinkOutput>())
        , m_builtIn(parent, output ? *output : *m_device)
        , m_recorder(recorder ? *recorder : m_builtIn)
    {
        if (!playbackFile.empty())
            m_player.emplace(output ? *output : *m_device, prompt, std::move(playbackFile));
    }

    ClipPlayer *player() { return m_player ? &*m_player : nullptr; }
    SoundRecorder &recorder() { return m_recorder; }

private:
    std::unique_ptr<AudioSinkOutput> m_device;
    DialogRecorder m_builtIn;
    SoundRecorder &m_recorder;
    std::optional<ClipPlayer> m_player;
};

} // namespace

std::string ChooseClipFile(QWidget *parent)
{
    // Name filters match case-sensitively here, so the pattern spells out both cases.
    const QString path = QFileDialog::getOpenFileName(
        parent, QStringLiteral("Select sound file to import"), QString(),
        QStringLiteral("Sound Files (wav) (*.[wW][aA][vV]);;All files (*.*) (*)"));
    return path.toStdString();
}

void InstallClipCommands(CommandHost &host, QWidget *parent, PhotoBrowser &browser,
                         UserPrompt &prompt, ClipFileChooser choose, SoundOutput *output,
                         SoundRecorder *recorder)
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

    std::string error;
    std::filesystem::path playbackFile =
        MakePrivateTempFile(QDir::tempPath().toStdString(), "~VMKSND", error);
    auto *holder = new PlayerHolder(parent, output, recorder, prompt, std::move(playbackFile));
    host.setHandler(cmd::kRecordSound, [&browser, &prompt, holder, changed] {
        DirectoryInfo *photo = browser.currentPhoto();
        if (photo == nullptr || browser.catalogue() == nullptr)
            return;
        if (ClipPlayer *player = holder->player())
            player->StopClip();
        if (RecordOrEditClip(browser.catalogue()->file(), *photo, holder->recorder(), prompt,
                             QDir::tempPath().toStdString())
            == RecordOutcome::Stored)
            changed(photo);
    });
    if (holder->player() == nullptr)
        return;
    host.setHandler(cmd::kPlaySound, [&browser, holder] {
        DirectoryInfo *photo = browser.currentPhoto();
        if (photo == nullptr || browser.catalogue() == nullptr || !HasClip(*photo))
            return;
        holder->player()->PlayClip(browser.catalogue()->file(), *photo, PlayMode::ExtractAndPlay);
    });
    host.setHandler(cmd::kStopSound, [holder] { holder->player()->StopClip(); });
}

} // namespace vmk
