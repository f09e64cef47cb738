// Albumeer: the photo catalogue program.

#include "acquire/qt/ClipboardCommands.h"
#include "acquire/qt/ImportCommand.h"
#include "acquire/qt/ScannerCommands.h"
#include "catalogue/qt/ConversionCommand.h"
#include "catalogue/qt/ExchangeCommands.h"
#include "infoedit/qt/ImportDefaultsStep.h"
#include "infoedit/qt/InfoCommands.h"
#include "mail/qt/MailCommands.h"
#include "platform/qt/MessageBoxPrompt.h"
#include "platform/qt/QtSettingsStore.h"
#include "platform/qt/TerminationSignals.h"
#include "print/qt/LayoutDesigner.h"
#include "print/qt/PrintCommands.h"
#include "publish/qt/ExportCommands.h"
#include "publish/qt/HtmlGeneratorCommand.h"
#include "renditions/qt/ExternalEditCommands.h"
#include "renditions/qt/ExternalEditorPage.h"
#include "renditions/qt/PhotoPropertiesDialog.h"
#include "shell/CommandLine.h"
#include "shell/qt/MainFrame.h"
#include "shell/qt/ProgramStart.h"
#include "slideshow/qt/SlideShowCommand.h"
#include "sound/qt/ClipCommands.h"
#include "store/qt/MaintenanceCommands.h"
#include "store/qt/RecoveryWindow.h"
#include "views/qt/DeleteCommand.h"
#include "views/qt/FilterCommands.h"
#include "views/qt/PictureView.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QTimer>

