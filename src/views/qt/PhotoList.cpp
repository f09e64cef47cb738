#include "views/qt/PhotoList.h"

#include "catalogue/Catalogue.h"
#include "images/CIDImage.h"
#include "images/qt/ImageDrawing.h"
#include "platform/qt/WaitCursor.h"
#include "renditions/Renditions.h"
#include "store/BlockFile.h"
#include "views/DragBlock.h"
#include "views/FontRecord.h"
#include "views/qt/PhotoListDelegate.h"
#include "views/qt/ThumbnailPainting.h"
#include "views/qt/ThumbnailViewer.h"

#include <algorithm>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QFontInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QSplitter>
#include <QStyleOptionFocusRect>

namespace vmk {
namespace {

constexpr std::string_view kReadOnlyMessage =
    "Database is read-only.\nPhoto information may not be updated.";
constexpr std::string_view kSaveFailedMessage = "Error trying to save system data.\n";
// A drag starts when the mouse leaves a 10 x 10 square around the press point.
constexpr int kDragHalfSquare = 5;

} // namespace

PhotoList::PhotoList(ViewHost host, QWidget *parent)
    : QTableView(parent)
    , m_host(std::move(host))
{
    setObjectName(QStringLiteral("PhotoListPane"));
    setModel(&m_model);
    setItemDelegate(new PhotoListDelegate(*this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(true);
    setDragEnabled(false); // drags are started here, with the program's own data
    setAcceptDrops(true); // dropped files reach the main window
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(RowImageOfMode(kDefaultViewMode).height);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setMinimumSectionSize(5);
    m_bodyFont = font();

    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &PhotoList::sortByHeader);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { currentRowChanged(current); });

    m_thumbnailTimer.setSingleShot(true);
    m_thumbnailTimer.setInterval(0);
    connect(&m_thumbnailTimer, &QTimer::timeout, this, &PhotoList::wantThumbnails);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &PhotoList::scheduleThumbnails);
    connect(&m_model, &QAbstractItemModel::modelReset, this, &PhotoList::scheduleThumbnails);
    connect(&m_model, &QAbstractItemModel::layoutChanged, this, &PhotoList::scheduleThumbnails);
    connect(&m_model, &QAbstractItemModel::rowsRemoved, this, &PhotoList::scheduleThumbnails);
    connect(&m_model, &QAbstractItemModel::rowsInserted, this, &PhotoList::scheduleThumbnails);
    connect(&m_thumbnails, &ThumbnailSource::thumbnailReady, this, [this] {
        if (isVisible())
            viewport()->update();
        if (m_grid != nullptr && m_grid->isVisible())
            m_grid->viewport()->update();
    });
    connect(&m_thumbnails, &ThumbnailSource::thumbnailInvalid, this,
            [this] { reportThumbnailProblem(std::string(kInvalidThumbnailMessage)); });
}

PhotoList::~PhotoList() = default;

void PhotoList::setPanes(QSplitter *outer, QSplitter *inner, ThumbnailViewer *grid)
{
    m_outer = outer;
    m_inner = inner;
    m_grid = grid;
}

void PhotoList::setCatalogue(Catalogue *catalogue)
{
    m_catalogue = catalogue;
    m_thumbnails.setFile(catalogue != nullptr ? &catalogue->file() : nullptr);
    if (catalogue == nullptr) {
        m_sortColumn = -1;
        m_model.setRecords({});
        m_model.setColumns({});
        setCurrent(nullptr);
        if (m_grid != nullptr)
            m_grid->Relayout();
    }
}

// --- Filling ------------------------------------------------------------------------------------

