/*
 * Serves the photo rows: column descriptions plus non-owning DirectoryInfo pointers in row order,
 * and both setters reset the model. A map from record to row is built lazily on the first rowOf
 * and marked stale whenever rows are reset, removed or reordered; appendRecord instead adds the
 * new row to it. sortByColumn reorders the rows in place and moves persistent indexes, such as the
 * selection, with their photos. data answers custom roles for the record pointer, serial, sound
 * flag and column kind, besides display text.
 */
#include "views/qt/PhotoListModel.h"

#include "catalogue/PhotoValues.h"
#include "store/DirectoryInfo.h"
#include "views/PhotoSort.h"

#include <algorithm>
#include <unordered_set>

namespace vmk {
namespace {

// A photo shows the sound mark when its slot of this number is non-zero.
constexpr int kSoundSlot = 5;

QString Text(const std::string &text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

PhotoListModel::PhotoListModel(QObject *parent)
    : QAbstractTableModel(parent)
{ }

void PhotoListModel::setColumns(std::vector<PhotoColumn> columns)
{
    beginResetModel();
    m_columns = std::move(columns);
    endResetModel();
}

void PhotoListModel::setRecords(std::vector<DirectoryInfo *> records)
{
    beginResetModel();
    m_records = std::move(records);
    // Row numbers may all have changed, so the map is rebuilt on the next rowOf.
    m_rowsIndexed = false;
    endResetModel();
}

void PhotoListModel::appendRecord(DirectoryInfo *record)
{
    const int row = static_cast<int>(m_records.size());
    beginInsertRows({}, row, row);
    m_records.push_back(record);
    // Only an already built map is updated; otherwise the next rebuild includes this row anyway.
    if (m_rowsIndexed)
        m_rowOf[record] = row;
    endInsertRows();
}

void PhotoListModel::removeRecords(std::span<DirectoryInfo *const> records)
{
    // Duplicates, and records not in the list, change nothing.
    const std::unordered_set<const DirectoryInfo *> gone(records.begin(), records.end());
    // From the bottom up, one run of adjacent rows at a time.
    int row = static_cast<int>(m_records.size()) - 1;
    while (row >= 0) {
        if (gone.count(m_records[static_cast<std::size_t>(row)]) == 0) {
            --row;
            continue;
        }
        // The run of rows to remove is extended upwards. For example, with rows 0..5 and {1,2,4}
        // gone: row 4 is removed alone, then rows 1..2 together, in two removals.
        int first = row;
        while (first > 0 && gone.count(m_records[static_cast<std::size_t>(first - 1)]) != 0)
            --first;
        beginRemoveRows({}, first, row);
        m_records.erase(m_records.begin() + first, m_records.begin() + row + 1);
        m_rowsIndexed = false;
        endRemoveRows();
        row = first - 1;
    }
}

void PhotoListModel::recordChanged(const DirectoryInfo *record)
{
    const int row = rowOf(record);
    // Records not in the rows are ignored; otherwise every column of the row is repainted.
    if (row >= 0)
        Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void PhotoListModel::clear()
{
    setRecords({});
}

void PhotoListModel::sortByColumn(int column, bool descending)
{
    // With fewer than two rows, there is nothing to reorder.
    if (column < 0 || column >= columnCount() || m_records.size() < 2)
        return;
    const std::vector<std::size_t> order =
        SortOrder(m_records, m_columns[static_cast<std::size_t>(column)], descending);
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // newRowOf maps an old row to its new row. For example, order {2,0,1} gives newRowOf[2]=0,
    // newRowOf[0]=1 and newRowOf[1]=2.
    std::vector<int> newRowOf(order.size());
    std::vector<DirectoryInfo *> sorted;
    sorted.reserve(order.size());
    for (std::size_t position = 0; position < order.size(); ++position) {
        sorted.push_back(m_records[order[position]]);
        newRowOf[order[position]] = static_cast<int>(position);
    }
    m_records = std::move(sorted);
    m_rowsIndexed = false;
    // Persistent indexes are moved to their photos' new rows, so the selection and current index
    // follow the photos.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &old : before)
        after.push_back(index(newRowOf[static_cast<std::size_t>(old.row())], old.column()));
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

DirectoryInfo *PhotoListModel::record(int row) const
{
    // An out-of-range row gives nullptr, and data then returns an empty value.
    if (row < 0 || row >= static_cast<int>(m_records.size()))
        return nullptr;
    return m_records[static_cast<std::size_t>(row)];
}

void PhotoListModel::indexRows() const
{
    m_rowOf.clear();
    m_rowOf.reserve(m_records.size());
    for (std::size_t row = 0; row < m_records.size(); ++row)
        m_rowOf.emplace(m_records[row], static_cast<int>(row));
    m_rowsIndexed = true;
}

int PhotoListModel::rowOf(const DirectoryInfo *record) const
{
    if (record == nullptr)
        return -1;
    // This is a const method, so the map members are rebuilt here on demand.
    if (!m_rowsIndexed)
        indexRows();
    const auto found = m_rowOf.find(record);
    return found == m_rowOf.end() ? -1 : found->second;
}

int PhotoListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_records.size());
}

int PhotoListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant PhotoListModel::data(const QModelIndex &index, int role) const
{
    DirectoryInfo *photo = record(index.row());
    if (photo == nullptr || index.column() < 0 || index.column() >= columnCount())
        return {};
    const PhotoColumn &column = m_columns[static_cast<std::size_t>(index.column())];
    switch (role) {
    case RecordRole:
        // The record goes out as an untyped pointer; readers cast it back.
        return QVariant::fromValue(static_cast<void *>(photo));
    case SerialRole:
        return static_cast<quint32>(photo->serial);
    case SoundRole:
        return photo->slot(kSoundSlot) != 0;
    case KindRole:
        return static_cast<int>(column.kind);
    case Qt::DisplayRole:
        if (column.kind == PhotoColumnKind::FileName)
            return Text(photo->name);
        if (column.kind == PhotoColumnKind::User && column.definition != nullptr)
            return Text(FormatColumnValue(*photo, *column.definition));
        return {};
    default:
        return {};
    }
}

QVariant PhotoListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    const PhotoColumn &column = m_columns[static_cast<std::size_t>(section)];
    if (role == Qt::DisplayRole)
        return Text(column.title);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(
            (column.kind == PhotoColumnKind::Sound ? Qt::AlignHCenter : Qt::AlignLeft)
            | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags PhotoListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Every valid cell is enabled, selectable and draggable.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

} // namespace vmk
