/*
 * Shows every print type as one row in PrintTypes() order, so a row number is a type index. The
 * delegate paints titles and entries itself from PrintTypes() rather than from the item text.
 * Title rows get no selectable flag, so only entries can be chosen, and chooseType turns any other
 * index into the first print type.
 */
#include "print/qt/PrintTypeList.h"

#include "print/PhotoGrid.h"

#include <QPainter>
#include <QStyledItemDelegate>

namespace vmk {
namespace {

constexpr QColor kDarkBlue{0, 0, 128};
constexpr QColor kChosen{192, 192, 192};
constexpr int kPadding = 2;

class PrintTypeDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // The row serves as the index into PrintTypes(), which holds because the constructor adds
        // one item per type in that order.
        const PrintType &type = PrintTypes()[static_cast<std::size_t>(index.row())];
        const QString text =
            QString::fromUtf8(type.text.data(), static_cast<qsizetype>(type.text.size()));
        painter->save();
        const QRect area = option.rect.adjusted(kPadding, 0, -kPadding, 0);
        if (type.title) {
            painter->fillRect(option.rect, option.palette.base());
            QFont font = option.font;
            font.setBold(true);
            font.setUnderline(true);
            painter->setFont(font);
            painter->setPen(Qt::black);
            painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter, text);
        } else {
            // The selection shows as a grey fill instead of the style's highlight.
            const bool chosen = option.state & QStyle::State_Selected;
            painter->fillRect(option.rect, chosen ? kChosen : option.palette.base().color());
            // Entry text is split at the newline; lines.value gives an empty string for a missing
            // line. The first line fills the top half of the row and the second the bottom half.
            const QStringList lines = text.split(QLatin1Char('\n'));
            const int half = area.height() / 2;
            painter->setFont(option.font);
            painter->setPen(kDarkBlue);
            painter->drawText(QRect(area.left(), area.top(), area.width(), half),
                              Qt::AlignLeft | Qt::AlignVCenter, lines.value(0));
            painter->setPen(Qt::black);
            painter->drawText(
                QRect(area.left(), area.top() + half, area.width(), area.height() - half),
                Qt::AlignLeft | Qt::AlignVCenter, lines.value(1));
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const PrintType &type = PrintTypes()[static_cast<std::size_t>(index.row())];
        const int line = option.fontMetrics.height();
        // A title is one text line high and an entry two, plus padding above and below.
        return {200, (type.title ? line : 2 * line) + 2 * kPadding};
    }
};

} // namespace

PrintTypeList::PrintTypeList(QWidget *parent)
    : QListWidget(parent)
{
    setObjectName(QStringLiteral("PrintTypes"));
    setItemDelegate(new PrintTypeDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    for (const PrintType &type : PrintTypes()) {
        auto *item = new QListWidgetItem(
            QString::fromUtf8(type.text.data(), static_cast<qsizetype>(type.text.size())), this);
        if (type.title)
            item->setFlags(Qt::ItemIsEnabled); // shown, never chosen
    }
    chooseType(kFirstPrintType);
}

void PrintTypeList::chooseType(int index)
{
    const auto types = PrintTypes();
    // An index out of range or on a title is replaced by the first print type.
    if (index < 0 || index >= static_cast<int>(types.size())
        || types[static_cast<std::size_t>(index)].title)
        index = kFirstPrintType;
    setCurrentRow(index);
}

} // namespace vmk