void PhotoList::Fill()
{
    if (m_catalogue == nullptr)
        return;
    applyBodyFont();
    ClearThumbnailCache();
    setCurrent(nullptr);
    setUpdatesEnabled(false);
    m_model.setColumns(BuildPhotoColumns(m_catalogue->columns(), m_catalogue->options()));
    m_descending.assign(static_cast<std::size_t>(m_model.columnCount()), false);
    for (int column = 0; column < m_model.columnCount(); ++column)
        setColumnWidth(column, m_model.columns()[static_cast<std::size_t>(column)].width);
    applyColumnOrder();
    std::vector<DirectoryInfo *> records;
    records.reserve(m_catalogue->file().photos().size());
    for (const auto &photo : m_catalogue->file().photos())
        records.push_back(photo.get());
    m_model.setRecords(std::move(records));
    m_sortColumn = -1;
    applyStartupSort();
    selectFirstRow();
    setUpdatesEnabled(true);
    SetViewMode(IntOption(m_catalogue->options(), option::kPhotoListView), false);
}

void PhotoList::applyBodyFont()
{
    const FontRecord stored = DecodeFontRecord(m_catalogue->GetArrayOption(
        option::kPhotoListBodyFont.name, option::kPhotoListBodyFont.missing.integer));
    QFont chosen = QApplication::font(this);
    if (stored.isSet()) {
        QFont wanted(QString::fromStdString(stored.face));
        wanted.setPixelSize(std::max<int>(std::abs(stored.height), 1));
        wanted.setWeight(static_cast<QFont::Weight>(std::clamp<int>(stored.weight, 1, 1000)));
        wanted.setItalic(stored.italic);
        wanted.setUnderline(stored.underline);
        // A face the system does not have falls back to the list's own font.
        if (QFontInfo(wanted).family().compare(wanted.family(), Qt::CaseInsensitive) == 0)
            chosen = wanted;
    }
    m_bodyFont = chosen;
    const QFontInfo used(chosen);
    FontRecord record;
    record.height = static_cast<std::int16_t>(-std::clamp(used.pixelSize(), 1, 32767));
    record.weight = static_cast<std::int16_t>(used.weight());
    record.italic = used.italic();
    record.underline = used.underline();
    record.face = used.family().toStdString();
    m_catalogue->SetArrayOption(option::kPhotoListBodyFont.name, EncodeFontRecord(record),
                                HeaderWrite::Later);
}

void PhotoList::applyColumnOrder()
{
    const int count = m_model.columnCount();
    const std::optional<std::vector<int>> order =
        ValidColumnOrder(m_catalogue->GetArrayOption(option::kColumnOrder.name,
                                                     option::kColumnOrder.missing.integer),
                         count);
    QHeaderView *header = horizontalHeader();
    // Natural order first, then the stored one when it is a permutation of these columns.
    for (int position = 0; position < count; ++position)
        header->moveSection(header->visualIndex(position), position);
    if (!order)
        return;
    for (int position = 0; position < count; ++position)
        header->moveSection(header->visualIndex((*order)[static_cast<std::size_t>(position)]),
                            position);
}

void PhotoList::applyStartupSort()
{
    const int rule = IntOption(m_catalogue->options(), option::kCuratorStartupSort);
    if (rule != 1 && rule != 2)
        return;
    const std::string name(TextOption(m_catalogue->options(), option::kStartupSortColumn));
    const auto &columns = m_model.columns();
    for (std::size_t column = 0; column < columns.size(); ++column) {
        if (columns[column].kind == PhotoColumnKind::User && columns[column].title == name) {
            m_descending[column] = rule == 1;
            sortRows(static_cast<int>(column), rule == 1);
            return;
        }
    }
}

