#pragma once

// The thumbnail grid of view modes 0 and 1: the browser's rows as cells of thumbnails, with its
// selection and current photo (the list shows the same). Clicks, keys, drags, the context menu
// and double clicks act as in the list.

#include "views/GridLayout.h"

#include <utility>

#include <QAbstractScrollArea>

namespace vmk {

class PhotoBrowser;

class ThumbnailViewer : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit ThumbnailViewer(PhotoBrowser &browser, QWidget *parent = nullptr);

    void setLargeThumbnails(bool large);
    // The grid from the window's size and the number of photos.
    void Relayout();
    // Shows the selection: back to the top when nothing is selected; takes the focus.
    void SyncFromList();

    const GridLayout &layout() const { return m_layout; }
    // The item at a point of the viewport, or -1.
    int itemAt(const QPoint &point) const;
    QRect cellRect(int item) const;
    // The first and last item at least partly on screen.
    std::pair<int, int> visibleItems() const;
    // A click on an item as the mouse makes it (with Shift and Ctrl as given).
    void clickItem(int item, Qt::KeyboardModifiers modifiers);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    int itemCount() const;
    void ensureVisible(int item);

    PhotoBrowser &m_browser;
    bool m_large = false;
    GridLayout m_layout;
};

} // namespace vmk
