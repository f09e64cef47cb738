/*
 * Draws the browser's photos as a grid of thumbnail cells and turns mouse and key input into
 * changes of the browser's shared selection model. m_layout, from ComputeGridLayout, sets the
 * column count and cell size. Item n sits in row n / columns and column n % columns, and the
 * vertical scroll bar's value is the pixel offset of the grid's top. Painting only looks
 * thumbnails up in the browser's source. Relayout and scrolling ask the browser to schedule
 * loading, and the browser learns the visible range through the function given to addView.
 */
#include "views/qt/ThumbnailViewer.h"

#include "views/qt/PhotoBrowser.h"
#include "views/qt/ThumbnailPainting.h"

#include <algorithm>
#include <array>

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

namespace vmk {
namespace {

const QColor kWhite(255, 255, 255);
const QColor kLightGrey(128, 128, 134);
const QColor kDarkGrey(64, 64, 70);

// Only the navigation keys map to a grid key; any other key gives nullopt and goes to the base
// class.
std::optional<GridKey> KeyOf(int key)
{
    switch (key) {
    case Qt::Key_Left:
        return GridKey::Left;
    case Qt::Key_Right:
        return GridKey::Right;
    case Qt::Key_Up:
        return GridKey::Up;
    case Qt::Key_Down:
        return GridKey::Down;
    case Qt::Key_PageUp:
        return GridKey::PageUp;
    case Qt::Key_PageDown:
        return GridKey::PageDown;
    case Qt::Key_Home:
        return GridKey::Home;
    case Qt::Key_End:
        return GridKey::End;
    default:
        return std::nullopt;
    }
}

} // namespace

ThumbnailViewer::ThumbnailViewer(PhotoBrowser &browser, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_browser(browser)
{
    setObjectName(QStringLiteral("ThumbnailPane"));
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    // paintEvent fills every exposed rectangle itself, so Qt need not clear the background first.
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    QItemSelectionModel *selection = &m_browser.selection();
    connect(selection, &QItemSelectionModel::selectionChanged, viewport(),
            qOverload<>(&QWidget::update));
    connect(selection, &QItemSelectionModel::currentChanged, viewport(),
            qOverload<>(&QWidget::update));
    // Whoever moves the current photo (a key, a command stepping through the rows), it comes
    // into sight, as the list's current row does.
    connect(selection, &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid() && isVisible())
                    ensureVisible(current.row());
            });
    auto &model = m_browser.model();
    // Row count changes alter the grid's height and scroll range, so these relayout. layoutChanged
    // keeps the count and only repaints.
    connect(&model, &QAbstractItemModel::modelReset, this, &ThumbnailViewer::Relayout);
    connect(&model, &QAbstractItemModel::rowsInserted, this, &ThumbnailViewer::Relayout);
    connect(&model, &QAbstractItemModel::rowsRemoved, this, &ThumbnailViewer::Relayout);
    connect(&model, &QAbstractItemModel::layoutChanged, viewport(), qOverload<>(&QWidget::update));
    m_browser.addView(this, [this] { return visibleItems(); });
}

void ThumbnailViewer::setLargeThumbnails(bool large)
{
    m_large = large;
    Relayout();
}

int ThumbnailViewer::itemCount() const
{
    return m_browser.photoCount();
}

void ThumbnailViewer::Relayout()
{
    // The scroll bar is always on, so its width is taken off before the columns are counted.
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    m_layout = ComputeGridLayout(m_large, width() - scrollBar, viewport()->height(), itemCount());
    QScrollBar *bar = verticalScrollBar();
    // Example: an extent of 1200 pixels in a 500 pixel viewport scrolls from 0 to 700. A grid
    // shorter than the viewport gets the range 0 to 0.
    bar->setRange(0, std::max(m_layout.extentHeight - viewport()->height(), 0));
    bar->setPageStep(std::max(m_layout.pageHeight, 1));
    // A wheel or arrow step scrolls a quarter of a cell, and at least 1 pixel.
    bar->setSingleStep(std::max(m_layout.cellHeight / 4, 1));
    // The cells changed size: the focused photo stays in sight.
    if (const QModelIndex current = m_browser.selection().currentIndex(); current.isValid())
        ensureVisible(current.row());
    viewport()->update();
    m_browser.scheduleThumbnails();
}

