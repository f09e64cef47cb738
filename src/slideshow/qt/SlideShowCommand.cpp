/*
 * Adds the slide show command's handler, which starts at most one show at a time. The handler
 * builds a SlideShowSetup from the browser's rows and selection, the catalogue's settings and the
 * main window's screen, then opens a SlideShowWindow that deletes itself on close. The handler
 * copies share one ShowSound, so the sound device and the private playback file are made only
 * once, by the first show that plays sound, and are reused by later shows. When a show ends, the
 * preview resumes and the last photo shown becomes current, unless the ended hook reports that the
 * program is closing.
 */
#include "slideshow/qt/SlideShowCommand.h"

#include "catalogue/Catalogue.h"
#include "platform/CommandHost.h"
#include "platform/CommandIds.h"
#include "sound/ClipPlayer.h"
#include "sound/qt/AudioSinkOutput.h"
#include "views/qt/PhotoBrowser.h"
#include "views/qt/PictureView.h"

#include <QDir>
#include <QPointer>
#include <QScreen>

namespace vmk {
namespace {

// A QPointer clears itself when the window is deleted, so this also goes null once a closed show's
// window is gone. The handler refuses a new show while it is set.
QPointer<SlideShowWindow> g_running;

// The device and playback file the show's clips use, made with the first show that plays sound.
struct ShowSound
{
    SoundOutput *output = nullptr;
    std::unique_ptr<AudioSinkOutput> device;
    std::filesystem::path playbackFile;
};

// The last photo is selected only if the model still has its row, since a negative rowOf means
// none. The preview then shows whatever photo is current.
void showLastPhoto(PhotoBrowser &browser, PictureView &preview, DirectoryInfo *last)
{
    preview.setSuspended(false);
    const int row = last != nullptr ? browser.model().rowOf(last) : -1;
    if (row >= 0) {
        const QModelIndex index = browser.model().index(row, 0);
        browser.selection().setCurrentIndex(
            index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    preview.showPhoto(browser.currentPhoto());
    browser.Refresh();
}

} // namespace

SlideShowWindow *RunningSlideShow()
{
    return g_running.data();
}

void InstallSlideShowCommand(CommandHost &host, QWidget *mainWindow, PhotoBrowser &browser,
                             PictureView &preview, SlideShowHooks hooks)
{
    // This is shared so that every copy of the handler sees the same device and file. When
    // hooks.sound is given, no device is ever made.
    auto sound = std::make_shared<ShowSound>();
    sound->output = hooks.sound;
    host.setHandler(cmd::kSlideShow, [mainWindow, &browser, &preview, hooks, sound] {
        Catalogue *catalogue = browser.catalogue();
        if (g_running || catalogue == nullptr || browser.photoCount() == 0)
            return;
        SlideShowSetup setup;
        setup.catalogue = catalogue;
        setup.rows = browser.model().records();
        const std::vector<DirectoryInfo *> selected = browser.selectedPhotos();
        // -1 tells the sequencer that nothing was selected.
        setup.firstSelected = selected.empty() ? -1 : browser.model().rowOf(selected.front());
        setup.settings = LoadSlideShowSettings(catalogue->options());
        QScreen *screen = mainWindow->screen();
        setup.screen = screen->geometry();
        setup.devicePixelRatio = screen->devicePixelRatio();
        if (setup.settings.playSound) {
            if (sound->output == nullptr) {
                sound->device = std::make_unique<AudioSinkOutput>();
                sound->output = sound->device.get();
            }
            // If making the file fails, the path stays empty, this show has no player, and the
            // next show that plays sound tries again.
            if (sound->playbackFile.empty()) {
                std::string error;
                sound->playbackFile =
                    MakePrivateTempFile(QDir::tempPath().toStdString(), "~VMKSND", error);
            }
            setup.sound = sound->output;
            setup.playbackFile = sound->playbackFile;
        }
        setup.clock = hooks.clock;
        setup.random = hooks.random;

        // The preview stays suspended for the whole show, and showLastPhoto resumes it.
        preview.setSuspended(true);
        auto *window = new SlideShowWindow(std::move(setup));
        window->setAttribute(Qt::WA_DeleteOnClose);
        g_running = window;
        QObject::connect(window, &SlideShowWindow::ended, mainWindow,
                         [window, mainWindow, &browser, &preview, ended = hooks.ended] {
                             // The photo is read before close(), because WA_DeleteOnClose deletes
                             // the window afterwards. g_running is cleared so a new show can
                             // start.
                             DirectoryInfo *last = window->shownPhoto();
                             g_running = nullptr;
                             window->close();
                             // When the hook returns true, the program is closing, so selection
                             // and focus are left alone.
                             if (ended && ended())
                                 return;
                             showLastPhoto(browser, preview, last);
                             mainWindow->activateWindow();
                         });
        // The show holds the catalogue's records: it ends before they go.
        QObject::connect(&browser, &PhotoBrowser::catalogueChanged, window,
                         [window] { window->end(); });
        window->start();
    });
}

} // namespace vmk
