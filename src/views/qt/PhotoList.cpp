/*
 * Shows the browser's rows as a table. The constructor attaches the browser's shared model and
 * selection model and a painting delegate, then registers itself as one of the browser's views.
 * Fill rebuilds everything from the catalogue in a fixed order: body font, columns and stored
 * widths, wider date columns, stored column order, all photos, the start-up sort and finally the
 * first row selected. ShowRecords replaces only the rows. Sorting keeps one direction flag per
 * column in m_descending, which Fill sizes, plus m_sortColumn, which goes back to -1 when the
 * catalogue closes. Mouse, key and menu events go to the browser, and scrolling, resizing and
 * sorting each ask it to schedule thumbnails.
 */
#include "views/qt/PhotoList.h"

#include "catalogue/Catalogue.h"
#include "platform/qt/WaitCursor.h"
#include "store/BlockFile.h"
#include "views/CellText.h"
#include "views/FontRecord.h"
#include "views/qt/PhotoBrowser.h"
#include "views/qt/PhotoListDelegate.h"
#include "views/qt/ThumbnailPainting.h"

#include <algorithm>

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionFocusRect>

namespace vmk {

PhotoList::PhotoList(PhotoBrowser &browser, QWidget *parent)
    : QTableView(parent)
    , m_browser(browser)
    , m_delegate(new PhotoListDelegate(browser, this))
{
    setObjectName(QStringLiteral("PhotoListPane"));
    // The model and selection model belong to the browser, so the thumbnail grid shows these same
    // rows and this same selection.
    setModel(&m_browser.model());
    setSelectionModel(&m_browser.selection());
    setItemDelegate(m_delegate);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(true);
    setDragEnabled(false); // drags are started by the browser, with the program's own data
    setAcceptDrops(true); // dropped files reach the main window
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows start at the default view mode's thumbnail height; Fixed mode keeps every row that
    // height until setRowImage changes it.
    verticalHeader()->setDefaultSectionSize(RowImageOfMode(kDefaultViewMode).height);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    // setRowImage applies the same 5-pixel floor to the last displayed column.
    horizontalHeader()->setMinimumSectionSize(5);
    // This font is only a start; Fill and reloadBodyFont replace it with the font stored in the
    // catalogue.
    m_delegate->setBodyFont(font());

    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &PhotoList::sortByHeader);
    // Each scroll step changes the rows on screen, so the browser plans again which thumbnails to
    // decode.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, &m_browser,
            &PhotoBrowser::scheduleThumbnails);
    // Once the catalogue closes, no sort column remains, so a later ShowRecords with sortAgain
    // does not sort by a column of the old catalogue.
    connect(&m_browser, &PhotoBrowser::catalogueChanged, this, [this](Catalogue *catalogue) {
        if (catalogue == nullptr)
            m_sortColumn = -1;
    });
    // The browser calls this to learn which rows this list has on screen.
    m_browser.addView(this, [this] { return rowsOnScreen(); });
}

PhotoList::~PhotoList() = default;

const QFont &PhotoList::bodyFont() const
{
    return m_delegate->bodyFont();
}

// --- Filling ------------------------------------------------------------------------------------

void PhotoList::Fill()
{
    Catalogue *catalogue = m_browser.catalogue();
    // Every step below reads the catalogue, so with none open the list stays as it is.
    if (catalogue == nullptr)
        return;
    PhotoListModel &model = m_browser.model();
    applyBodyFont();
    m_browser.ClearThumbnailCache();
    // The current photo is cleared before the rows change; selectFirstRow at the end sets a new
    // one.
    m_browser.clearCurrentPhoto();
    // Painting is held off while columns and rows are rebuilt, and it is turned back on as the
    // last step.
    setUpdatesEnabled(false);
    model.setColumns(BuildPhotoColumns(catalogue->columns(), catalogue->options()));
    // One flag per column, all false. sortByHeader flips a flag before it sorts, so the first
    // click on a column sorts descending.
    m_descending.assign(static_cast<std::size_t>(model.columnCount()), false);
    for (int column = 0; column < model.columnCount(); ++column)
        setColumnWidth(column, model.columns()[static_cast<std::size_t>(column)].width);
    // This runs after the stored widths are set, because it only ever widens a column.
    widenDateColumns();
    applyColumnOrder();
    std::vector<DirectoryInfo *> records;
    // The model keeps raw pointers; the photos themselves stay owned by the catalogue's file.
    records.reserve(catalogue->file().photos().size());
    for (const auto &photo : catalogue->file().photos())
        records.push_back(photo.get());
    model.setRecords(std::move(records));
    // The sort column is reset first, so if no start-up sort applies, none is left set.
    m_sortColumn = -1;
    applyStartupSort();
    // This comes after the sort, so the first row is the first in sorted order.
    m_browser.selectFirstRow();
    setUpdatesEnabled(true);
}

