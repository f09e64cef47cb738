/*
 * Paints every cell itself. It fills the selection or base colour, draws the content by the column
 * kind the model reports, and frames the cell.
 */
#include "views/qt/PhotoListDelegate.h"

#include "views/qt/PhotoBrowser.h"
#include "views/qt/ThumbnailPainting.h"

#include <QPainter>

namespace vmk {

PhotoListDelegate::PhotoListDelegate(PhotoBrowser &browser, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_browser(browser)
{ }

void PhotoListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    const QRect cell = option.rect;
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    const QPalette &palette = option.palette;
    painter->save();
    painter->fillRect(
        cell, selected ? palette.color(QPalette::Highlight) : palette.color(QPalette::Base));
    const auto kind = static_cast<PhotoColumnKind>(index.data(PhotoListModel::KindRole).toInt());
    switch (kind) {
    case PhotoColumnKind::Thumbnail:
        // A cell narrower or shorter than 10 px gets only dark blue. The problem goes to the
        // browser, which posts such messages once per run.
        if (cell.width() < 10 || cell.height() < 10) {
            painter->fillRect(cell, kDarkBlue);
            m_browser.reportThumbnailProblem(BadRectangleMessage(cell));
        } else {
            const auto serial = index.data(PhotoListModel::SerialRole).toUInt();
            // The thumbnail is found by the photo's serial in the browser's thumbnail store.
            PaintThumbnail(*painter, cell, m_browser.thumbnails().find(serial));
        }
        break;
    case PhotoColumnKind::Sound:
        if (index.data(PhotoListModel::SoundRole).toBool())
            painter->drawImage(cell.topLeft() + QPoint(1, 1), SoundMark());
        break;
    case PhotoColumnKind::User:
    case PhotoColumnKind::FileName:
        painter->setPen(selected ? palette.color(QPalette::HighlightedText)
                                 : palette.color(QPalette::Text));
        DrawCellText(*painter, cell, index.data(Qt::DisplayRole).toString(), m_bodyFont);
        break;
    }
    // The frame is drawn last, over every kind of cell.
    painter->setPen(kCellFrame);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(cell.adjusted(0, 0, -1, -1));
    painter->restore();
}

} // namespace vmk