int main(int argc, char *argv[])
{
    // --help and --version answer before anything of the program starts: no display is needed,
    // and a running instance is neither probed nor disturbed.
    const std::vector<std::string> rawArguments(argv + std::min(argc, 1), argv + argc);
    if (const auto text =
            vmk::TextInsteadOfStart(vmk::ParseCommandLine(rawArguments), VMK_VERSION)) {
        std::fputs(text->c_str(), stdout);
        return 0;
    }

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Vellumark"));
    QApplication::setApplicationName(QStringLiteral("VMK"));
    // No display name: the system would add it to the window title, whose text is fixed.
    QApplication::setDesktopFileName(QStringLiteral("vellumark-albumeer"));
    QApplication::setApplicationVersion(QStringLiteral("4.0"));

    // A request to end from the system leaves through the window's own close path.
    vmk::TerminationSignals termination;

    vmk::QtSettingsStore settings;
    std::vector<std::string> arguments;
    const QStringList qtArguments = QApplication::arguments();
    for (qsizetype i = 1; i < qtArguments.size(); ++i)
        arguments.push_back(qtArguments[i].toStdString());

    int status = 0;
    {
        vmk::ProgramStart run({.settings = &settings});
        // A request to end can arrive while the start still runs (the splash and start-up
        // messages pump events): it is remembered and carried out once the window exists.
        bool starting = true;
        bool endRequested = false;
        // A message of the start would hold the request until someone answers it: once the end
        // is asked for, each is closed as its close box would, so the start runs on to the end.
        QTimer closeStartMessages;
        closeStartMessages.setInterval(50);
        QObject::connect(&closeStartMessages, &QTimer::timeout, &app, [] {
            if (QWidget *message = QApplication::activeModalWidget())
                message->close();
        });
        const auto end = [&run] {
            if (run.frame()->close())
                QApplication::quit();
        };
        QObject::connect(&termination, &vmk::TerminationSignals::terminationRequested, &app, [&] {
            if (starting) {
                endRequested = true;
                closeStartMessages.start();
            } else
                end();
        });
        if (!run.start(arguments))
            return 1;
        vmk::MessageBoxPrompt prompt(run.frame());
        vmk::MainFrame &frame = *run.frame();
        vmk::ImportCommandHooks importHooks;
        importHooks.askDefaults = vmk::ImportDefaultsStep(&frame, frame.session());
        importHooks.askCaptured = vmk::CapturedDefaultsStep(&frame, frame.session());
        vmk::InstallImportCommand(frame, &frame, frame.session(), *frame.photoBrowser(), prompt,
                                  importHooks);
        const auto capturedSeries = std::make_shared<vmk::CapturedSeries>();
        vmk::InstallClipboardCommands(frame, &frame, frame.session(), *frame.photoBrowser(), prompt,
                                      importHooks, capturedSeries);
        vmk::InstallScannerCommands(
            frame, &frame, frame.session(), *frame.photoBrowser(), prompt, settings, importHooks,
            capturedSeries,
            run.commandLine().scannerTrace ? vmk::AppendingTrace(vmk::ScanTracePath()) : nullptr);
        vmk::ExchangeCommandHooks exchangeHooks;
        exchangeHooks.releaseViews = [&frame] {
            frame.releaseCatalogueColumns();
        };
        exchangeHooks.showViews = [&frame] {
            frame.showCatalogueColumns();
        };
        vmk::InstallExchangeCommands(frame, &frame, frame.session(), *frame.photoBrowser(), prompt,
                                     exchangeHooks);
        vmk::InstallConversionCommand(frame, &frame, frame.session(), settings, prompt);
        vmk::InstallExportCommands(frame, &frame, frame.session(), *frame.photoBrowser(), prompt);
        vmk::InstallHtmlGeneratorCommand(frame, &frame, frame.session(), *frame.photoBrowser(),
                                         prompt);
        vmk::InstallInfoEditCommands(frame, &frame, *frame.photoBrowser(), prompt);
        vmk::InstallDeleteCommand(frame, *frame.photoBrowser(), prompt);
        vmk::InstallMaintenanceCommands(frame, &frame, frame.session(), prompt);
        vmk::InstallRecoveryCommand(frame, &frame, settings);
        vmk::InstallPhotoPropertiesCommand(frame, &frame, *frame.photoBrowser(), prompt);
        vmk::InstallExternalEditCommands(frame, &frame, *frame.photoBrowser(), settings, prompt);
        vmk::InstallFilterCommands(frame, *frame.photoBrowser(), *frame.photoList(), &frame);
        vmk::InstallClipCommands(frame, &frame, *frame.photoBrowser(), prompt, vmk::ChooseClipFile,
                                 nullptr, nullptr, &settings);
        vmk::InstallPrintCommands(
            frame, &frame, *frame.photoBrowser(),
            [&frame]() -> QPrinter & { return frame.printer(); }, prompt);
        vmk::InstallLayoutDesigner(frame, prompt);
        vmk::SlideShowHooks showHooks;
        // A "/s" start keeps the window hidden until its show ends; then it closes or shows.
        showHooks.ended = [&run, &frame] {
            const vmk::CommandLine &line = run.commandLine();
            if (!line.slideShow || frame.isVisible())
                return false;
            if (line.closeAfterSlideShow && frame.close()) {
                QApplication::quit();
                return true;
            }
            frame.showByStartupRule();
            return false;
        };
        vmk::InstallSlideShowCommand(frame, &frame, *frame.photoBrowser(), *frame.pictureView(),
                                     showHooks);
        const vmk::MailCommandContext mail{
            frame,
            &frame,
            frame.pictureView(),
            frame.session(),
            *frame.photoBrowser(),
            settings,
            prompt,
            [&frame](bool embedded) { frame.setMailEmbedded(embedded); },
            [&frame](bool available) {
                frame.setMailAvailable(available);
            }};
        vmk::InstallMailCommands(mail);
        frame.setMoreOptionPages(
            [&mail, &settings, &prompt](vmk::PageTreeDialog &sheet, vmk::Catalogue &catalogue) {
                vmk::AddMailOptions(sheet, catalogue, mail);
                vmk::AddExternalEditorPage(sheet, catalogue, prompt, settings);
            });
        starting = false;
        closeStartMessages.stop();
        if (endRequested && run.frame()->close())
            return 0; // the run ends here: catalogue closed, clean-shutdown flag written
        status = QApplication::exec();
    } // the run ends here: catalogue closed, clean-shutdown flag written
    return status;
}