void PhotoList::reloadBodyFont()
{
    if (m_browser.catalogue() == nullptr)
        return;
    applyBodyFont();
    widenDateColumns();
    doItemsLayout();
    viewport()->update();
}

void PhotoList::widenDateColumns()
{
    // Dates show whole in the body font, however narrow the stored width.
    const PhotoListModel &model = m_browser.model();
    // Date widths are measured in the body font, so reloadBodyFont calls this again after a font
    // change.
    const TextWidth measure = CellTextWidth(bodyFont());
    for (int column = 0; column < model.columnCount(); ++column) {
        const PhotoColumn &shown = model.columns()[static_cast<std::size_t>(column)];
        // Only user columns of type kDateTime change, and their width only grows because of the
        // max with the current width.
        if (shown.definition != nullptr && shown.definition->type == kDateTime)
            setColumnWidth(
                column,
                std::max(columnWidth(column), DateColumnMinimumWidth(*shown.definition, measure)));
    }
}

void PhotoList::applyBodyFont()
{
    Catalogue &catalogue = *m_browser.catalogue();
    const FontRecord stored = DecodeFontRecord(catalogue.GetArrayOption(
        option::kPhotoListBodyFont.name, option::kPhotoListBodyFont.missing.integer));
    QFont chosen = QApplication::font(this);
    if (stored.isSet()) {
        QFont wanted(QString::fromStdString(stored.face));
        // The stored height is kept negative, as it is written below, so its magnitude is used as
        // the pixel size, at least 1. For example, -13 gives 13 px.
        wanted.setPixelSize(std::max<int>(std::abs(stored.height), 1));
        // The stored weight is clamped into 1..1000 before it is cast to QFont::Weight.
        wanted.setWeight(static_cast<QFont::Weight>(std::clamp<int>(stored.weight, 1, 1000)));
        wanted.setItalic(stored.italic);
        wanted.setUnderline(stored.underline);
        // A face the system does not have falls back to the list's own font.
        if (QFontInfo(wanted).family().compare(wanted.family(), Qt::CaseInsensitive) == 0)
            chosen = wanted;
    }
    m_delegate->setBodyFont(chosen);
    // The record written back describes the font that was actually resolved, not the one
    // requested, so the option holds what the list shows.
    const QFontInfo used(chosen);
    FontRecord record;
    // The pixel size is clamped into 1..32767 and negated so it fits int16. For example, 13 px is
    // stored as -13.
    record.height = static_cast<std::int16_t>(-std::clamp(used.pixelSize(), 1, 32767));
    record.weight = static_cast<std::int16_t>(used.weight());
    record.italic = used.italic();
    record.underline = used.underline();
    record.face = used.family().toStdString();
    // The option is set now and written with the catalogue header later.
    catalogue.SetArrayOption(option::kPhotoListBodyFont.name, EncodeFontRecord(record),
                             HeaderWrite::Later);
}

void PhotoList::applyColumnOrder()
{
    const int count = m_browser.model().columnCount();
    const std::optional<std::vector<int>> order =
        ValidColumnOrder(m_browser.catalogue()->GetArrayOption(
                             option::kColumnOrder.name, option::kColumnOrder.missing.integer),
                         count);
    QHeaderView *header = horizontalHeader();
    // Natural order first, then the stored one when it is a permutation of these columns.
    for (int position = 0; position < count; ++position)
        header->moveSection(header->visualIndex(position), position);
    // Without a usable stored order, the natural order set just above stays.
    if (!order)
        return;
    // Each pass brings the wanted logical column to position p. Positions before p are already
    // settled, so later moves leave them alone. For example, with order {2,0,1}, position 0 takes
    // column 2, which gives [2,0,1]; column 0 is then already at position 1.
    for (int position = 0; position < count; ++position)
        header->moveSection(header->visualIndex((*order)[static_cast<std::size_t>(position)]),
                            position);
}

