/*
 * Switches the photo views between the list and the thumbnail grid, sizes the outer splitter for
 * the chosen mode, and saves the layout into the catalogue's options. SetViewMode saves the layout
 * of the mode still shown before it switches, because SaveLayout reads m_mode, and it records the
 * new mode only after the views are placed. m_mode starts at -1, and SaveLayout writes nothing
 * until a mode has been shown.
 */
#include "views/qt/ViewModes.h"

#include "catalogue/Catalogue.h"
#include "platform/qt/WaitCursor.h"
#include "store/BlockFile.h"
#include "views/PhotoColumns.h"
#include "views/qt/PhotoBrowser.h"
#include "views/qt/PhotoList.h"
#include "views/qt/ThumbnailViewer.h"

#include <algorithm>

#include <QSplitter>

namespace vmk {
namespace {

constexpr std::string_view kSaveFailedMessage = "Error trying to save system data.\n";

} // namespace

ViewModes::ViewModes(PhotoBrowser &browser, PhotoList &list, ThumbnailViewer &grid,
                     QSplitter &outer, QObject *parent)
    : QObject(parent)
    , m_browser(browser)
    , m_list(list)
    , m_grid(grid)
    , m_outer(outer)
{ }

void ViewModes::showStoredMode()
{
    if (const Catalogue *catalogue = m_browser.catalogue())
        SetViewMode(IntOption(catalogue->options(), option::kPhotoListView), false);
}

void ViewModes::SetViewMode(int mode, bool saveFirst)
{
    WaitCursor wait;
    mode = ValidViewMode(mode);
    // m_mode still holds the previous mode here, so its splitter share and columns are the ones
    // saved.
    if (saveFirst)
        SaveLayout();
    if (IsGridMode(mode)) {
        m_list.hide();
        placeSplitter(mode);
        m_grid.setLargeThumbnails(mode == kLargeThumbnailMode);
        m_grid.show();
        m_grid.Relayout();
        m_grid.SyncFromList();
    } else {
        m_list.setRowImage(RowImageOfMode(mode));
        m_grid.hide();
        placeSplitter(mode);
        m_list.show();
        m_list.scrollToSelection();
    }
    m_mode = mode;
    m_browser.Refresh();
    Q_EMIT viewModeChanged(mode);
}

void ViewModes::placeSplitter(int mode)
{
    const Catalogue *catalogue = m_browser.catalogue();
    // With fewer than two panes there is no preview share to set.
    if (catalogue == nullptr || m_outer.count() < 2)
        return;
    const ViewHost &host = m_browser.host();
    const int profile = host.profilePercent ? host.profilePercent() : 50;
    const int percent = SplitterPercent(catalogue->options(), mode, profile);
    // Example: a width of 1000 and 30 percent give 300 and 700. Each side keeps at least one
    // pixel, and a zero width counts as 1.
    const int width = m_outer.width() > 0 ? m_outer.width() : 1;
    const int left = std::max(percent * width / 100, 1);
    m_outer.setSizes({left, std::max(width - left, 1)});
}

bool ViewModes::SaveLayout()
{
    Catalogue *catalogue = m_browser.catalogue();
    // Having nothing to save is not a failure. This covers no catalogue, a closed or read-only
    // file, and no mode shown yet.
    if (catalogue == nullptr || !catalogue->file().isOpen() || catalogue->file().readOnly()
        || m_mode < 0)
        return true;
    // Column order and widths exist only while the list is the view in use.
    if (!IsGridMode(m_mode))
        m_list.storeColumns();
    if (m_outer.count() >= 2) {
        const QList<int> sizes = m_outer.sizes();
        if (const auto percent = StoredSplitterPercent(sizes.value(0), sizes.value(1)))
            catalogue->SetIntOption(WindowSizeKey(m_mode), static_cast<std::int16_t>(*percent),
                                    HeaderWrite::Later);
    }
    catalogue->SetIntOption(option::kPhotoListView.name, static_cast<std::int16_t>(m_mode),
                            HeaderWrite::Later);
    if (catalogue->VMK_WriteHeader())
        return true;
    // The catalogue's error is preferred, and the file's error is used when the catalogue has
    // none.
    std::string reason = catalogue->lastError();
    if (reason.empty())
        reason = catalogue->file().lastError();
    const ViewHost &host = m_browser.host();
    if (host.tell)
        host.tell(std::string(kSaveFailedMessage) + reason);
    return false;
}

} // namespace vmk
