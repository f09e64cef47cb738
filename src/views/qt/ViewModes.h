#pragma once

// The four view modes of the photo views: which of the list and the thumbnail grid shows, its
// row or cell size, and the preview pane's share of the window's width (the outer splitter);
// the layout of the mode in use is saved with the catalogue's options.

#include <QObject>

class QSplitter;

namespace vmk {

class PhotoBrowser;
class PhotoList;
class ThumbnailViewer;

class ViewModes : public QObject
{
    Q_OBJECT

public:
    // outer holds the preview pane and, second, the column with the list and the grid.
    ViewModes(PhotoBrowser &browser, PhotoList &list, ThumbnailViewer &grid, QSplitter &outer,
              QObject *parent = nullptr);

    void SetViewMode(int mode, bool saveFirst);
    // The mode stored in the open catalogue.
    void showStoredMode();
    int viewMode() const { return m_mode; }
    // Gives the preview pane its stored share of the width for the present mode.
    void placeSplitter() { placeSplitter(m_mode); }
    // Column order and widths, splitter percentage and view mode into the database options.
    bool SaveLayout();

Q_SIGNALS:
    void viewModeChanged(int mode);

private:
    void placeSplitter(int mode);

    PhotoBrowser &m_browser;
    PhotoList &m_list;
    ThumbnailViewer &m_grid;
    QSplitter &m_outer;
    int m_mode = -1; // none shown yet
};

} // namespace vmk
