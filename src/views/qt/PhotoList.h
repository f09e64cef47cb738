#pragma once

// The photo list: one row per photo of the open catalogue with its thumbnail, sound mark, user
// columns and name; the current photo and the selection (shared with the thumbnail grid); the
// sort; the user's column order and widths; the four view modes, two of which give the space to
// the thumbnail grid; drags of the selected photos; the context menu, Delete and double click
// through the main window's commands.

#include "views/qt/PhotoListModel.h"
#include "views/qt/ThumbnailSource.h"
#include "views/qt/ViewHost.h"

#include <memory>
#include <span>
#include <vector>

#include <QFont>
#include <QPoint>
#include <QTableView>
#include <QTimer>

class QMimeData;
class QSplitter;

namespace vmk {

class Catalogue;
class DirectoryInfo;
class ThumbnailViewer;

class PhotoList : public QTableView
{
    Q_OBJECT

public:
    explicit PhotoList(ViewHost host, QWidget *parent = nullptr);
    ~PhotoList() override;

    // The splitters the panes sit in (outer: preview | right column; inner: list above grid)
    // and the grid that shows the photos in modes 0 and 1.
    void setPanes(QSplitter *outer, QSplitter *inner, ThumbnailViewer *grid);
    // The open catalogue, or nullptr when it closes (the rows go).
    void setCatalogue(Catalogue *catalogue);
    Catalogue *catalogue() const { return m_catalogue; }

    // Columns and rows afresh from the catalogue; the start-up sort and the stored view mode.
    void Fill();
    // A new photo gets a row at the end.
    void AddPhoto(DirectoryInfo *record);
    // The rows become the given records (filters), sorted again by the sort column.
    void ShowRecords(std::vector<DirectoryInfo *> records);
    // The rows of photos about to be deleted go (their thumbnails too).
    void RemovePhotos(std::span<DirectoryInfo *const> records);
    // A photo's picture or values changed.
    void PhotoChanged(DirectoryInfo *record);
    void SetViewMode(int mode, bool saveFirst);
    // Gives the preview pane its stored share of the width for the present mode.
    void placeSplitter() { placeSplitter(m_mode); }
    // Column order and widths, splitter percentage and view mode into the database options.
    bool SaveLayout();
    void ClearThumbnailCache();
    // Focuses the visible view and repaints the list and the grid.
    void Refresh();

    // A header click: the column's direction flips (first click descending) and the rows are
    // sorted by it.
    void sortByHeader(int column);
    int sortColumn() const { return m_sortColumn; }

    int viewMode() const { return m_mode; }
    DirectoryInfo *currentPhoto() const { return m_current; }
    // Selected photos in list order.
    std::vector<DirectoryInfo *> selectedPhotos() const;
    int photoCount() const { return m_model.rowCount(); }
    // Display position -> column index.
    std::vector<int> columnOrder() const;
    const QFont &bodyFont() const { return m_bodyFont; }

    PhotoListModel &photoModel() { return m_model; }
    ThumbnailSource &thumbnails() { return m_thumbnails; }
    ThumbnailViewer *grid() const { return m_grid; }
    const ViewHost &host() const { return m_host; }

    // What a drag of the selected photos carries: the "VMKImageCopy" block (when the
    // catalogue's path fits it) and the current picture as image data.
    std::unique_ptr<QMimeData> dragData() const;
    void startDrag();
    // Double click on a photo: the information dialog, or the read-only message.
    void openInformation();
    void showContextMenu(const QPoint &globalPosition);
    // Says which thumbnails to decode ahead, after the views scrolled, resized or changed rows.
    void scheduleThumbnails();
    // The once-per-run thumbnail messages, posted.
    void reportThumbnailProblem(const std::string &text);

Q_SIGNALS:
    void currentPhotoChanged(vmk::DirectoryInfo *record);
    void viewModeChanged(int mode);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyBodyFont();
    void applyColumnOrder();
    void applyStartupSort();
    void sortRows(int column, bool descending);
    void placeSplitter(int mode);
    void currentRowChanged(const QModelIndex &current);
    void setCurrent(DirectoryInfo *record);
    void selectFirstRow();
    void wantThumbnails();

    ViewHost m_host;
    PhotoListModel m_model;
    ThumbnailSource m_thumbnails;
    Catalogue *m_catalogue = nullptr;
    ThumbnailViewer *m_grid = nullptr;
    QSplitter *m_outer = nullptr;
    QSplitter *m_inner = nullptr;
    DirectoryInfo *m_current = nullptr;
    QFont m_bodyFont;
    int m_sortColumn = -1; // none chosen
    std::vector<bool> m_descending;
    int m_mode = -1;
    int m_previousMode = -1;
    QPoint m_pressPosition;
    bool m_dragArmed = false;
    QTimer m_thumbnailTimer;
};

} // namespace vmk
