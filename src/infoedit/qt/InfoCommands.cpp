/*
 * Implements the photo information commands on the browser's selection and registers them with the
 * command host. EditPhotoInformation branches on the number of selected rows. One row runs the
 * single-photo dialog in a loop, moving the selection while the user saves and steps. Several rows
 * apply the multi-photo dialog's changes to every selected photo. EditSelectionColumn opens the
 * item editor of one selection column and refreshes the browser when photos were rewritten. Both
 * commands first wait for the catalogue's value-list builders.
 */
#include "infoedit/qt/InfoCommands.h"

#include "catalogue/Catalogue.h"
#include "infoedit/ColumnChange.h"
#include "infoedit/InfoPages.h"
#include "infoedit/qt/ItemDialogs.h"
#include "infoedit/qt/MultiPhotoDialog.h"
#include "infoedit/qt/PhotoInfoDialog.h"
#include "platform/CommandHost.h"
#include "platform/CommandIds.h"
#include "platform/UserPrompt.h"
#include "platform/qt/WaitCursor.h"
#include "store/BlockFile.h"
#include "views/qt/PhotoBrowser.h"
#include "views/qt/ProgressDialog.h"

#include <chrono>

namespace vmk {
namespace {

// Above this many photos the multi-photo changes run in the progress window.
constexpr std::size_t kQuietApplyLimit = 2'000;
// The selection pages read the columns' lists: their builders get this long each to finish.
constexpr std::chrono::seconds kBuilderWait{10};

void WaitForValueLists(Catalogue &catalogue)
{
    const WaitCursor wait;
    catalogue.waitForBuilders(kBuilderWait);
}

// The photo's changed values and name; false after a failure was shown.
bool StoreEdits(BlockFile &file, DirectoryInfo &photo, const PhotoInfoDialog &dialog,
                UserPrompt &prompt)
{
    std::string error;
    // An empty change set skips the write. Values are written before the name, so a failed value
    // write leaves the name unchanged.
    if (!dialog.changes().empty() && !WritePhotoValues(file, photo, dialog.changes(), error)) {
        prompt.tell(error, PromptIcon::Error);
        return false;
    }
    if (dialog.name() != photo.name && !RenamePhoto(file, photo, dialog.name(), error)) {
        // A rename failure is wrapped in UpdateFailedMessage; a value error is shown as it came.
        prompt.tell(UpdateFailedMessage(error), PromptIcon::Error);
        return false;
    }
    return true;
}

std::size_t EditOnePhoto(QWidget *window, PhotoBrowser &browser, UserPrompt &prompt, int row)
{
    Catalogue &catalogue = *browser.catalogue();
    std::size_t written = 0;
    while (true) {
        // The record is fetched again on each pass because the row moves.
        DirectoryInfo *photo = browser.model().record(row);
        PhotoInfoDialog dialog(catalogue, InfoMode::Edit, {.photo = photo}, window);
        const int result = dialog.exec();
        if (result != kInfoCancel) {
            if (StoreEdits(catalogue.file(), *photo, dialog, prompt))
                ++written;
            browser.PhotoChanged(photo); // also after a failure: the record was read back
        }
        if (result == kInfoSaveAndNext)
            ++row;
        else if (result == kInfoSaveAndPrevious)
            --row;
        else
            return written;
        // Stepping past either end ends the loop. For example, with 5 photos, Save and Next on row
        // 4 gives row 5, which is at least 5, so it returns.
        if (row < 0 || row >= browser.photoCount())
            return written;
        // The new row becomes the only selected one and the current photo: the preview shows
        // it and the list scrolls to it.
        browser.selection().setCurrentIndex(browser.model().index(row, 0),
                                            QItemSelectionModel::ClearAndSelect
                                                | QItemSelectionModel::Rows);
    }
}

std::size_t EditManyPhotos(QWidget *window, PhotoBrowser &browser, UserPrompt &prompt)
{
    Catalogue &catalogue = *browser.catalogue();
    MultiPhotoDialog dialog(catalogue, window);
    if (dialog.exec() != QDialog::Accepted || dialog.changes().empty())
        return 0;
    // The selected photos are read after the dialog closes.
    const std::vector<DirectoryInfo *> photos = browser.selectedPhotos();
    const auto repaint = [&browser](DirectoryInfo &photo) {
        browser.PhotoChanged(&photo);
    };
    ApplyResult result;
    // For example, 2,001 selected photos run in the progress window, while 2,000 run under the
    // wait cursor.
    if (photos.size() > kQuietApplyLimit) {
        ProgressDialog::Run(window, QStringLiteral("Update Photo Information"),
                            [&](Progress &progress) {
                                result = ApplyColumnChanges(catalogue.file(), photos,
                                                            dialog.changes(), progress, repaint);
                                return 1;
                            });
    } else {
        const WaitCursor wait;
        SilentProgress progress;
        result = ApplyColumnChanges(catalogue.file(), photos, dialog.changes(), progress, repaint);
    }
    // A failure is reported through failedPhoto: that photo is redrawn, the error is shown, and
    // the count is returned either way.
    if (result.failedPhoto != nullptr) {
        browser.PhotoChanged(result.failedPhoto);
        prompt.tell(result.error, PromptIcon::Error);
    }
    return result.changed;
}

} // namespace

std::size_t EditPhotoInformation(QWidget *window, PhotoBrowser &browser, UserPrompt &prompt)
{
    Catalogue *catalogue = browser.catalogue();
    if (catalogue == nullptr)
        return 0;
    const QModelIndexList rows = browser.selection().selectedRows();
    // Both a current photo and at least one selected row are needed.
    if (browser.currentPhoto() == nullptr || rows.isEmpty()) {
        prompt.tell(kNoPictureSelected, PromptIcon::Warning);
        return 0;
    }
    WaitForValueLists(*catalogue);
    // A single row opens the one-photo dialog at that row; stepping then starts from there.
    if (rows.size() == 1)
        return EditOnePhoto(window, browser, prompt, rows.front().row());
    return EditManyPhotos(window, browser, prompt);
}

void EditSelectionColumn(QWidget *window, PhotoBrowser &browser, UserPrompt &prompt, int position)
{
    Catalogue *catalogue = browser.catalogue();
    // A negative position or one past the columns is ignored, as is a column that is not a
    // selection.
    if (catalogue == nullptr || position < 0
        || static_cast<std::size_t>(position) >= catalogue->columns().size())
        return;
    const ColumnDefinition &column = catalogue->columns()[static_cast<std::size_t>(position)];
    if (!column.isSelection())
        return;
    WaitForValueLists(*catalogue);
    EditSelectionDialog dialog(*catalogue, column, prompt, window);
    dialog.exec();
    // With no photos rewritten, nothing is refreshed, even if items were only added to the list.
    if (dialog.changedPhotos() == 0)
        return;
    // Renamed items show in every row and in the preview's caption.
    browser.Refresh();
    // The current photo is redrawn on its own after the full refresh.
    if (DirectoryInfo *current = browser.currentPhoto())
        browser.PhotoChanged(current);
}

void InstallInfoEditCommands(CommandHost &host, QWidget *window, PhotoBrowser &browser,
                             UserPrompt &prompt)
{
    // The count returned by EditPhotoInformation is not used here.
    host.setHandler(cmd::kEditInformation,
                    [window, &browser, &prompt] { EditPhotoInformation(window, browser, prompt); });
    // The entries are rebuilt with the columns; each id stands for a place in the column list.
    for (int id = cmd::kEditColumnFirst; id <= cmd::kEditColumnLast; ++id) {
        host.setHandler(id, [window, &browser, &prompt, id] {
            // id is captured by value, so each handler keeps its own position. For example,
            // kEditColumnFirst + 2 edits column 2.
            EditSelectionColumn(window, browser, prompt, id - cmd::kEditColumnFirst);
        });
    }
}

} // namespace vmk
