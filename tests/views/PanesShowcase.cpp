// Shows the panes with real pictures for a person to look at: run under Xvfb, it builds a
// catalogue of the given picture files, shows the main window with the preview and its caption,
// the preview scrolled at full-screen size, the original-photo window, the progress window and
// the file dialog with its preview, and takes a screenshot of the screen for each with
// ImageMagick's import.
//   xvfb-run -s "-screen 0 1400x900x24" views_panes_showcase OUT_DIR PICTURE...

#include "catalogue/PhotoValues.h"
#include "platform/SettingsStore.h"
#include "platform/UserPrompt.h"
#include "renditions/Renditions.h"
#include "shell/CatalogueSession.h" // the store, kept clear of Qt's keyword macros
#include "shell/CommandTable.h"
#include "shell/qt/MainFrame.h"
#include "views/qt/PictureView.h"
#include "views/qt/PreviewFileDialog.h"
#include "views/qt/ProgressDialog.h"

#include <filesystem>
#include <iostream>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QScrollBar>

namespace {

namespace fs = std::filesystem;
using namespace vmk;

fs::path g_out;

// Runs the event loop for at least ms milliseconds in slices of up to 50 ms, so layouts, paints
// and posted events are done before a screenshot is taken.
void Settle(int ms = 600)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
}

// Settles first, then runs import on the whole root window into name under g_out. A failed import
// is reported on stderr and the run goes on; a success prints the file path on stdout.
void Shoot(const char *name)
{
    Settle();
    const QString file = QString::fromStdString((g_out / name).string());
    if (QProcess::execute(QStringLiteral("import"),
                          {QStringLiteral("-window"), QStringLiteral("root"), file})
        != 0)
        std::cerr << "import failed for " << name << "\n";
    else
        std::cout << file.toStdString() << "\n";
}