void PhotoList::applyStartupSort()
{
    const Catalogue &catalogue = *m_browser.catalogue();
    const int rule = IntOption(catalogue.options(), option::kCuratorStartupSort);
    // A rule of 1 sorts descending and 2 sorts ascending; any other value means no start-up sort.
    if (rule != 1 && rule != 2)
        return;
    const std::string name(TextOption(catalogue.options(), option::kStartupSortColumn));
    const auto &columns = m_browser.model().columns();
    // Only user columns are matched, by title, and the first match wins.
    for (std::size_t column = 0; column < columns.size(); ++column) {
        if (columns[column].kind == PhotoColumnKind::User && columns[column].title == name) {
            // The flag is set to the start-up direction, so the next header click on this column
            // flips from it.
            m_descending[column] = rule == 1;
            sortRows(static_cast<int>(column), rule == 1);
            return;
        }
    }
}

void PhotoList::ShowRecords(std::vector<DirectoryInfo *> records, bool sortAgain)
{
    setUpdatesEnabled(false);
    m_browser.ClearThumbnailCache();
    m_browser.model().setRecords(std::move(records));
    // This comes after setRecords. Nothing is current until the selection supplies a photo.
    m_browser.clearCurrentPhoto();
    // With sortAgain false, or with no sort column, the records keep the order they were given in.
    if (sortAgain && m_sortColumn >= 0)
        sortRows(m_sortColumn, m_descending[static_cast<std::size_t>(m_sortColumn)]);
    setUpdatesEnabled(true);
    // Refresh focuses the view on screen, repaints both views and asks for thumbnails.
    m_browser.Refresh();
}

// --- Sorting -------------------------------------------------------------------------------------

void PhotoList::sortByHeader(int column)
{
    if (column < 0 || column >= m_browser.model().columnCount())
        return;
    m_sortColumn = column;
    const auto flag = static_cast<std::size_t>(column);
    // A fresh column goes false to true, which is descending; a second click goes back to
    // ascending.
    m_descending[flag] = !m_descending[flag];
    // The wait cursor stays for the scope of this method, which covers the sort.
    WaitCursor wait;
    sortRows(column, m_descending[flag]);
}