void ThumbnailViewer::SyncFromList()
{
    QItemSelectionModel *selection = &m_browser.selection();
    // With nothing selected the grid goes back to the top. Otherwise the current photo is brought
    // into sight.
    if (!selection->hasSelection())
        verticalScrollBar()->setValue(0);
    else if (selection->currentIndex().isValid())
        ensureVisible(selection->currentIndex().row());
    if (isVisible())
        setFocus();
    viewport()->update();
}

QRect ThumbnailViewer::cellRect(int item) const
{
    // Example: with 4 columns, item 9 is in column 1 and row 2, so its top is 2 * cellHeight minus
    // the scroll offset.
    const int column = item % m_layout.columns;
    const int row = item / m_layout.columns;
    return {column * m_layout.cellWidth, row * m_layout.cellHeight - verticalScrollBar()->value(),
            m_layout.cellWidth, m_layout.cellHeight};
}

int ThumbnailViewer::itemAt(const QPoint &point) const
{
    // Points right of the last column, in the gap left over from the width, hit no item.
    if (point.x() < 0 || point.x() >= m_layout.extentWidth)
        return -1;
    const int y = point.y() + verticalScrollBar()->value();
    if (y < 0)
        return -1;
    // Example: 4 columns of 100 x 120 cells, point (250, 30) and offset 200 give y 230, row 1,
    // column 2 and item 6. An empty slot after the last item gives -1.
    const int item = (y / m_layout.cellHeight) * m_layout.columns + point.x() / m_layout.cellWidth;
    return item < itemCount() ? item : -1;
}

std::pair<int, int> ThumbnailViewer::visibleItems() const
{
    const int top = verticalScrollBar()->value();
    const int firstRow = top / m_layout.cellHeight;
    // The last pixel row of the viewport is top + height - 1, so a cell row that starts exactly
    // below the viewport is not counted. A zero-height viewport is taken as 1 pixel.
    const int lastRow = (top + std::max(viewport()->height(), 1) - 1) / m_layout.cellHeight;
    const int count = itemCount();
    // Example: offset 250, cells 100 high, viewport 300 and 4 columns give rows 2 to 5, so items 8
    // to 23. Both ends are clamped to the last item, and an empty grid gives {0, 0}.
    return {std::min(firstRow * m_layout.columns, std::max(count - 1, 0)),
            std::min((lastRow + 1) * m_layout.columns - 1, std::max(count - 1, 0))};
}

void ThumbnailViewer::ensureVisible(int item)
{
    if (item < 0)
        return;
    const QRect cell = cellRect(item);
    QScrollBar *bar = verticalScrollBar();
    // Scrolls by the least amount. A cell above the top is aligned to the top, and one below the
    // bottom is aligned to the bottom. Example: a cell bottom of 649 in a 500 pixel viewport
    // scrolls down 150.
    if (cell.top() < 0)
        bar->setValue(bar->value() + cell.top());
    else if (cell.bottom() >= viewport()->height())
        bar->setValue(bar->value() + cell.bottom() - viewport()->height() + 1);
}

void ThumbnailViewer::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    // The whole exposed area turns dark blue first, which is why the widget can be marked opaque.
    painter.fillRect(event->rect(), kDarkBlue);
    const int count = itemCount();
    if (count == 0)
        return;
    QItemSelectionModel *selection = &m_browser.selection();
    const auto &model = m_browser.model();
    const int focused = selection->currentIndex().isValid() ? selection->currentIndex().row() : -1;
    const auto [first, last] = visibleItems();
    for (int item = first; item <= last && item < count; ++item) {
        const QRect cell = cellRect(item);
        if (!cell.intersects(event->rect()))
            continue;
        const bool selected = selection->isRowSelected(item, {});
        // Four one-pixel rings are drawn from the outside in, with one pen each. The focused photo
        // gets two white rings. A selected photo shows only while the grid has the keyboard focus;
        // otherwise it is drawn like an unselected one.
        std::array<QColor, 4> pens;
        if (item == focused)
            pens = {kLightGrey, kWhite, kWhite, kLightGrey};
        else if (selected && hasFocus())
            pens = {kLightGrey, kWhite, kLightGrey, kLightGrey};
        else
            pens = {kDarkBlue, kDarkGrey, kLightGrey, kDarkGrey};
        // A one-pixel outline of drawRect covers one pixel more than the rectangle, so the outer
        // ring is shrunk by one at the right and bottom.
        QRect frame = cell.adjusted(0, 0, -1, -1);
        for (const QColor &pen : pens) {
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(frame);
            frame.adjust(1, 1, -1, -1);
        }
        // Inset by 4 pixels, just inside the four rings.
        const QRect inner = cell.adjusted(4, 4, -4, -4);
        // A picture area smaller than 10 pixels is left dark, and the browser gets the rectangle
        // message.
        if (inner.width() < 10 || inner.height() < 10) {
            painter.fillRect(inner, kDarkBlue);
            m_browser.reportThumbnailProblem(BadRectangleMessage(inner));
            continue;
        }
        const auto serial = model.data(model.index(item, 0), PhotoListModel::SerialRole).toUInt();
        PaintThumbnail(painter, inner, m_browser.thumbnails().find(serial));
    }
}

