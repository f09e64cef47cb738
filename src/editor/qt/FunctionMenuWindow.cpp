/*
 * Builds the editor's function menu from the function table. LoadFunctionIcons turns the table's
 * icon numbers into pixmaps taken from the embedded files. Each FunctionMenuWindow shows the rows
 * of one group as FunctionMenuItem buttons and places them itself, redoing the layout when its
 * area is resized or the list scrolls. Hovering or clicking a group item opens a child window for
 * that group. The windows are linked through m_submenu, m_owner and m_opener, and a choice made in
 * any child is passed up through chosen while each level closes its own submenu.
 */
#include "editor/qt/FunctionMenuWindow.h"

#include <algorithm>
#include <string>

#include <QCursor>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QStyle>
#include <QWheelEvent>

namespace vmk::editor {

namespace {

constexpr int kItemFontPoints = 10;
constexpr int kHeadingFontPoints = 18;
constexpr int kTextInset = 8;

} // namespace

// Each icon number is loaded once, even when several rows share it, and a negative number means
// the row has no icon.
std::optional<FunctionIcons> LoadFunctionIcons(const std::vector<FunctionMenuEntry> &table,
                                               std::span<const EmbeddedFile> files)
{
    FunctionIcons icons;
    for (const FunctionMenuEntry &row : table) {
        if (row.icon < 0 || icons.count(row.icon) != 0)
            continue;
        const std::string name = "icons/icon-" + std::to_string(row.icon) + ".png";
        const auto file = std::find_if(files.begin(), files.end(),
                                       [&name](const EmbeddedFile &f) { return f.name == name; });
        QPixmap icon;
        // One missing or undecodable PNG makes the whole result empty rather than skipping that
        // icon.
        if (file == files.end()
            || !icon.loadFromData(file->data, static_cast<uint>(file->size), "PNG"))
            return std::nullopt;
        icons.emplace(row.icon, std::move(icon));
    }
    return icons;
}

FunctionMenuItem::FunctionMenuItem(const FunctionMenuEntry &row, bool group, QPixmap icon,
                                   QWidget *parent)
    : QAbstractButton(parent)
    , m_row(row)
    , m_group(group)
    , m_icon(std::move(icon))
{
    setText(QString::fromStdString(row.text)); // also its accessible name
    // The object name comes from the row id, so id 12 gives "menuItem12".
    setObjectName(QStringLiteral("menuItem%1").arg(row.id));
    QFont face = font();
    // Headings use the larger plain font, and other items the smaller bold one.
    face.setPointSize(isHeading() ? kHeadingFontPoints : kItemFontPoints);
    face.setBold(!isHeading());
    setFont(face);
    // Items never take keyboard focus, because the pointer drives the menu.
    setFocusPolicy(Qt::NoFocus);
}

void FunctionMenuItem::setHighlighted(bool on)
{
    // It repaints only when the state actually changes.
    if (m_highlighted != on) {
        m_highlighted = on;
        update();
    }
}

void FunctionMenuItem::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    // Headings emit no hover signal, so resting on one neither highlights it nor opens or closes a
    // submenu.
    if (!isHeading())
        Q_EMIT hovered();
}

void FunctionMenuItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPalette &colours = palette();
    // A disabled item is never drawn lit, even while it is highlighted.
    const bool lit = m_highlighted && isEnabled();
    painter.fillRect(rect(),
                     isHeading() ? colours.mid()
                         : lit   ? colours.highlight()
                                 : colours.base());
    painter.setPen(colours.color(QPalette::Mid));
    // A one-pixel separator runs along the bottom edge of each item.
    painter.drawLine(0, height() - 1, width(), height() - 1);
    painter.setPen(isHeading()        ? colours.color(QPalette::BrightText)
                       : !isEnabled() ? colours.color(QPalette::Disabled, QPalette::Text)
                       : lit          ? colours.color(QPalette::HighlightedText)
                                      : colours.color(QPalette::Text));
    QRect textBox = rect().adjusted(kTextInset, 0, -kTextInset, 0);
    if (!m_icon.isNull()) {
        // The icon is drawn at its device-independent size, so a high-DPI pixmap does not come out
        // larger; it is centred vertically and starts at the text inset.
        const QRect box(QPoint(0, 0), m_icon.deviceIndependentSize().toSize());
        const QRect at = box.translated(textBox.left(), (height() - box.height()) / 2);
        if (isEnabled())
            painter.drawPixmap(at, m_icon);
        else
            style()->drawItemPixmap(&painter, at, Qt::AlignCenter,
                                    style()->generatedIconPixmap(QIcon::Disabled, m_icon, nullptr));
        textBox.setLeft(at.right() + kTextInset);
    }
    if (m_group) {
        // A small triangle at the right says that the item opens more.
        const int mid = height() / 2;
        const int right = width() - kTextInset;
        painter.setBrush(painter.pen().color());
        painter.drawPolygon(
            QPolygon({QPoint(right - 6, mid - 5), QPoint(right, mid), QPoint(right - 6, mid + 5)}));
        // The text stops 10 pixels left of the triangle's tip, which is 4 pixels short of the
        // triangle's left side.
        textBox.setRight(right - 10);
    }
    painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     fontMetrics().elidedText(text(), Qt::ElideRight, textBox.width()));
}

