/*
 * Holds the photo model and its selection, which every view shows, and keeps the current photo in
 * step with the selection's current index. Row changes in the model start a zero-interval
 * single-shot timer. Several changes in one pass of the event loop therefore make a single request
 * for thumbnails of the visible rows and their neighbours, and each ready thumbnail repaints the
 * visible views. Optional host callbacks carry the selection state, messages, commands, the
 * context menu, the drag state and the preview picture. Mouse presses and moves from the views arm
 * and start a drag of the selected photos.
 */
#include "views/qt/PhotoBrowser.h"

#include "catalogue/Catalogue.h"
#include "images/CIDImage.h"
#include "images/qt/ImageDrawing.h"
#include "renditions/Renditions.h"
#include "store/BlockFile.h"
#include "views/DragBlock.h"
#include "views/qt/ThumbnailPainting.h"

#include <algorithm>

#include <QAbstractScrollArea>
#include <QDrag>
#include <QMenu>
#include <QMimeData>

namespace vmk {
namespace {

constexpr std::string_view kReadOnlyMessage =
    "Database is read-only.\nPhoto information may not be updated.";
// A drag starts when the mouse leaves a 10 x 10 square around the press point.
constexpr int kDragHalfSquare = 5;

} // namespace

PhotoBrowser::PhotoBrowser(ViewHost host, QObject *parent)
    : QObject(parent)
    , m_host(std::move(host))
{
    // Whenever the current index moves, the current photo becomes the record at that row, or none
    // for an invalid index.
    connect(&m_selection, &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                setCurrent(current.isValid() ? m_model.record(current.row()) : nullptr);
            });

    // A single shot with no delay fires once after the pending events are handled, which merges
    // bursts of model signals.
    m_thumbnailTimer.setSingleShot(true);
    m_thumbnailTimer.setInterval(0);
    connect(&m_thumbnailTimer, &QTimer::timeout, this, &PhotoBrowser::wantThumbnails);
    connect(&m_model, &QAbstractItemModel::modelReset, this, &PhotoBrowser::scheduleThumbnails);
    connect(&m_model, &QAbstractItemModel::layoutChanged, this, &PhotoBrowser::scheduleThumbnails);
    connect(&m_model, &QAbstractItemModel::rowsRemoved, this, &PhotoBrowser::scheduleThumbnails);
    connect(&m_model, &QAbstractItemModel::rowsInserted, this, &PhotoBrowser::scheduleThumbnails);
    // Only visible views repaint, so hidden ones cost nothing.
    connect(&m_thumbnails, &ThumbnailSource::thumbnailReady, this, [this] {
        for (const View &view : m_views) {
            if (view.widget->isVisible())
                view.widget->viewport()->update();
        }
    });
    connect(&m_thumbnails, &ThumbnailSource::thumbnailInvalid, this,
            [this] { reportThumbnailProblem(std::string(kInvalidThumbnailMessage)); });
}

PhotoBrowser::~PhotoBrowser() = default;

void PhotoBrowser::addView(QAbstractScrollArea *view, RowsOnScreen rowsOnScreen)
{
    m_views.push_back({view, std::move(rowsOnScreen)});
}

void PhotoBrowser::setCatalogue(Catalogue *catalogue)
{
    m_catalogue = catalogue;
    // The thumbnail source follows the catalogue's file, or gets none when there is no catalogue.
    m_thumbnails.setFile(catalogue != nullptr ? &catalogue->file() : nullptr);
    // Without a catalogue the model loses its rows and columns and the current photo is cleared.
    // With a catalogue, the rows are left for the caller to fill.
    if (catalogue == nullptr) {
        m_model.setRecords({});
        m_model.setColumns({});
        setCurrent(nullptr);
    }
    Q_EMIT catalogueChanged(catalogue);
}

// --- The rows ------------------------------------------------------------------------------------

void PhotoBrowser::AddPhoto(DirectoryInfo *record)
{
    if (record == nullptr)
        return;
    m_model.appendRecord(record);
    // The first photo of an empty list is shown at once, as after opening.
    if (m_current == nullptr && m_model.rowCount() == 1)
        selectFirstRow();
    Refresh();
}

