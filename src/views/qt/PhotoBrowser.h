#pragma once

// The state the photo views share: the open catalogue, the rows (one model), the selection and
// the current photo (one selection model), the thumbnails, the drag of the selected photos and
// the main window behind them (ViewHost). The photo list and the thumbnail grid each take the
// browser and show its rows their own way; whatever one view changes, the other shows.
// Subsystems that add, change or remove photos tell the browser.

#include "views/qt/PhotoListModel.h"
#include "views/qt/ThumbnailSource.h"
#include "views/qt/ViewHost.h"

#include <functional>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include <QItemSelectionModel>
#include <QObject>
#include <QPoint>
#include <QTimer>

class QAbstractScrollArea;
class QMimeData;
class QWidget;

namespace vmk {

class Catalogue;
class DirectoryInfo;

class PhotoBrowser : public QObject
{
    Q_OBJECT

public:
    // The first and last row a view has at least partly on screen.
    using RowsOnScreen = std::function<std::pair<int, int>()>;

    explicit PhotoBrowser(ViewHost host, QObject *parent = nullptr);
    ~PhotoBrowser() override;

    // The open catalogue, or nullptr when it closes (the rows go).
    void setCatalogue(Catalogue *catalogue);
    Catalogue *catalogue() const { return m_catalogue; }

    PhotoListModel &model() { return m_model; }
    const PhotoListModel &model() const { return m_model; }
    QItemSelectionModel &selection() { return m_selection; }
    ThumbnailSource &thumbnails() { return m_thumbnails; }
    const ViewHost &host() const { return m_host; }

    // A view of the rows; the one on screen says which thumbnails are wanted and takes the
    // focus on Refresh. Views are registered once, in the order they are made.
    void addView(QAbstractScrollArea *view, RowsOnScreen rowsOnScreen);

    // --- The rows ---
    int photoCount() const { return m_model.rowCount(); }
    // A new photo gets a row at the end.
    void AddPhoto(DirectoryInfo *record);
    // The rows of photos about to be deleted go (their thumbnails too).
    void RemovePhotos(std::span<DirectoryInfo *const> records);
    // A photo's picture or values changed.
    void PhotoChanged(DirectoryInfo *record);

    // --- Current photo and selection ---
    DirectoryInfo *currentPhoto() const { return m_current; }
    // Selected photos in row order.
    std::vector<DirectoryInfo *> selectedPhotos() const;
    // The first row becomes the selection and the current photo (none when there are no rows).
    void selectFirstRow();
    // The row of the photo of that name becomes the selection and the current photo; false when
    // no row shows such a photo.
    bool selectPhotoNamed(const std::string &name);
    // No current photo until the selection gives one (the rows are being replaced).
    void clearCurrentPhoto() { setCurrent(nullptr); }

    // --- Thumbnails ---
    void ClearThumbnailCache();
    // Says which thumbnails to decode ahead, once the views have scrolled, resized or changed
    // rows.
    void scheduleThumbnails();
    // The once-per-run thumbnail messages, posted.
    void reportThumbnailProblem(const std::string &text);

    // Focuses the view on screen, repaints the views and asks for their thumbnails.
    void Refresh();

    // --- What the views do alike ---
    // Runs a main-window command (Delete from a key).
    void runCommand(int id);
    // Double click on a photo: the information dialog, or the read-only message.
    void openInformation();
    void showContextMenu(QWidget *parent, const QPoint &globalPosition);
    // The drag gesture: armed by a left-button press on a photo; the drag of the selection
    // starts when the mouse leaves a 10 x 10 square round the press point with the button held.
    void mousePressed(const QPoint &position, bool onPhoto);
    void mouseMoved(QWidget *source, const QPoint &position, Qt::MouseButtons buttons);
    void mouseReleased() { m_dragArmed = false; }
    // What a drag of the selected photos carries: the "VMKImageCopy" block (when the
    // catalogue's path fits it) and the current picture as image data.
    std::unique_ptr<QMimeData> dragData() const;
    void startDrag(QWidget *source);

Q_SIGNALS:
    void currentPhotoChanged(vmk::DirectoryInfo *record);
    // The catalogue was set (nullptr: it closed).
    void catalogueChanged(vmk::Catalogue *catalogue);

private:
    struct View
    {
        QAbstractScrollArea *widget;
        RowsOnScreen rowsOnScreen;
    };

    void setCurrent(DirectoryInfo *record);
    void wantThumbnails();
    const View *viewOnScreen() const;

    ViewHost m_host;
    PhotoListModel m_model;
    QItemSelectionModel m_selection{&m_model};
    ThumbnailSource m_thumbnails;
    std::vector<View> m_views;
    Catalogue *m_catalogue = nullptr;
    DirectoryInfo *m_current = nullptr;
    QPoint m_pressPosition;
    bool m_dragArmed = false;
    QTimer m_thumbnailTimer;
};

} // namespace vmk
