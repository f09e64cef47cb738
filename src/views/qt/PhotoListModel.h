#pragma once

// The rows of the photo list: one per photo record shown (the records belong to the open
// catalogue), the columns of the list, and their display texts. Sorting moves rows with their
// selection and current row.

#include "views/PhotoColumns.h"

#include <span>
#include <unordered_map>
#include <vector>

#include <QAbstractTableModel>

namespace vmk {

class DirectoryInfo;

class PhotoListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Role { RecordRole = Qt::UserRole + 1, SerialRole, SoundRole, KindRole };

    explicit PhotoListModel(QObject *parent = nullptr);

    void setColumns(std::vector<PhotoColumn> columns);
    const std::vector<PhotoColumn> &columns() const { return m_columns; }
    void setRecords(std::vector<DirectoryInfo *> records);
    void appendRecord(DirectoryInfo *record);
    // Takes the records' rows out (before the records are deleted).
    void removeRecords(std::span<DirectoryInfo *const> records);
    // A record's values changed: its row is drawn again.
    void recordChanged(const DirectoryInfo *record);
    void clear();

    // Reorders the rows by a column (see SortOrder); persistent indexes (selection, current row)
    // follow their records.
    void sortByColumn(int column, bool descending);

    DirectoryInfo *record(int row) const;
    int rowOf(const DirectoryInfo *record) const;
    const std::vector<DirectoryInfo *> &records() const { return m_records; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    void indexRows() const;

    std::vector<PhotoColumn> m_columns;
    std::vector<DirectoryInfo *> m_records;
    mutable std::unordered_map<const DirectoryInfo *, int> m_rowOf;
    mutable bool m_rowsIndexed = false;
};

} // namespace vmk