FunctionMenuWindow::FunctionMenuWindow(std::vector<FunctionMenuEntry> table,
                                       std::shared_ptr<const FunctionIcons> icons, int group,
                                       std::function<bool(int)> enabled, QWidget *area)
    : QWidget(area)
    , m_table(std::move(table))
    , m_icons(std::move(icons))
    , m_group(group)
    , m_enabled(std::move(enabled))
    , m_area(area)
{
    // The top level and the submenus get different object names.
    setObjectName(group == 0 ? QStringLiteral("functionMenu") : QStringLiteral("functionSubmenu"));
    setWindowTitle(QStringLiteral("Menu Window"));
    setAccessibleName(QStringLiteral("Menu Window"));
    setAutoFillBackground(true);
    // RowsOf gives only the rows that belong to this window's group.
    for (const FunctionMenuEntry &row : RowsOf(m_table, group)) {
        const bool isGroup = IsGroup(m_table, row.id);
        const auto icon = m_icons->find(row.icon);
        auto *item = new FunctionMenuItem(row, isGroup,
                                          icon == m_icons->end() ? QPixmap() : icon->second, this);
        // Headings are always disabled, group items always enabled so their submenu can open, and
        // other items ask the enabled callback once, when the window is built.
        item->setEnabled(row.id != menu::kHeading && (isGroup || m_enabled(row.id)));
        connect(item, &FunctionMenuItem::hovered, this, [this, item] { hover(item); });
        // Clicking a group opens its submenu even without a hover; clicking any other item closes
        // the open submenu and reports the item's id.
        connect(item, &QAbstractButton::clicked, this, [this, item] {
            if (item->isGroup()) {
                openSubmenu(item);
                return;
            }
            closeSubmenu();
            Q_EMIT chosen(item->row().id);
        });
        m_items.push_back(item);
    }
    // Watching the area lets the window redo its layout whenever the area is resized.
    m_area->installEventFilter(this);
    relayout();
}

FunctionMenuWindow::~FunctionMenuWindow()
{
    // Submenus are parented to the top window, not to this one, so they are closed and deleted
    // here.
    closeSubmenu();
}

bool FunctionMenuWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_area && event->type() == QEvent::Resize)
        relayout();
    // The event is passed on, never consumed.
    return QWidget::eventFilter(watched, event);
}

void FunctionMenuWindow::relayout()
{
    const int rows = static_cast<int>(m_items.size());
    if (m_group == 0) {
        // The top level sits kMenuInset in from the area's top-left corner and gets the area's
        // height minus that inset.
        m_layout = LayoutMenuWindow(m_area->height() - kMenuInset, m_first, rows);
        setGeometry(kMenuInset, kMenuInset, kMenuWidth, m_layout.height);
    } else {
        // A submenu uses the area's full height and is moved vertically by SubmenuTop to centre on
        // m_centre, keeping the x that openSubmenu gave it.
        m_layout = LayoutMenuWindow(m_area->height(), m_first, rows);
        setGeometry(x(), SubmenuTop(m_centre, m_layout.height, m_area->height()), kMenuWidth,
                    m_layout.height);
    }
    // Items start below the top scroll zone when the layout has one.
    int y = m_layout.topZone ? kMenuScrollZone : 0;
    for (int i = 0; i < rows; ++i) {
        FunctionMenuItem *item = m_items[static_cast<std::size_t>(i)];
        // Rows outside first..last are hidden, and the shown rows are packed one item height
        // apart.
        const bool shown = i >= m_layout.first && i <= m_layout.last;
        item->setVisible(shown);
        if (shown) {
            item->setGeometry(0, y, kMenuWidth, kMenuItemHeight);
            y += kMenuItemHeight;
        }
    }
    // raise keeps the menu above its sibling widgets in the area.
    raise();
    update();
}