void ThumbnailViewer::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    Relayout();
}

void ThumbnailViewer::scrollContentsBy(int, int)
{
    // The whole viewport is repainted instead of being scrolled, and thumbnails are scheduled for
    // the new visible range.
    viewport()->update();
    m_browser.scheduleThumbnails();
}

void ThumbnailViewer::clickItem(int item, Qt::KeyboardModifiers modifiers)
{
    const int count = itemCount();
    if (item < 0 || item >= count)
        return;
    QItemSelectionModel *selection = &m_browser.selection();
    const auto &model = m_browser.model();
    // The lowest selected row, or -1 when none is selected, is what ClickSelection gets as the
    // start of a Shift range.
    int firstSelected = -1;
    for (const QModelIndex &index : selection->selectedRows())
        firstSelected = firstSelected < 0 ? index.row() : std::min(firstSelected, index.row());
    const GridClick click = ClickSelection(item, firstSelected, selection->isRowSelected(item, {}),
                                           (modifiers & Qt::ShiftModifier) != 0,
                                           (modifiers & Qt::ControlModifier) != 0);
    const QItemSelection range(model.index(click.from, 0), model.index(click.to, 0));
    // Toggle flips the rows, ClearAndSelect replaces the selection, and Select adds to it. Rows
    // makes each index stand for its whole row.
    QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::Rows;
    if (click.toggle)
        flags |= QItemSelectionModel::Toggle;
    else if (click.clearFirst)
        flags |= QItemSelectionModel::ClearAndSelect;
    else
        flags |= QItemSelectionModel::Select;
    selection->select(range, flags);
    if (click.focusClicked)
        selection->setCurrentIndex(model.index(item, 0), QItemSelectionModel::NoUpdate);
    ensureVisible(item);
    viewport()->update();
}

void ThumbnailViewer::mousePressEvent(QMouseEvent *event)
{
    const QPoint position = event->position().toPoint();
    const int item = itemAt(position);
    // The browser is told of every press, with whether it was a left press on an item.
    m_browser.mousePressed(position, item >= 0 && event->button() == Qt::LeftButton);
    if (item < 0)
        return;
    if (event->button() == Qt::LeftButton)
        clickItem(item, event->modifiers());
    else if (event->button() == Qt::RightButton && !m_browser.selection().isRowSelected(item, {}))
        clickItem(item, {});
}

void ThumbnailViewer::mouseMoveEvent(QMouseEvent *event)
{
    m_browser.mouseMoved(this, event->position().toPoint(), event->buttons());
}

void ThumbnailViewer::mouseReleaseEvent(QMouseEvent *)
{
    m_browser.mouseReleased();
}

void ThumbnailViewer::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (itemAt(event->position().toPoint()) >= 0)
        m_browser.openInformation();
}

void ThumbnailViewer::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete) {
        m_browser.runCommand(cmd::kDelete);
        return;
    }
    const std::optional<GridKey> key = KeyOf(event->key());
    if (!key) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const QModelIndex current = m_browser.selection().currentIndex();
    // The current row is -1 when there is none. clickItem ignores a target outside 0 to count - 1.
    const int target = GridKeyTarget(*key, current.isValid() ? current.row() : -1, itemCount(),
                                     m_layout, viewport()->width(), viewport()->height());
    clickItem(target, event->modifiers());
}

void ThumbnailViewer::contextMenuEvent(QContextMenuEvent *event)
{
    m_browser.showContextMenu(this, event->globalPos());
}

} // namespace vmk