// Builds the catalogue through its own block file and closes it, so main can reopen it by name
// through the main window. Returns false at the first picture whose record, loading or renditions
// fail.
bool MakeCatalogue(const fs::path &path, const std::vector<fs::path> &pictures)
{
    ScriptedUserPrompt prompt;
    MemorySettingsStore settings;
    BlockFile file(prompt);
    Catalogue catalogue(file, settings, SettingsMirror::Off);
    if (!catalogue.create(path.string()))
        return false;
    int n = 0;
    for (const fs::path &picture : pictures) {
        DirectoryInfo *record = file.VMK_AddRecord(picture.filename().string(), false);
        CIDImage image;
        RenditionStore store{file, ReadStoragePolicy(catalogue.options()), prompt};
        if (!record || !LoadPictureFile(picture, image)
            || !StoreImportRenditions(store, *record, image, picture))
            return false;
        // n is raised before it is used, so the first picture gets day 11 and each later one the
        // next day; the last date field is 16 * 3600 + 5 * 60 + 1 = 57901 for every picture.
        ++n;
        std::vector<std::uint8_t> persons;
        std::string error;
        const std::vector<FieldPair> people = {{"Anna", "Berg"}, {"Tom", "Lind"}};
        EncodePairList(people, persons, error);
        file.SetAttribute("$\x01", EncodeDateTimeValue({2003, 7, 10 + n, 16 * 3600 + 5 * 60 + 1}),
                          *record, false);
        file.SetAttribute("$\x02", persons, *record, false);
        file.SetAttribute("$\x05", EncodeTextValue("Harbour walk before the storm"), *record,
                          false);
        // The attributes are set on the record in memory first and the record is written once
        // afterwards; a failed write stops the build.
        if (!file.VMK_WriteRecord(*record))
            return false;
    }
    catalogue.close();
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // QApplication comes before the argument check because it takes Qt's own options out of argc
    // and argv, leaving only OUT_DIR and the pictures.
    QApplication application(argc, argv);
    if (argc < 3) {
        std::cerr << "usage: views_panes_showcase OUT_DIR PICTURE...\n";
        return 2;
    }
    g_out = argv[1];
    fs::create_directories(g_out);
    // With argc of at least 3 there is always one picture or more, so front() and back() below are
    // valid.
    std::vector<fs::path> pictures(argv + 2, argv + argc);
    const fs::path path = fs::temp_directory_path() / "vmk-panes-showcase.vmk";
    // Removing any file left under this fixed name lets create() start from an empty catalogue.
    fs::remove(path);
    if (!MakeCatalogue(path, pictures)) {
        std::cerr << "could not build the catalogue\n";
        return 1;
    }
    // Declared before the frame, so it is destroyed after it: the main window lets go of the
    // catalogue before the file is deleted, and the early return below still removes it.
    struct Remove
    {
        fs::path path;
        ~Remove() { fs::remove(path); }
    } remove{path};

    ScriptedUserPrompt prompt;
    MemorySettingsStore settings;
    MainFrame frame(settings, prompt);
    frame.resize(1300, 820);
    frame.show();
    if (!frame.openByName(path.string()))
        return 1;
    Shoot("panes-0-no-photo-selected.png");
    PictureView *preview = frame.pictureView();
    // The file's photo list is in catalogue order, so front() is the first picture given on the
    // command line.
    DirectoryInfo *first = frame.session().file().photos().front().get();
    preview->setViewMode(0);
    preview->showPhoto(first);
    frame.setSelectionState(true, false);
    Shoot("panes-1-preview-caption.png");

    // These options are changed only for the two scrolled shots and put back below before the
    // original-photo shot.
    Catalogue &catalogue = frame.session().catalogue();
    catalogue.SetIntOption("Options_PV_ImageFit", 0, HeaderWrite::Later);
    catalogue.SetIntOption("Options_PV_ColumnNames", 1, HeaderWrite::Later);
    catalogue.SetIntOption("Options_PV_SepValue", 2, HeaderWrite::Later);
    frame.resize(1000, 640); // a pane smaller than the 800 x 600 box: it scrolls
    preview->showPhoto(frame.session().file().photos().back().get());
    Shoot("panes-2-preview-full-screen-size.png");
    // Both scroll bars at their maximum show the bottom-right corner of the full-size preview.
    preview->horizontalScrollBar()->setValue(preview->horizontalScrollBar()->maximum());
    preview->verticalScrollBar()->setValue(preview->verticalScrollBar()->maximum());
    Shoot("panes-2b-preview-scrolled-to-the-caption.png");
    frame.resize(1300, 820);
    catalogue.SetIntOption("Options_PV_ImageFit", 1, HeaderWrite::Later);
    catalogue.SetIntOption("Options_PV_ColumnNames", 0, HeaderWrite::Later);
    catalogue.SetIntOption("Options_PV_SepValue", 0, HeaderWrite::Later);
    preview->showPhoto(first);

    // Dispatched after the preview shows the first photo again, so the window opened by the
    // command is taken in the shot.
    frame.dispatch(cmd::kViewOriginal);
    Shoot("panes-3-original-photo.png");
    // Closed by object name so no original-photo window stays on screen for the later shots.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QStringLiteral("OriginalPhotoWindow"))
            window->close();
    }

    // The screenshot is taken inside the callback, while the progress window shows its first
    // report.
    ProgressDialog::Run(&frame, QStringLiteral("Import Photo Files"), [&](Progress &progress) {
        progress.report("Importing " + pictures.front().filename().string() + "\n(1 of "
                        + std::to_string(pictures.size()) + ")");
        Shoot("panes-4-progress.png");
        return 0;
    });

    PreviewFileDialog dialog(&frame, QStringLiteral("Import Photo Files"),
                             QString::fromStdString(pictures.back().parent_path().string()),
                             QStringLiteral("Pictures (*.jpg *.jpeg *.png *.tif *.bmp)"));
    dialog.resize(900, 480);
    dialog.show();
    Settle();
    const QString chosen = QString::fromStdString(pictures.back().string());
    // selectFile only marks the entry; previewFile fills the preview pane directly, without
    // waiting for the dialog's own signals.
    dialog.selectFile(chosen);
    dialog.previewFile(chosen);
    Shoot("panes-5-file-dialog.png");
    // The catalogue file is not a picture, so the preview shows its no-photo state.
    dialog.previewFile(QString::fromStdString(path.string()));
    Shoot("panes-6-file-dialog-no-photo.png");
    // Returning destroys the dialog, then the frame, then removes the catalogue file.
    return 0;
}
