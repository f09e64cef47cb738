// "Select Source..." and "Acquire Photo..." in the main window against SANE's "test" backend,
// sealed by a configuration folder of the test's own: the devices listed and the choice kept,
// pictures through the scan dialog and the add step until Save and Exit, a feeder until it is
// empty, and the message without the library. The session always closes down to state 1.

#include "acquire/qt/ScannerCommands.h"

#include "SaneTestBackend.h"
#include "TempDir.h"
#include "acquire/qt/ScanDialog.h"
#include "acquire/qt/SelectSourceDialog.h"
#include "images/CIDImage.h"
#include "platform/Progress.h"
#include "platform/SettingsStore.h"
#include "platform/UserPrompt.h"
#include "shell/qt/MainFrame.h"
#include "store/BlockFile.h"
#include "views/qt/PhotoBrowser.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QTimer>

#include <gtest/gtest.h>

namespace vmk {
namespace {

// Acts on every modal dialog of type Dialog each time it shows, while the object lives.
template<typename Dialog> class OnDialog
{
public:
    // Polls every 5 ms with a QTimer, which also fires inside a modal dialog's own event loop, so
    // act can answer the dialog that blocks the command under test. ready, when given, holds off
    // until the dialog is fit to act on. The lambda captures this, so the object must not move
    // while the timer runs; destroying it destroys the timer and stops the polling.
    explicit OnDialog(std::function<void(Dialog &)> act, std::function<bool(Dialog &)> ready = {})
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this, act, ready] {
            auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
            // A dialog not yet shown or already hidden is left alone; shown counts the times act
            // ran.
            if (dialog != nullptr && dialog->isVisible() && (!ready || ready(*dialog))) {
                ++shown;
                act(*dialog);
            }
        });
        m_timer.start(5);
    }
    int shown = 0;

private:
    QTimer m_timer;
};

// Members are built in declaration order, so settings and prompt exist before frame takes them.
// They are destroyed in reverse, so commands, which holds the frame and its session, goes first.
class ScannerCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test gets a fresh catalogue in its own temporary folder.
        ASSERT_TRUE(frame.createDatabase((dir / "photos.vmk").string()));
        // Called before any commands exist, so SANE reads the sealed configuration folder and sees
        // only the test backend.
        test::UseSaneTestBackend();
        // Runs the work on the spot with a silent progress, so no progress window shows and
        // nothing cancels unless a test replaces this hook.
        hooks.runWithProgress = [](const std::string &,
                                   const std::function<bool(Progress &)> &work) {
            SilentProgress progress;
            return work(progress);
        };
    }

    // Replaces any earlier commands. The loader defaults to the SANE library, and every trace line
    // is kept for Traced.
    ScannerCommands &Commands(ScanSession::Loader loader = SaneLoader())
    {
        commands = std::make_unique<ScannerCommands>(
            &frame, frame.session(), prompt, settings,
            WindowImportHooks(frame, &frame, *frame.photoBrowser(), hooks), series,
            std::move(loader), [this](const std::string &line) { trace.push_back(line); });
        return *commands;
    }

    // Matches whole trace lines only.
    bool Traced(const std::string &line) const
    {
        return std::find(trace.begin(), trace.end(), line) != trace.end();
    }

    // Names in the order the session's file lists its photos.
    std::vector<std::string> PhotoNames()
    {
        std::vector<std::string> names;
        for (const auto &photo : frame.session().file().photos())
            names.push_back(photo->name);
        return names;
    }

    test::TempDir dir;
    MemorySettingsStore settings;
    ScriptedUserPrompt prompt;
    MainFrame frame{settings, prompt};
    ImportCommandHooks hooks;
    std::shared_ptr<CapturedSeries> series = std::make_shared<CapturedSeries>();
    std::unique_ptr<ScannerCommands> commands;
    std::vector<std::string> trace;
};

