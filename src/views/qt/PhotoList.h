#pragma once

// The photo list: one row per photo of the browser with its thumbnail, sound mark, user columns
// and name; the sort; the user's column order and widths; the body font. The rows, the
// selection, the thumbnails and what clicks, keys and drags do come from the browser, which the
// thumbnail grid shares.

#include "views/PhotoColumns.h"

#include <utility>
#include <vector>

#include <QFont>
#include <QTableView>

namespace vmk {

class DirectoryInfo;
class PhotoBrowser;
class PhotoListDelegate;

class PhotoList : public QTableView
{
    Q_OBJECT

public:
    explicit PhotoList(PhotoBrowser &browser, QWidget *parent = nullptr);
    ~PhotoList() override;

    // Columns and rows afresh from the browser's catalogue, with the start-up sort; the first
    // photo becomes current.
    void Fill();
    // The rows become the given records: kept in the order given (a filter keeps the list's
    // order) or sorted again by the sort column. No photo is current afterwards.
    void ShowRecords(std::vector<DirectoryInfo *> records, bool sortAgain);

    // A header click: the column's direction flips (first click descending) and the rows are
    // sorted by it.
    void sortByHeader(int column);
    int sortColumn() const { return m_sortColumn; }

    // The row height and thumbnail column width of a view mode with columns.
    void setRowImage(const RowImageSize &image);
    void scrollToSelection();
    // Column order and widths into the catalogue's options (written with its header).
    void storeColumns();
    // Display position -> column index.
    std::vector<int> columnOrder() const;
    const QFont &bodyFont() const;
    // The body font again from "PhotoListBodyFont" after it changed, and the rows in it.
    void reloadBodyFont();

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
    void widenDateColumns();
    void applyColumnOrder();
    void applyStartupSort();
    void sortRows(int column, bool descending);
    std::pair<int, int> rowsOnScreen() const;

    PhotoBrowser &m_browser;
    PhotoListDelegate *m_delegate;
    int m_sortColumn = -1; // none chosen
    std::vector<bool> m_descending;
};

} // namespace vmk
