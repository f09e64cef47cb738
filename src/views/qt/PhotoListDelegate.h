#pragma once

// Draws the cells of the photo list: the thumbnail on dark blue, the sound mark, the texts in
// the list's body font, a light grey frame round every cell and the selection colour.

#include <QStyledItemDelegate>

namespace vmk {

class PhotoList;

class PhotoListDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit PhotoListDelegate(PhotoList &list);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    PhotoList &m_list;
};

} // namespace vmk