void PhotoList::selectFirstRow()
{
    if (m_model.rowCount() == 0) {
        setCurrent(nullptr);
        return;
    }
    const QModelIndex first = m_model.index(0, 0);
    selectionModel()->setCurrentIndex(
        first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    setCurrent(m_model.record(0));
}

void PhotoList::AddPhoto(DirectoryInfo *record)
{
    if (record == nullptr)
        return;
    m_model.appendRecord(record);
    // The first photo of an empty list is shown at once, as after opening.
    if (m_current == nullptr && m_model.rowCount() == 1)
        selectFirstRow();
    Refresh();
}

void PhotoList::ShowRecords(std::vector<DirectoryInfo *> records)
{
    setUpdatesEnabled(false);
    ClearThumbnailCache();
    m_model.setRecords(std::move(records));
    setCurrent(nullptr);
    if (m_sortColumn >= 0)
        sortRows(m_sortColumn, m_descending[static_cast<std::size_t>(m_sortColumn)]);
    setUpdatesEnabled(true);
    Refresh();
}

void PhotoList::RemovePhotos(std::span<DirectoryInfo *const> records)
{
    for (const DirectoryInfo *record : records)
        m_thumbnails.forget(record->serial);
    m_model.removeRecords(records);
    const QModelIndex current = selectionModel()->currentIndex();
    setCurrent(current.isValid() ? m_model.record(current.row()) : nullptr);
    if (m_grid != nullptr)
        m_grid->Relayout();
}

void PhotoList::PhotoChanged(DirectoryInfo *record)
{
    if (record == nullptr)
        return;
    m_thumbnails.forget(record->serial);
    m_model.recordChanged(record);
    scheduleThumbnails();
    if (record == m_current)
        Q_EMIT currentPhotoChanged(record);
}

// --- Sorting -------------------------------------------------------------------------------------

void PhotoList::sortByHeader(int column)
{
    if (column < 0 || column >= m_model.columnCount())
        return;
    m_sortColumn = column;
    const auto flag = static_cast<std::size_t>(column);
    m_descending[flag] = !m_descending[flag];
    WaitCursor wait;
    sortRows(column, m_descending[flag]);
}

void PhotoList::sortRows(int column, bool descending)
{
    m_sortColumn = column;
    m_model.sortByColumn(column, descending);
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setSortIndicator(column,
                                         descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    const QModelIndexList selected = selectionModel()->selectedRows();
    if (!selected.isEmpty()) {
        int first = selected.front().row();
        for (const QModelIndex &index : selected)
            first = std::min(first, index.row());
        scrollTo(m_model.index(first, 0));
    }
    scheduleThumbnails();
}

// --- View modes and layout -------------------------------------------------------------------

void PhotoList::SetViewMode(int mode, bool saveFirst)
{
    WaitCursor wait;
    mode = ValidViewMode(mode);
    if (saveFirst)
        SaveLayout();
    if (IsGridMode(mode)) {
        hide();
        placeSplitter(mode);
        if (m_grid != nullptr) {
            m_grid->setLargeThumbnails(mode == kLargeThumbnailMode);
            m_grid->show();
            m_grid->Relayout();
            m_grid->SyncFromList();
        }
    } else {
        const RowImageSize image = RowImageOfMode(mode);
        verticalHeader()->setDefaultSectionSize(image.height);
        setColumnWidth(0, image.columnWidth);
        const int count = m_model.columnCount();
        if (count > 0) {
            const int last = horizontalHeader()->logicalIndex(count - 1);
            if (columnWidth(last) < 5)
                setColumnWidth(last, 5);
        }
        if (m_grid != nullptr)
            m_grid->hide();
        placeSplitter(mode);
        show();
        const QModelIndexList selected = selectionModel()->selectedRows();
        if (!selected.isEmpty())
            scrollTo(selected.front());
    }
    m_mode = mode;
    m_previousMode = mode;
    Refresh();
    Q_EMIT viewModeChanged(mode);
}

void PhotoList::placeSplitter(int mode)
{
    if (m_outer == nullptr || m_catalogue == nullptr || m_outer->count() < 2)
        return;
    const int profile = m_host.profilePercent ? m_host.profilePercent() : 50;
    const int percent = SplitterPercent(m_catalogue->options(), mode, profile);
    const int width = m_outer->width() > 0 ? m_outer->width() : 1;
    const int left = std::max(percent * width / 100, 1);
    m_outer->setSizes({left, std::max(width - left, 1)});
}

bool PhotoList::SaveLayout()
{
    if (m_catalogue == nullptr || !m_catalogue->file().isOpen() || m_catalogue->file().readOnly()
        || m_previousMode < 0)
        return true;
    const int count = m_model.columnCount();
    if (!IsGridMode(m_previousMode) && count >= 3) {
        m_catalogue->SetArrayOption(option::kColumnOrder.name, StoredColumnOrder(columnOrder()),
                                    HeaderWrite::Later);
        auto &definitions = m_catalogue->columns();
        for (int column = 0; column < count; ++column) {
            const PhotoColumn &photoColumn = m_model.columns()[static_cast<std::size_t>(column)];
            const auto width = static_cast<std::int16_t>(std::clamp(columnWidth(column), 0, 32767));
            switch (photoColumn.kind) {
            case PhotoColumnKind::Thumbnail:
                m_catalogue->SetIntOption(option::kPhotoColSize.name, width, HeaderWrite::Later);
                break;
            case PhotoColumnKind::Sound:
                m_catalogue->SetIntOption(option::kSoundColSize.name, width, HeaderWrite::Later);
                break;
            case PhotoColumnKind::FileName:
                m_catalogue->SetIntOption(option::kFilenameColSize.name, width, HeaderWrite::Later);
                break;
            case PhotoColumnKind::User:
                for (ColumnDefinition &definition : definitions) {
                    if (&definition == photoColumn.definition)
                        definition.width = width;
                }
                break;
            }
        }
    }
    if (m_outer != nullptr && m_outer->count() >= 2) {
        const QList<int> sizes = m_outer->sizes();
        if (const auto percent = StoredSplitterPercent(sizes.value(0), sizes.value(1)))
            m_catalogue->SetIntOption(WindowSizeKey(m_previousMode),
                                      static_cast<std::int16_t>(*percent), HeaderWrite::Later);
    }
    m_catalogue->SetIntOption(option::kPhotoListView.name,
                              static_cast<std::int16_t>(m_previousMode), HeaderWrite::Later);
    if (m_catalogue->VMK_WriteHeader())
        return true;
    std::string reason = m_catalogue->lastError();
    if (reason.empty())
        reason = m_catalogue->file().lastError();
    if (m_host.tell)
        m_host.tell(std::string(kSaveFailedMessage) + reason);
    return false;
}

std::vector<int> PhotoList::columnOrder() const
{
    std::vector<int> order;
    const QHeaderView *header = horizontalHeader();
    for (int position = 0; position < m_model.columnCount(); ++position)
        order.push_back(header->logicalIndex(position));
    return order;
}

void PhotoList::ClearThumbnailCache()
{
    m_thumbnails.clear();
    scheduleThumbnails();
}

void PhotoList::Refresh()
{
    if (m_grid != nullptr && m_grid->isVisible()) {
        m_grid->setFocus();
        m_grid->viewport()->update();
    } else if (isVisible()) {
        setFocus();
    }
    viewport()->update();
    scheduleThumbnails();
}

// --- Current photo and selection -------------------------------------------------------------

void PhotoList::currentRowChanged(const QModelIndex &current)
{
    setCurrent(current.isValid() ? m_model.record(current.row()) : nullptr);
}

void PhotoList::setCurrent(DirectoryInfo *record)
{
    if (record == m_current && record != nullptr)
        return;
    m_current = record;
    if (m_host.selectionState)
        m_host.selectionState(record != nullptr, record != nullptr && record->slot(5) != 0);
    Q_EMIT currentPhotoChanged(record);
}

std::vector<DirectoryInfo *> PhotoList::selectedPhotos() const
{
    QModelIndexList rows = selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    std::vector<DirectoryInfo *> photos;
    photos.reserve(static_cast<std::size_t>(rows.size()));
    for (const QModelIndex &index : rows)
        photos.push_back(m_model.record(index.row()));
    return photos;
}

// --- Thumbnails ahead ----------------------------------------------------------------------

void PhotoList::scheduleThumbnails()
{
    if (!m_thumbnailTimer.isActive())
        m_thumbnailTimer.start();
}

void PhotoList::wantThumbnails()
{
    const int rows = m_model.rowCount();
    if (rows == 0 || m_catalogue == nullptr)
        return;
    int first = 0;
    int last = 0;
    if (m_grid != nullptr && m_grid->isVisible()) {
        const auto [top, bottom] = m_grid->visibleItems();
        first = top;
        last = bottom;
    } else {
        first = std::max(rowAt(0), 0);
        last = rowAt(viewport()->height() - 1);
        if (last < 0)
            last = rows - 1;
    }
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

void PhotoList::reportThumbnailProblem(const std::string &text)
{
    PostThumbnailMessageOnce(this, m_host.tell, text);
}

// --- Mouse and keys ---------------------------------------------------------------------------

void PhotoList::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete && m_host.dispatch)
        m_host.dispatch(kCommandDelete);
    QTableView::keyPressEvent(event);
}

void PhotoList::mousePressEvent(QMouseEvent *event)
{
    QTableView::mousePressEvent(event);
    m_dragArmed =
        event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid();
    m_pressPosition = event->position().toPoint();
}

void PhotoList::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragArmed || (event->buttons() & Qt::LeftButton) == 0)
        return;
    const QPoint moved = event->position().toPoint() - m_pressPosition;
    if (std::abs(moved.x()) <= kDragHalfSquare && std::abs(moved.y()) <= kDragHalfSquare)
        return;
    m_dragArmed = false;
    startDrag();
}

