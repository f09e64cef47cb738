#pragma once

// Draws the cells of the photo list: the thumbnail on dark blue, the sound mark, the texts in
// the list's body font, a light grey frame round every cell and the selection colour.

#include <QFont>
#include <QStyledItemDelegate>

namespace vmk {

class PhotoBrowser;

class PhotoListDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    PhotoListDelegate(PhotoBrowser &browser, QObject *parent);

    void setBodyFont(const QFont &font) { m_bodyFont = font; }
    const QFont &bodyFont() const { return m_bodyFont; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    PhotoBrowser &m_browser;
    QFont m_bodyFont;
};

} // namespace vmk