void PhotoBrowser::RemovePhotos(std::span<DirectoryInfo *const> records)
{
    // Thumbnails are forgotten by serial while the records are still in the model and their serial
    // can still be read.
    for (const DirectoryInfo *record : records)
        m_thumbnails.forget(record->serial);
    m_model.removeRecords(records);
    const QModelIndex current = m_selection.currentIndex();
    // When the current row is removed, Qt moves the current index to a neighbouring row, and the
    // current photo follows it. With no valid index left, the photo is cleared.
    setCurrent(current.isValid() ? m_model.record(current.row()) : nullptr);
}

void PhotoBrowser::PhotoChanged(DirectoryInfo *record)
{
    if (record == nullptr)
        return;
    m_thumbnails.forget(record->serial);
    m_model.recordChanged(record);
    scheduleThumbnails();
    if (record != m_current)
        return;
    // A clip added or removed changes what the sound commands may do.
    if (m_host.selectionState)
        m_host.selectionState(true, record->slot(5) != 0);
    Q_EMIT currentPhotoChanged(record);
}

// --- Current photo and selection -------------------------------------------------------------

void PhotoBrowser::selectFirstRow()
{
    if (m_model.rowCount() == 0) {
        setCurrent(nullptr);
        return;
    }
    // Row 0 becomes current, and only its whole row stays selected.
    m_selection.setCurrentIndex(m_model.index(0, 0),
                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    setCurrent(m_model.record(0));
}

bool PhotoBrowser::selectPhotoNamed(const std::string &name)
{
    for (int row = 0; row < m_model.rowCount(); ++row) {
        DirectoryInfo *record = m_model.record(row);
        if (record->name == name) {
            m_selection.setCurrentIndex(m_model.index(row, 0),
                                        QItemSelectionModel::ClearAndSelect
                                            | QItemSelectionModel::Rows);
            setCurrent(record);
            return true;
        }
    }
    return false;
}

void PhotoBrowser::setCurrent(DirectoryInfo *record)
{
    // The same non-null record returns without signals. A null record passes every time, so
    // clearing always reports the state.
    if (record == m_current && record != nullptr)
        return;
    m_current = record;
    if (m_host.selectionState)
        m_host.selectionState(record != nullptr, record != nullptr && record->slot(5) != 0);
    Q_EMIT currentPhotoChanged(record);
}

std::vector<DirectoryInfo *> PhotoBrowser::selectedPhotos() const
{
    QModelIndexList rows = m_selection.selectedRows();
    // selectedRows comes in selection order, and sorting gives model order: rows picked as 7, 2, 5
    // come back as 2, 5, 7.
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    std::vector<DirectoryInfo *> photos;
    photos.reserve(static_cast<std::size_t>(rows.size()));
    for (const QModelIndex &index : rows)
        photos.push_back(m_model.record(index.row()));
    return photos;
}

// --- Thumbnails ------------------------------------------------------------------------------

void PhotoBrowser::ClearThumbnailCache()
{
    m_thumbnails.clear();
    scheduleThumbnails();
}

void PhotoBrowser::scheduleThumbnails()
{
    // A running timer is not restarted, so repeated calls still fire only once.
    if (!m_thumbnailTimer.isActive())
        m_thumbnailTimer.start();
}

const PhotoBrowser::View *PhotoBrowser::viewOnScreen() const
{
    for (const View &view : m_views) {
        if (view.widget->isVisible())
            return &view;
    }
    return nullptr;
}

void PhotoBrowser::wantThumbnails()
{
    const int rows = m_model.rowCount();
    if (rows == 0 || m_catalogue == nullptr || m_views.empty())
        return;
    // Before the window shows, the first view stands for what will be on screen.
    const View *view = viewOnScreen();
    auto [first, last] = (view != nullptr ? *view : m_views.front()).rowsOnScreen();
    // The view's range is clamped into the model. With 100 rows, a range of (95, 120) becomes (95,
    // 99).
    first = std::clamp(first, 0, rows - 1);
    last = std::clamp(last, first, rows - 1);
    // On screen first, then two screenfuls below and one above.
    const int screen = last - first + 1;
    std::vector<DirectoryInfo *> wanted;
    for (int row = first; row <= last; ++row)
        wanted.push_back(m_model.record(row));
    for (int row = last + 1; row < rows && row <= last + 2 * screen; ++row)
        wanted.push_back(m_model.record(row));
    for (int row = first - 1; row >= 0 && row >= first - screen; --row)
        wanted.push_back(m_model.record(row));
    m_thumbnails.want(wanted);
}

void PhotoBrowser::reportThumbnailProblem(const std::string &text)
{
    PostThumbnailMessageOnce(this, m_host.tell, text);
}

void PhotoBrowser::Refresh()
{
    // The visible view takes the focus, and every view repaints, including hidden ones.
    if (const View *view = viewOnScreen())
        view->widget->setFocus();
    for (const View &view : m_views)
        view.widget->viewport()->update();
    scheduleThumbnails();
}

// --- What the views do alike -------------------------------------------------------------------

void PhotoBrowser::runCommand(int id)
{
    if (m_host.dispatch)
        m_host.dispatch(id);
}

void PhotoBrowser::openInformation()
{
    // Nothing happens without an open file. A read-only file gets a message instead of the
    // command.
    if (m_catalogue == nullptr || !m_catalogue->file().isOpen())
        return;
    if (m_catalogue->file().readOnly()) {
        if (m_host.tell)
            m_host.tell(std::string(kReadOnlyMessage));
        return;
    }
    runCommand(cmd::kEditInformation);
}

void PhotoBrowser::showContextMenu(QWidget *parent, const QPoint &globalPosition)
{
    if (!m_host.contextMenu)
        return;
    // The menu is owned here and deleted after exec returns.
    std::unique_ptr<QMenu> menu(m_host.contextMenu(parent));
    if (menu)
        menu->exec(globalPosition);
}

void PhotoBrowser::mousePressed(const QPoint &position, bool onPhoto)
{
    // The press arms a drag only when it lands on a photo. The press point is the centre of the
    // square.
    m_dragArmed = onPhoto;
    m_pressPosition = position;
}

void PhotoBrowser::mouseMoved(QWidget *source, const QPoint &position, Qt::MouseButtons buttons)
{
    if (!m_dragArmed || (buttons & Qt::LeftButton) == 0)
        return;
    const QPoint moved = position - m_pressPosition;
    // A move of (5, -3) stays inside the square; (6, 0) starts the drag.
    if (std::abs(moved.x()) <= kDragHalfSquare && std::abs(moved.y()) <= kDragHalfSquare)
        return;
    // Disarmed before the drag starts, so that further moves cannot start a second drag.
    m_dragArmed = false;
    startDrag(source);
}

std::unique_ptr<QMimeData> PhotoBrowser::dragData() const
{
    auto mime = std::make_unique<QMimeData>();
    if (m_catalogue == nullptr)
        return mime;
    std::vector<std::string> names;
    for (const DirectoryInfo *photo : selectedPhotos())
        names.push_back(photo->name);
    // The block of the catalogue path and the selected names is added only when BuildDragBlock
    // returns one.
    if (const auto block = BuildDragBlock(m_catalogue->file().path(), names))
        mime->setData(QString::fromLatin1(kImageCopyFormat),
                      QByteArray(reinterpret_cast<const char *>(block->data()),
                                 static_cast<qsizetype>(block->size())));
    // The host's preview picture is used first; otherwise the current photo is loaded from the
    // file.
    QImage picture = m_host.previewPicture ? m_host.previewPicture() : QImage();
    if (picture.isNull() && m_current != nullptr) {
        CIDImage image;
        if (LoadForView(m_catalogue->file(), *m_current, image))
            picture = ToQImage(image);
    }
    if (!picture.isNull())
        mime->setImageData(picture);
    return mime;
}

void PhotoBrowser::startDrag(QWidget *source)
{
    if (m_catalogue == nullptr || m_selection.selectedRows().isEmpty())
        return;
    auto *drag = new QDrag(source);
    // The drag takes ownership of the released MIME data.
    drag->setMimeData(dragData().release());
    if (m_host.dragSource)
        m_host.dragSource(true);
    // exec blocks until the drop ends, and the host's drag flag is set for that whole time.
    drag->exec(Qt::CopyAction, Qt::CopyAction);
    if (m_host.dragSource)
        m_host.dragSource(false);
}

} // namespace vmk