TEST_F(ScannerCommandsTest, SelectSourceListsTheDevicesAndKeepsTheChoice)
{
    // Preset so the dialog should preselect test:1.
    settings.setText(settings::kMain, kScannerDeviceKey, "test:1");
    QStringList listed;
    std::string selected;
    OnDialog<SelectSourceDialog> choose(
        [&](SelectSourceDialog &dialog) {
            for (int i = 0; i < dialog.list()->count(); ++i)
                listed.append(dialog.list()->item(i)->text());
            selected = dialog.chosen();
            // Row 0 is picked, so the stored device must change from test:1 to test:0.
            dialog.list()->setCurrentRow(0);
            dialog.accept();
        },
        [](SelectSourceDialog &dialog) { return !dialog.searching(); });
    Commands().selectSource();
    EXPECT_EQ(choose.shown, 1);
    EXPECT_EQ(listed,
              (QStringList{"Noname frontend-tester (test:0)", "Noname frontend-tester (test:1)"}));
    EXPECT_EQ(selected, "test:1"); // the device in use is selected
    EXPECT_EQ(settings.getText(settings::kMain, kScannerDeviceKey), "test:0");
    // The session is closed again once the choice is made.
    EXPECT_EQ(commands->scanner().state(), kScanPreSession);
    EXPECT_TRUE(prompt.shown().empty());
}

TEST_F(ScannerCommandsTest, AcquireAddsPicturesUntilSaveAndExit)
{
    std::vector<std::string> proposed;
    std::vector<std::string> titles;
    std::vector<QSize> sizes;
    // Consumed in order. Save and Next adds 001, Cancel adds nothing and the next scan is offered
    // 002 again, and Save and Exit adds 002 and ends the command.
    std::vector<int> answers = {kAddSaveAndNext, kAddCancel, kAddSaveAndExit};
    hooks.askCaptured = [&](ImportDefaults &defaults) {
        proposed.push_back(defaults.name);
        titles.push_back(defaults.title);
        sizes.emplace_back(defaults.picture->Width(), defaults.picture->Height());
        const int answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    };
    QStringList modes;
    OnDialog<ScanDialog> scan([&](ScanDialog &dialog) {
        for (int i = 0; i < dialog.mode()->count(); ++i)
            modes.append(dialog.mode()->itemText(i));
        dialog.mode()->setCurrentText("Color");
        dialog.resolution()->setCurrentText("50");
        dialog.accept();
    });
    CapturedSeries today; // the first scan of a run is named by the day
    SeedScanNameToday(today);
    // Drops the three-character counter at the end of the seeded name, leaving the stem the
    // numbers are appended to.
    const std::string stem = today.lastName.substr(0, today.lastName.size() - 3);
    Commands().acquire();
    EXPECT_EQ(scan.shown, 3); // Save and Next and Cancel bring it back
    // Only the first two modes are checked; the list may hold more.
    EXPECT_EQ(modes.mid(0, 2), (QStringList{"Gray", "Color"}));
    EXPECT_EQ(proposed, (std::vector<std::string>{stem + "001", stem + "002", stem + "002"}));
    EXPECT_EQ(titles.front(), kScannerTitle);
    EXPECT_EQ(sizes.front(), QSize(157, 196));
    EXPECT_EQ(PhotoNames(), (std::vector<std::string>{stem + "001", stem + "002"}));
    EXPECT_EQ(frame.photoBrowser()->photoCount(), 2);
    EXPECT_EQ(commands->scanner().state(), kScanPreSession);
    EXPECT_TRUE(prompt.shown().empty());
    // The trace opens and closes with the acquire, and shows the device opened and the move into
    // transferring.
    EXPECT_EQ(trace.front(), "TWAIN: Begin Twain Acquire");
    EXPECT_EQ(trace.back(), "TWAIN: End Twain Acquire");
    EXPECT_TRUE(Traced("SANE: sane_open(test:0) => Success"));
    EXPECT_TRUE(Traced("TWAIN: State 6:TRANSFER_READY -> 7:TRANSFERRING"));
    EXPECT_TRUE(Traced("TWAIN: Image received from scanner - finished VMK Dialog"));
}

