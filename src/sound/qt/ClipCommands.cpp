/*
 * Wires the sound commands of the main window to the browser's current photo. Import and Delete
 * act on the catalogue file directly. Record/Edit and Play go through a PlayerHolder parented to
 * the window, which owns the sound device, the built-in recorder, the program runner and the
 * player with its temporary playback file. Each handler first checks that a photo and a catalogue
 * exist, and each successful change redraws that photo and refreshes the command states.
 */
#include "sound/qt/ClipCommands.h"

#include "catalogue/Catalogue.h"
#include "platform/CommandHost.h"
#include "platform/CommandIds.h"
#include "platform/SettingsStore.h"
#include "platform/UserPrompt.h"
#include "platform/qt/ProgramWaitDialog.h"
#include "sound/ClipPlayer.h"
#include "sound/ProgramRecorder.h"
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
                 std::filesystem::path playbackFile, SettingsStore *settings)
        : QObject(parent)
        , m_device(output ? nullptr : std::make_unique<AudioSinkOutput>())
        , m_builtIn(parent, output ? *output : *m_device)
        , m_given(recorder)
        , m_settings(settings)
        , m_runner(parent, prompt)
    {
        // With an empty path no player is made, and player() then returns null.
        if (!playbackFile.empty())
            m_player.emplace(output ? *output : *m_device, prompt, std::move(playbackFile));
    }

    ClipPlayer *player() { return m_player ? &*m_player : nullptr; }
    // The recorder for this run: the one given, else the user's program, else the built-in one.
    SoundRecorder &recorder()
    {
        if (m_given)
            return *m_given;
        // The setting is read on every call, so a change to the external recorder applies to the
        // next recording.
        const std::string program =
            m_settings ? m_settings->getText(settings::kMain, kExternalSoundRecorderSetting) : "";
        if (program.empty())
            return m_builtIn;
        // Each call replaces the previous program recorder, so the reference returned is valid
        // only until the next call.
        m_program.emplace(m_runner, program);
        return *m_program;
    }

private:
    std::unique_ptr<AudioSinkOutput> m_device;
    DialogRecorder m_builtIn;
    SoundRecorder *m_given;
    SettingsStore *m_settings;
    QtProgramRunner m_runner;
    std::optional<ProgramSoundRecorder> m_program;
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
                         SoundRecorder *recorder, SettingsStore *settings)
{
    // The lambda holds host and browser by reference, and it is copied into handlers, so both must
    // outlive those handlers.
    const auto changed = [&host, &browser](DirectoryInfo *photo) {
        browser.PhotoChanged(photo);
        host.refreshCommandStates();
    };
    host.setHandler(cmd::kImportSound, [parent, &browser, &prompt, choose, changed] {
        DirectoryInfo *photo = browser.currentPhoto();
        // RefuseSecondClip is reached only when a photo and a catalogue are present, and a true
        // result ends the import before any file is chosen.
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
    auto *holder =
        new PlayerHolder(parent, output, recorder, prompt, std::move(playbackFile), settings);
    host.setHandler(cmd::kRecordSound, [&browser, &prompt, holder, changed] {
        DirectoryInfo *photo = browser.currentPhoto();
        if (photo == nullptr || browser.catalogue() == nullptr)
            return;
        // Any clip still playing is stopped before the recorder runs.
        if (ClipPlayer *player = holder->player())
            player->StopClip();
        if (RecordOrEditClip(browser.catalogue()->file(), *photo, holder->recorder(), prompt,
                             QDir::tempPath().toStdString())
            == RecordOutcome::Stored)
            changed(photo);
    });
    // Without a player, Play and Stop get no handlers, so the two handlers below can use player()
    // without a null check.
    if (holder->player() == nullptr)
        return;
    host.setHandler(cmd::kPlaySound, [&browser, holder] {
        DirectoryInfo *photo = browser.currentPhoto();
        if (photo == nullptr || browser.catalogue() == nullptr || !HasClip(*photo))
            return;
        // The HasClip check above ensures that only photos with a stored clip reach the player.
        holder->player()->PlayClip(browser.catalogue()->file(), *photo, PlayMode::ExtractAndPlay);
    });
    host.setHandler(cmd::kStopSound, [holder] { holder->player()->StopClip(); });
}

} // namespace vmk
