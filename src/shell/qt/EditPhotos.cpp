#include "shell/qt/EditPhotos.h"

#include "platform/CommandHost.h"
#include "renditions/EditorLink.h"
#include "views/qt/PhotoBrowser.h"

#include <vector>

#include <QWidget>

namespace vmk {

void EditPhotosInEditor(CommandHost &host, QWidget *window, PhotoBrowser &browser,
                        UserPrompt &prompt, bool useOriginal)
{
    const std::vector<DirectoryInfo *> selected = browser.selectedPhotos();
    // The editor's window is modal and pumps events: a close asked for meanwhile waits.
    const LongOperation running(host);
    const int saved = EditSelectedPhotos(EditorLibraryPath(), selected, useOriginal, window, prompt,
                                         [&browser](DirectoryInfo &photo) {
                                             // Its thumbnail is read again and the preview
                                             // shows the stored picture.
                                             browser.PhotoChanged(&photo);
                                         });
    if (saved > 0) {
        browser.Refresh();
        host.refreshCommandStates();
    }
}

} // namespace vmk