TEST_F(ScannerCommandsTest, AFeederIsScannedUntilEmpty)
{
    int asked = 0;
    hooks.askCaptured = [&asked](ImportDefaults &) {
        ++asked;
        return kAddSaveAndNext;
    };
    // The dialog keeps the source chosen at its last showing, so the second showing finds the
    // feeder and ends with reject.
    OnDialog<ScanDialog> scan([](ScanDialog &dialog) {
        if (dialog.source()->currentText() == "Automatic Document Feeder") {
            dialog.reject(); // Done after the feeder's pages
            return;
        }
        dialog.source()->setCurrentText("Automatic Document Feeder");
        dialog.resolution()->setCurrentText("20");
        dialog.accept();
    });
    Commands().acquire();
    EXPECT_EQ(scan.shown, 2);
    // One add step for each feeder page: ten pages before the feeder reports it is empty.
    EXPECT_EQ(asked, 10);
    EXPECT_EQ(PhotoNames().size(), 10u);
    // With no seeded series, the names start with Scan- and number from 001.
    EXPECT_TRUE(PhotoNames().front().starts_with("Scan-")) << PhotoNames().front();
    EXPECT_TRUE(PhotoNames().front().ends_with("-001")) << PhotoNames().front();
    EXPECT_EQ(commands->scanner().state(), kScanPreSession);
}

TEST_F(ScannerCommandsTest, CancelInTheProgressWindowBringsTheDialogBack)
{
    std::vector<std::string> progressTitles;
    hooks.runWithProgress = [&progressTitles](const std::string &title,
                                              const std::function<bool(Progress &)> &work) {
        progressTitles.push_back(title);
        // Cancel once the scanner sends its picture. A cancel in the very first moments of a
        // scan can hang inside SANE itself: the test backend stops its reader thread
        // asynchronously, and a thread stopped inside malloc keeps the allocator's lock.
        struct CancelWhenScanning final : Progress
        {
            // The first non-empty report marks the scan as under way; from then on cancelled
            // answers true.
            void report(const std::string &text) override { scanning = scanning || !text.empty(); }
            bool cancelled() override { return scanning; }
            bool scanning = false;
        } cancel;
        // The work runs inline with this progress, so the scan loop reads the cancel.
        return work(cancel);
    };
    int asked = 0;
    hooks.askCaptured = [&asked](ImportDefaults &) {
        ++asked;
        return kAddSaveAndExit;
    };
    // The resolution set at the first showing is still there at the second, so the dialog is
    // rejected there and the command ends.
    OnDialog<ScanDialog> scan([this](ScanDialog &dialog) {
        if (dialog.resolution()->currentText() == "1200") {
            dialog.reject();
            return;
        }
        // Slowed down to a buffer every 0.2 s, the scan is still under way when Cancel is read.
        std::string error;
        // Set straight on the open device while the dialog is up, before accept starts the scan.
        ASSERT_TRUE(commands->scanner().setOption("read-delay", "yes", error)) << error;
        ASSERT_TRUE(commands->scanner().setOption("read-delay-duration", "200000", error)) << error;
        dialog.resolution()->setCurrentText("1200");
        dialog.accept();
    });
    Commands().acquire();
    EXPECT_EQ(scan.shown, 2);
    // Only the scan ran under a progress window. The cancelled scan never reaches the add step, so
    // asked stays 0 and no photo is saved.
    EXPECT_EQ(progressTitles, std::vector<std::string>{"Scanning"});
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(PhotoNames().empty());
    EXPECT_TRUE(prompt.shown().empty());
    EXPECT_EQ(commands->scanner().state(), kScanPreSession);
}

TEST_F(ScannerCommandsTest, WithoutTheLibraryBothCommandsSayATwainErrorOccurred)
{
    // A loader for a library name that does not exist, so loading fails for both commands.
    ScannerCommands &scanner = Commands(SaneLoader("libsane-not-installed.so.1"));
    scanner.acquire();
    scanner.selectSource();
    // One information message for each command, both opening with the same text.
    ASSERT_EQ(prompt.shown().size(), 2u);
    for (const PromptMessage &message : prompt.shown()) {
        EXPECT_TRUE(message.text.starts_with("A TWAIN error occurred.\nthe scanner library "
                                             "libsane-not-installed.so.1 (SANE) could not be "
                                             "loaded"))
            << message.text;
        EXPECT_EQ(message.icon, PromptIcon::Information);
    }
    // Neither failed command leaves a session open.
    EXPECT_EQ(scanner.scanner().state(), kScanPreSession);
    EXPECT_TRUE(PhotoNames().empty());
}

} // namespace
} // namespace vmk