void PhotoList::sortRows(int column, bool descending)
{
    // The sort column is set here too, so the start-up sort records its column.
    m_sortColumn = column;
    m_browser.model().sortByColumn(column, descending);
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setSortIndicator(column,
                                         descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    // The model moves persistent indexes with their photos, so the selection survives the sort.
    // The list then scrolls to the topmost selected row.
    const QModelIndexList selected = selectionModel()->selectedRows();
    if (!selected.isEmpty()) {
        int first = selected.front().row();
        for (const QModelIndex &index : selected)
            first = std::min(first, index.row());
        scrollTo(m_browser.model().index(first, 0));
    }
    // Sorting changes which photos are on screen.
    m_browser.scheduleThumbnails();
}

// --- Layout --------------------------------------------------------------------------------------

void PhotoList::setRowImage(const RowImageSize &image)
{
    verticalHeader()->setDefaultSectionSize(image.height);
    // Logical column 0 gets image.columnWidth, wherever it is currently displayed.
    setColumnWidth(0, image.columnWidth);
    const int count = m_browser.model().columnCount();
    if (count > 0) {
        // The column in the last display position is kept at least 5 px wide.
        const int last = horizontalHeader()->logicalIndex(count - 1);
        if (columnWidth(last) < 5)
            setColumnWidth(last, 5);
    }
}

void PhotoList::scrollToSelection()
{
    const QModelIndexList selected = selectionModel()->selectedRows();
    if (!selected.isEmpty())
        scrollTo(selected.front());
}

void PhotoList::storeColumns()
{
    Catalogue &catalogue = *m_browser.catalogue();
    const PhotoListModel &model = m_browser.model();
    const int count = model.columnCount();
    // With fewer than 3 columns, nothing is stored at all.
    if (count < 3)
        return;
    // The order is stored as display position to logical index, the same form columnOrder returns.
    catalogue.SetArrayOption(option::kColumnOrder.name, StoredColumnOrder(columnOrder()),
                             HeaderWrite::Later);
    auto &definitions = catalogue.columns();
    for (int column = 0; column < count; ++column) {
        const PhotoColumn &photoColumn = model.columns()[static_cast<std::size_t>(column)];
        // Widths are clamped to the int16 range that the options hold.
        const auto width = static_cast<std::int16_t>(std::clamp(columnWidth(column), 0, 32767));
        switch (photoColumn.kind) {
        case PhotoColumnKind::Thumbnail:
            catalogue.SetIntOption(option::kPhotoColSize.name, width, HeaderWrite::Later);
            break;
        case PhotoColumnKind::Sound:
            catalogue.SetIntOption(option::kSoundColSize.name, width, HeaderWrite::Later);
            break;
        case PhotoColumnKind::FileName:
            catalogue.SetIntOption(option::kFilenameColSize.name, width, HeaderWrite::Later);
            break;
        case PhotoColumnKind::User:
            // A user column's width goes to the definition it points at, found by address among
            // the catalogue's columns.
            for (ColumnDefinition &definition : definitions) {
                if (&definition == photoColumn.definition)
                    definition.width = width;
            }
            break;
        }
    }
}

std::vector<int> PhotoList::columnOrder() const
{
    std::vector<int> order;
    const QHeaderView *header = horizontalHeader();
    for (int position = 0; position < m_browser.model().columnCount(); ++position)
        order.push_back(header->logicalIndex(position));
    return order;
}

std::pair<int, int> PhotoList::rowsOnScreen() const
{
    // rowAt gives -1 when the last visible pixel lies below the last row, and the last row is used
    // then. For example, 5 photos in a tall viewport give 4.
    int last = rowAt(viewport()->height() - 1);
    if (last < 0)
        last = m_browser.photoCount() - 1;
    // With no rows, rowAt(0) is -1, so the result is {0, -1}, an empty range.
    return {std::max(rowAt(0), 0), last};
}

// --- Mouse and keys ---------------------------------------------------------------------------

void PhotoList::keyPressEvent(QKeyEvent *event)
{
    // Delete runs the command and still reaches the table view's own key handling.
    if (event->key() == Qt::Key_Delete)
        m_browser.runCommand(cmd::kDelete);
    QTableView::keyPressEvent(event);
}

void PhotoList::mousePressEvent(QMouseEvent *event)
{
    // The table view updates the selection first; the browser arms a drag only for a left press on
    // a cell.
    QTableView::mousePressEvent(event);
    const QPoint position = event->position().toPoint();
    m_browser.mousePressed(position,
                           event->button() == Qt::LeftButton && indexAt(position).isValid());
}

void PhotoList::mouseMoveEvent(QMouseEvent *event)
{
    // The table view's own move handling is not run; the browser alone decides whether the move
    // starts a drag.
    m_browser.mouseMoved(this, event->position().toPoint(), event->buttons());
}

void PhotoList::mouseReleaseEvent(QMouseEvent *event)
{
    m_browser.mouseReleased();
    QTableView::mouseReleaseEvent(event);
}

void PhotoList::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double click on empty space does nothing, and the table view's handler is not called.
    if (indexAt(event->position().toPoint()).isValid())
        m_browser.openInformation();
}

void PhotoList::contextMenuEvent(QContextMenuEvent *event)
{
    m_browser.showContextMenu(this, event->globalPos());
}

// --- Painting ----------------------------------------------------------------------------------

void PhotoList::paintEvent(QPaintEvent *event)
{
    // With no catalogue or no rows, nothing at all is painted, not even the table view's own
    // painting.
    if (m_browser.catalogue() == nullptr || m_browser.photoCount() == 0)
        return;
    QTableView::paintEvent(event);
    const QModelIndex current = selectionModel()->currentIndex();
    if (!current.isValid() || !hasFocus())
        return;
    // The focus rectangle goes round the whole row.
    const int top = rowViewportPosition(current.row());
    // The focus rectangle spans the viewport width rather than one cell, and it is shrunk by 1 px
    // so its right and bottom edges stay inside the row.
    const QRect row(0, top, viewport()->width(), rowHeight(current.row()));
    QPainter painter(viewport());
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = row.adjusted(0, 0, -1, -1);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

void PhotoList::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    // A new size changes which rows are on screen.
    m_browser.scheduleThumbnails();
}

} // namespace vmk