void FunctionMenuWindow::scrollBy(int rows)
{
    // Scrolling moves the items, so an open submenu would no longer sit beside its item.
    closeSubmenu();
    // m_first stays within 0..rows-1: with 12 rows, first 11 plus 1 stays 11, and an empty menu
    // keeps 0.
    m_first = std::clamp(m_first + rows, 0, std::max(0, static_cast<int>(m_items.size()) - 1));
    relayout();
}

void FunctionMenuWindow::hover(FunctionMenuItem *item)
{
    // Only one item of this window is lit at a time.
    for (FunctionMenuItem *other : m_items)
        other->setHighlighted(other == item);
    if (item->isGroup())
        openSubmenu(item);
    else
        closeSubmenu();
}

void FunctionMenuWindow::openSubmenu(FunctionMenuItem *item)
{
    // Hovering again over the item that owns the open submenu keeps that submenu instead of
    // rebuilding it.
    if (m_submenu && m_owner == item)
        return;
    closeSubmenu();
    // Over the whole window, to the right of this one and centred on the item.
    QWidget *top = window();
    const QPoint at = item->mapTo(top, QPoint(0, 0));
    // The child shares the table, the icons and the enabled callback, and is parented to the top
    // window so it can lie outside this window's area.
    auto *submenu = new FunctionMenuWindow(m_table, m_icons, item->row().id, m_enabled, top);
    // The x puts the child directly to the right of this window; its y is set in relayout from
    // m_centre.
    submenu->move(mapTo(top, QPoint(0, 0)).x() + kMenuWidth, 0);
    submenu->m_centre = at.y() + item->height() / 2;
    submenu->m_opener = this;
    submenu->relayout();
    // The choice is passed up one level after this level closes its submenu, and each level above
    // does the same.
    connect(submenu, &FunctionMenuWindow::chosen, this, [this](int id) {
        closeSubmenu();
        Q_EMIT chosen(id);
    });
    submenu->show();
    m_submenu = submenu;
    m_owner = item;
    // The owner item stays lit while its submenu is open, even when the pointer is inside the
    // submenu.
    item->setHighlighted(true);
}

void FunctionMenuWindow::closeSubmenu()
{
    if (m_owner)
        m_owner->setHighlighted(false);
    m_owner = nullptr;
    // Taken first: hiding the submenu sends it a leave event, which must not close it again.
    FunctionMenuWindow *submenu = m_submenu;
    m_submenu = nullptr;
    if (!submenu)
        return;
    // Clearing m_opener stops the child's leaveEvent from reaching back into this window while it
    // is being closed.
    submenu->m_opener = nullptr;
    // Deeper levels close first.
    submenu->closeSubmenu();
    submenu->hide();
    // Later: the submenu may be in the middle of telling what was chosen.
    submenu->deleteLater();
}

void FunctionMenuWindow::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    // A submenu closes when the pointer leaves it, unless for its own submenu or back onto the
    // item that opened it.
    if (!m_opener)
        return;
    // The global pointer position is compared with global rectangles of the widgets.
    const QPoint cursor = QCursor::pos();
    const auto under = [&cursor](const QWidget *widget) {
        return widget && widget->isVisible()
            && QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()).contains(cursor);
    };
    // under counts only visible widgets and is false for null, so with no open child only the
    // owner item is checked.
    if (!under(m_submenu) && !under(m_opener->m_owner))
        m_opener->closeSubmenu();
}

void FunctionMenuWindow::mousePressEvent(QMouseEvent *event)
{
    const int y = event->position().toPoint().y();
    // A click in the top zone scrolls up one row and a click in the bottom zone scrolls down one;
    // other clicks on the window itself are ignored.
    if (m_layout.topZone && y < kMenuScrollZone)
        scrollBy(-1);
    else if (m_layout.bottomZone && y >= height() - kMenuScrollZone)
        scrollBy(1);
}

void FunctionMenuWindow::wheelEvent(QWheelEvent *event)
{
    // Each wheel event scrolls one row whatever the size of its delta, and a positive delta moves
    // toward the first row.
    if (event->angleDelta().y() != 0)
        scrollBy(event->angleDelta().y() > 0 ? -1 : 1);
}

void FunctionMenuWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    // The scroll zones: an arrow pointing the way they move the list.
    painter.setBrush(palette().color(QPalette::ButtonText));
    const int mid = width() / 2;
    if (m_layout.topZone)
        painter.drawPolygon(QPolygon({QPoint(mid - 6, 14), QPoint(mid + 6, 14), QPoint(mid, 6)}));
    if (m_layout.bottomZone) {
        const int b = height();
        painter.drawPolygon(
            QPolygon({QPoint(mid - 6, b - 14), QPoint(mid + 6, b - 14), QPoint(mid, b - 6)}));
    }
}

} // namespace vmk::editor