void PhotoList::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragArmed = false;
    QTableView::mouseReleaseEvent(event);
}

void PhotoList::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (indexAt(event->position().toPoint()).isValid())
        openInformation();
}

void PhotoList::openInformation()
{
    if (m_catalogue == nullptr || !m_catalogue->file().isOpen())
        return;
    if (m_catalogue->file().readOnly()) {
        if (m_host.tell)
            m_host.tell(std::string(kReadOnlyMessage));
        return;
    }
    if (m_host.dispatch)
        m_host.dispatch(kCommandEditInformation);
}

void PhotoList::contextMenuEvent(QContextMenuEvent *event)
{
    showContextMenu(event->globalPos());
}

void PhotoList::showContextMenu(const QPoint &globalPosition)
{
    if (!m_host.contextMenu)
        return;
    std::unique_ptr<QMenu> menu(m_host.contextMenu(this));
    if (menu)
        menu->exec(globalPosition);
}

std::unique_ptr<QMimeData> PhotoList::dragData() const
{
    auto mime = std::make_unique<QMimeData>();
    if (m_catalogue == nullptr)
        return mime;
    std::vector<std::string> names;
    for (const DirectoryInfo *photo : selectedPhotos())
        names.push_back(photo->name);
    if (const auto block = BuildDragBlock(m_catalogue->file().path(), names))
        mime->setData(QString::fromLatin1(kImageCopyFormat),
                      QByteArray(reinterpret_cast<const char *>(block->data()),
                                 static_cast<qsizetype>(block->size())));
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

void PhotoList::startDrag()
{
    if (m_catalogue == nullptr || selectionModel()->selectedRows().isEmpty())
        return;
    auto *drag = new QDrag(this);
    drag->setMimeData(dragData().release());
    if (m_host.dragSource)
        m_host.dragSource(true);
    drag->exec(Qt::CopyAction, Qt::CopyAction);
    if (m_host.dragSource)
        m_host.dragSource(false);
}

// --- Painting ----------------------------------------------------------------------------------

void PhotoList::paintEvent(QPaintEvent *event)
{
    if (m_catalogue == nullptr || m_model.rowCount() == 0)
        return;
    QTableView::paintEvent(event);
    const QModelIndex current = selectionModel()->currentIndex();
    if (!current.isValid() || !hasFocus())
        return;
    // The focus rectangle goes round the whole row.
    const int top = rowViewportPosition(current.row());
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
    scheduleThumbnails();
}

} // namespace vmk
