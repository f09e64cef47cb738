#include "views/qt/DeleteCommand.h"

#include "catalogue/Catalogue.h"
#include "catalogue/PhotoRecords.h"
#include "platform/CommandHost.h"
#include "platform/CommandIds.h"
#include "views/qt/PhotoBrowser.h"

#include <vector>

namespace vmk {

std::size_t DeleteSelectedPhotos(PhotoBrowser &browser, UserPrompt &prompt)
{
    Catalogue *catalogue = browser.catalogue();
    if (catalogue == nullptr)
        return 0;
    const std::vector<DirectoryInfo *> selected = browser.selectedPhotos();
    bool dropped = false;
    // The first photo about to go means the question was answered yes: every selected row goes
    // at once, so the current photo moves (and the preview loads) once, not once per photo.
    const auto removing = [&](const DirectoryInfo &) {
        if (!dropped)
            browser.RemovePhotos(selected);
        dropped = true;
    };
    // No slide show runs beside the main window's commands.
    const std::size_t deleted = DeletePhotos(catalogue->file(), selected, prompt, false, removing);
    if (!dropped)
        return deleted;
    // The row with the focus (the neighbour of a deleted current photo) becomes the selection.
    const QModelIndex focus = browser.selection().currentIndex();
    if (focus.isValid())
        browser.selection().select(focus,
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    browser.Refresh();
    return deleted;
}

void InstallDeleteCommand(CommandHost &host, PhotoBrowser &browser, UserPrompt &prompt)
{
    host.setHandler(cmd::kDelete, [&host, &browser, &prompt] {
        DeleteSelectedPhotos(browser, prompt);
        host.refreshCommandStates(); // the photo count and the rules that need photos
    });
}

} // namespace vmk
