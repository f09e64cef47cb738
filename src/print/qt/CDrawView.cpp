/*
 * Shows the print layout's page in a scroll area at one of three zooms and connects it to the
 * layout editor. Mouse, key and drop events are turned into layout points through m_page and the
 * scroll bar values, then handed to m_editor. The editor in turn calls back here to repaint areas,
 * draw drag outlines and the selection net, and open an in-place text editor on a text box.
 * Painting draws the dark background, the paper with its shadow, the document's objects shifted to
 * the printable origin, the drag outlines in XOR, and finally the net in window coordinates.
 * placePage must run whenever the page, zoom or window size changes, because the scroll ranges and
 * the working picture resolution come from it.
 */
#include "print/qt/CDrawView.h"

#include "views/DragBlock.h"

#include <algorithm>

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>

namespace vmk {
namespace {

// The grid: dark blue (0x800000 as 0x00BBGGRR).
constexpr std::uint32_t kGridColour = 0x800000;
// A selected object's handles reach this far beyond it.
constexpr int kHandleReach = 6;

// Arrow and cross map directly; only the handle cursor looks at which handle is under the pointer.
Qt::CursorShape CursorShape(const PointerState &state)
{
    switch (state.cursor) {
    case ToolCursor::Arrow:
        return Qt::ArrowCursor;
    case ToolCursor::Cross:
        return Qt::CrossCursor;
    case ToolCursor::Handle:
        break;
    }
    switch (state.handle) {
    case HandleCursor::NorthSouth:
        return Qt::SizeVerCursor;
    case HandleCursor::WestEast:
        return Qt::SizeHorCursor;
    case HandleCursor::NorthWestSouthEast:
        return Qt::SizeFDiagCursor;
    case HandleCursor::NorthEastSouthWest:
        return Qt::SizeBDiagCursor;
    case HandleCursor::Move:
        return Qt::SizeAllCursor;
    }
    // Reached only for values that none of the cases above name.
    return Qt::ArrowCursor;
}

std::string Replaced(std::string text, std::string_view from, std::string_view to)
{
    // The search resumes after the inserted text, so a replacement that contains the searched text
    // is not matched again. Example: "a\nb" with "\n" replaced by "\r\n" finds the newline at 1,
    // replaces it, and searches on from 3.
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

CDrawView::CDrawView(LayoutPhotos &photos, const PrinterPage &printer, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_photos(photos)
    , m_page(printer, logicalDpiX(), logicalDpiY())
{
    setObjectName(QStringLiteral("CDrawView"));
    m_document.photos = &m_photos;
    // Tracking lets mouseMoveEvent set the handle cursor while no button is held.
    viewport()->setMouseTracking(true);
    setAcceptDrops(true);
    // Drops arrive at the viewport, which covers the client area, so it accepts them as well as
    // the widget.
    viewport()->setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    // Recomputes the page with the widget's DPI, sets the document's size and sets up the scroll
    // bars.
    setPrinterPage(printer);
}

CDrawView::~CDrawView()
{
    m_document.view = nullptr;
}

void CDrawView::setPrinterPage(const PrinterPage &printer)
{
    m_page = LayoutPage(printer, logicalDpiX(), logicalDpiY());
    // The document's page size is in layout units, hundredths of an inch, as unitsForPixels'
    // pixels * 100 / dpi shows.
    m_document.pageWidth = static_cast<std::int32_t>(m_page.unitsWidth());
    m_document.pageHeight = static_cast<std::int32_t>(m_page.unitsHeight());
    placePage();
}

void CDrawView::placePage()
{
    const QSize client = viewport()->size();
    const int scrollBar = verticalScrollBar()->sizeHint().width();
    // Working pictures are made for the largest zoom, so zooming needs no reload.
    LayoutPage largest = m_page;
    // Zoom 2 is the largest of the three.
    largest.place(client.width(), client.height(), 2, scrollBar);
    const ScaleFraction full = largest.scale();
    m_photos.screenPixelsPerInch =
        static_cast<int>((std::int64_t{m_page.screenDpiX()} * full.num + full.den - 1) / full.den);
    m_page.place(client.width(), client.height(), m_zoom, scrollBar);
    // At zoom 0 the scroll bars are turned off; at the other zooms they appear when the page is
    // larger than the window.
    const Qt::ScrollBarPolicy policy = m_zoom == 0 ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
    setHorizontalScrollBarPolicy(policy);
    setVerticalScrollBarPolicy(policy);
    horizontalScrollBar()->setRange(
        0, static_cast<int>(std::max<std::int64_t>(m_page.scrollWidth() - client.width(), 0)));
    verticalScrollBar()->setRange(
        0, static_cast<int>(std::max<std::int64_t>(m_page.scrollHeight() - client.height(), 0)));
    horizontalScrollBar()->setPageStep(client.width());
    verticalScrollBar()->setPageStep(client.height());
    // A click on an arrow moves a tenth of the window, and at least one pixel.
    horizontalScrollBar()->setSingleStep(std::max(client.width() / 10, 1));
    verticalScrollBar()->setSingleStep(std::max(client.height() / 10, 1));
    viewport()->update();
}

void CDrawView::nextZoom()
{
    // The text editor was sized and placed for the old zoom, so editing ends before the zoom
    // changes.
    m_editor.endTextEditing();
    // Cycles 0, 1, 2, 0.
    m_zoom = (m_zoom + 1) % 3;
    placePage();
}

void CDrawView::setGrid(bool grid)
{
    m_grid = grid;
    viewport()->update();
}

void CDrawView::clearLayout()
{
    // The selection is dropped first, while the objects it names still exist.
    m_editor.clearSelection();
    m_document.destroyAll();
    // An empty layout has no unsaved changes and no name.
    m_document.modified = false;
    m_name.clear();
    viewport()->update();
    Q_EMIT selectionChanged();
}

LayoutPoint CDrawView::toLayout(const QPoint &window) const
{
    return m_page.toLayout(window.x(), window.y(), horizontalScrollBar()->value(),
                           verticalScrollBar()->value());
}

QPoint CDrawView::toWindow(LayoutPoint p) const
{
    std::int64_t x = 0, y = 0;
    m_page.toWindow(p, horizontalScrollBar()->value(), verticalScrollBar()->value(), x, y);
    const auto clamp = [](std::int64_t v) {
        // Clamped to a million pixels either way, so far-off points at high zoom still fit an int.
        return static_cast<int>(std::clamp<std::int64_t>(v, -1'000'000, 1'000'000));
    };
    return {clamp(x), clamp(y)};
}

QRect CDrawView::windowRect(const LayoutRect &rect) const
{
    const QPoint a = toWindow({rect.left, rect.top});
    const QPoint b = toWindow({rect.right, rect.bottom});
    // The corners are sorted, so the rectangle is valid whichever way the layout's axes run on the
    // screen.
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

LayoutPaint CDrawView::screenPaint() const
{
    const ScaleFraction scale = m_page.scale();
    // Maps layout units to screen pixels at the current zoom; false marks this as a screen paint,
    // which paintObjects checks before drawing the grid.
    return {UnitMapping(m_page.unitsWidth(), m_page.unitsHeight(), m_page.screenDpiX(),
                        m_page.screenDpiY(), scale.num, scale.den),
            false, &m_photos, &m_screenCopies};
}

// --- What the editor sees ---

LayoutPoint CDrawView::unitsForPixels(int pixels) const
{
    const ScaleFraction scale = m_page.scale();
    // The inverse of the mapping: at 96 dpi and scale 1/1, 6 pixels is 6 * 100 / 96 = 6 units
    // after truncation.
    return {
        ClampToInt32(std::int64_t{pixels} * 100 * scale.den / (m_page.screenDpiX() * scale.num)),
        ClampToInt32(std::int64_t{pixels} * 100 * scale.den / (m_page.screenDpiY() * scale.num))};
}

void CDrawView::invalidateArea(const LayoutRect &area, bool withHandles)
{
    // One pixel is added for rounding, plus the handles' reach when handles are drawn.
    const int grow = 1 + (withHandles ? kHandleReach : 0);
    viewport()->update(windowRect(area).adjusted(-grow, -grow, grow, grow));
}

void CDrawView::invalidateAll()
{
    // A full repaint drops every drag outline.
    m_outlines.clear();
    viewport()->update();
}

void CDrawView::dragOutline(const CDrawObj &object, const LayoutRect &previous,
                            const LayoutRect &next)
{
    // Only the old and the new outline are repainted.
    if (previous != object.position)
        invalidateArea(previous, false);
    // Each object has one outline; a later drag step replaces that object's entry.
    m_outlines[&object] = {next, object.isLine()};
    invalidateArea(next, false);
}

void CDrawView::netRectangle(const LayoutRect *rect)
{
    if (m_net)
        invalidateArea(*m_net, false);
    // A null rect hides the net; both the old place and the new one are repainted.
    m_net = rect ? std::optional<LayoutRect>(*rect) : std::nullopt;
    if (m_net)
        invalidateArea(*m_net, false);
}

LayoutRect CDrawView::visibleArea() const
{
    const LayoutPoint a = toLayout(QPoint(0, 0));
    const LayoutPoint b = toLayout(QPoint(viewport()->width(), viewport()->height()));
    // Normalized because the window's top-left corner need not be the layout's smallest point.
    return LayoutRect{a.x, a.y, b.x, b.y}.normalized();
}

void CDrawView::openTextEditor(CDrawText &text)
{
    // A second request for the box already being edited only brings its editor to the front.
    if (m_textEditor && m_editing == &text) {
        m_textEditor->raise();
        return;
    }
    std::string ignored;
    // Only one editor is open at a time; one open on another box is closed first.
    if (m_editing)
        closeTextEditor(*m_editing, ignored);
    m_editing = &text;
    // As a child of the viewport, the editor is placed in window coordinates.
    m_textEditor = new QPlainTextEdit(viewport());
    m_textEditor->setObjectName(QStringLiteral("LayoutTextEditor"));
    // The editor is two pixels wider than the box on each side and three pixels taller at the
    // bottom.
    m_textEditor->setGeometry(windowRect(text.position.normalized()).adjusted(-2, 0, 2, 3));
    // The placeholder text is not loaded, so a new box opens empty.
    if (text.text != kDefaultLayoutText)
        m_textEditor->setPlainText(QString::fromStdString(Replaced(text.text, "\r\n", "\n")));
    m_textEditor->setFont(editorFont(text));
    m_textEditor->show();
    m_textEditor->setFocus();
}

QFont CDrawView::editorFont(const CDrawText &text) const
{
    // The box's font at the current zoom.
    QFont font(QString::fromStdString(text.font.face));
    // Treats the height as tenths of a point and converts it to layout units: 120 gives 120 * 100
    // / 720 = 16. That value is then mapped to pixels at the current zoom, never below 1.
    font.setPixelSize(static_cast<int>(std::max<std::int64_t>(
        screenPaint().mapping.lengthY(std::int64_t{text.font.height} * 100 / 720), 1)));
    // Limited to the 100 to 900 range of QFont weights.
    font.setWeight(static_cast<QFont::Weight>(std::clamp(text.font.weight, 100, 900)));
    font.setItalic(text.font.italic != 0);
    font.setUnderline(text.font.underline != 0);
    font.setStrikeOut(text.font.strikeOut != 0);
    return font;
}

void CDrawView::textFontChanged(const CDrawText &text)
{
    if (m_textEditor && m_editing == &text)
        m_textEditor->setFont(editorFont(text));
    // The editor is told in either case, whether or not a text editor is open on this box.
    m_editor.invalidate(text);
}

bool CDrawView::closeTextEditor(CDrawText &text, std::string &edited)
{
    // Returns false when no editor is open or it belongs to another box; edited is then left
    // untouched.
    if (!m_textEditor || m_editing != &text)
        return false;
    // The layout keeps line ends as carriage return and line feed.
    edited = Replaced(m_textEditor->toPlainText().toStdString(), "\n", "\r\n");
    m_textEditor->hide();
    // deleteLater lets the event loop delete the widget, so any of its own events still being
    // handled can finish first.
    m_textEditor->deleteLater();
    m_textEditor = nullptr;
    m_editing = nullptr;
    // Focus returns to the view so that Delete and Tab reach it again.
    setFocus();
    return true;
}

// --- Painting ---

void CDrawView::paintGrid(QPainter &painter, const LayoutPaint &paint) const
{
    const QColor colour = LayoutColour(kGridColour);
    // Coordinates are clamped to 32 bits before mapping.
    const auto at = [&](std::int64_t x, std::int64_t y) {
        const DevicePoint p = paint.mapping.toDevice(LayoutPoint{ClampToInt32(x), ClampToInt32(y)});
        return QPoint(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    // The grid is centred: layout (0, 0) is the middle of the page.
    const std::int64_t halfW = m_page.unitsWidth() / 2, halfH = m_page.unitsHeight() / 2;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colour, 1, Qt::DotLine));
    // Dotted lines every 100 units, one inch apart, going outward from the centre in both
    // directions.
    for (std::int64_t x = 100; x < halfW; x += 100) {
        painter.drawLine(at(x, halfH), at(x, -halfH));
        painter.drawLine(at(-x, halfH), at(-x, -halfH));
    }
    for (std::int64_t y = 100; y < halfH; y += 100) {
        painter.drawLine(at(-halfW, y), at(halfW, y));
        painter.drawLine(at(-halfW, -y), at(halfW, -y));
    }
    painter.setPen(QPen(colour, 1, Qt::DashLine));
    // The two centre lines are dashed.
    painter.drawLine(at(0, halfH), at(0, -halfH));
    painter.drawLine(at(-halfW, 0), at(halfW, 0));
    painter.setPen(QPen(colour, 1, Qt::SolidLine));
    // The solid frame around the page; the -1 keeps its right and bottom edges inside the page.
    painter.drawRect(QRect(at(-halfW, halfH), at(halfW, -halfH)).adjusted(0, 0, -1, -1));
}

bool CDrawView::paintObjects(QPainter &painter, const LayoutPaint &paint, bool marks)
{
    // The paper covers the page from the painter's origin, which paintEvent has moved to the
    // printable origin.
    const QRect area(QPoint(0, 0),
                     QSize(static_cast<int>(paint.mapping.lengthX(m_page.unitsWidth())),
                           static_cast<int>(paint.mapping.lengthY(m_page.unitsHeight()))));
    painter.fillRect(area, LayoutColour(m_document.paperColour));
    // The grid is drawn only on screen, never in print.
    if (!paint.printing && m_grid)
        paintGrid(painter, paint);
    for (const auto &object : m_document.objects()) {
        // The first object that fails to paint ends the paint, and the result is false.
        if (!PaintLayoutObject(painter, *object, paint))
            return false;
        // Selection marks are drawn only when asked for, as paintEvent does for the screen.
        if (marks && m_editor.isSelected(*object))
            PaintSelection(painter, *object, paint);
    }
    return true;
}

void CDrawView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    // Everything outside the paper shows in the palette's dark colour.
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Dark));
    const int scrollX = horizontalScrollBar()->value(), scrollY = verticalScrollBar()->value();
    const QRect paper(QPoint(static_cast<int>(m_page.pageLeft()) - scrollX,
                             static_cast<int>(m_page.pageTop()) - scrollY),
                      QPoint(static_cast<int>(m_page.pageRight()) - scrollX,
                             static_cast<int>(m_page.pageBottom()) - scrollY));
    // The paper with its frame and a 3-pixel shadow to the right and below.
    painter.fillRect(QRect(paper.right() - 2, paper.top() + 3, 3, paper.height() - 3),
                     palette().color(QPalette::Shadow));
    painter.fillRect(QRect(paper.left() + 3, paper.bottom() - 2, paper.width() - 3, 3),
                     palette().color(QPalette::Shadow));
    // The sheet leaves the 3-pixel shadow strips uncovered.
    const QRect sheet = paper.adjusted(0, 0, -3, -3);
    painter.fillRect(sheet, Qt::white);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(sheet);

    std::int64_t originX = 0, originY = 0;
    // The printable origin already includes the scroll offset.
    m_page.printableOrigin(scrollX, scrollY, originX, originY);
    // The translation is undone by restore before the net, which is drawn in window coordinates.
    painter.save();
    painter.translate(static_cast<int>(originX), static_cast<int>(originY));
    const LayoutPaint paint = screenPaint();
    paintObjects(painter, paint, true);
    // Drag feedback: each outline once in grey over what is below.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
    painter.setBrush(Qt::NoBrush);
    for (const auto &entry : m_outlines) {
        const LayoutRect &rect = entry.second.rect;
        const DevicePoint a = paint.mapping.toDevice(LayoutPoint{rect.left, rect.top});
        const DevicePoint b = paint.mapping.toDevice(LayoutPoint{rect.right, rect.bottom});
        // A line object's outline is its line from corner to corner, not its box.
        if (entry.second.line)
            painter.drawLine(QPoint(int(a.x), int(a.y)), QPoint(int(b.x), int(b.y)));
        else
            painter.drawRect(QRect(QPoint(int(std::min(a.x, b.x)), int(std::min(a.y, b.y))),
                                   QPoint(int(std::max(a.x, b.x)), int(std::max(a.y, b.y)))));
    }
    painter.restore();
    // The net is drawn last, on top of everything else.
    if (m_net) {
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(windowRect(*m_net));
    }
}

void CDrawView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The page's place and the scroll ranges depend on the window size.
    placePage();
}

void CDrawView::scrollContentsBy(int, int)
{
    // Every paint reads the scroll values, so the whole viewport is repainted instead of its
    // pixels being scrolled.
    viewport()->update();
}

// --- Mouse and keys ---

void CDrawView::mousePressEvent(QMouseEvent *event)
{
    // Only the left button edits; other buttons are ignored here.
    if (event->button() != Qt::LeftButton)
        return;
    // Focus comes here so that Delete and Tab act on the layout after a click.
    setFocus();
    // Shift and Control go to the editor along with the point in layout units.
    m_editor.buttonDown(toLayout(event->position().toPoint()),
                        event->modifiers().testFlag(Qt::ShiftModifier),
                        event->modifiers().testFlag(Qt::ControlModifier));
    Q_EMIT selectionChanged();
}

void CDrawView::mouseMoveEvent(QMouseEvent *event)
{
    // The editor's answer chooses the cursor on each move.
    viewport()->setCursor(CursorShape(m_editor.mouseMove(toLayout(event->position().toPoint()))));
}

void CDrawView::mouseReleaseEvent(QMouseEvent *event)
{
    // A release without a press that the editor captured is ignored.
    if (event->button() != Qt::LeftButton || !m_editor.captured())
        return;
    m_editor.buttonUp(toLayout(event->position().toPoint()));
    // The drag is over, so its outlines are removed and the view repaints.
    m_outlines.clear();
    viewport()->update();
    Q_EMIT selectionChanged();
}

void CDrawView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_editor.doubleClick(toLayout(event->position().toPoint()),
                         event->modifiers().testFlag(Qt::ShiftModifier));
    Q_EMIT selectionChanged();
}

void CDrawView::contextMenuEvent(QContextMenuEvent *event)
{
    m_editor.contextClick(toLayout(event->pos()));
    Q_EMIT selectionChanged();
}

void CDrawView::keyPressEvent(QKeyEvent *event)
{
    // Only Delete and Tab are handled here, and only they are followed by the repaint and the
    // signal; other keys go to the scroll area.
    switch (event->key()) {
    case Qt::Key_Delete:
        m_editor.eraseSelection();
        break;
    case Qt::Key_Tab:
        m_editor.tab();
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    viewport()->update();
    Q_EMIT selectionChanged();
}

bool CDrawView::focusNextPrevChild(bool)
{
    // Without this, Qt would take Tab to move focus, and keyPressEvent would not see it.
    return false; // Tab moves through the objects
}

void CDrawView::dragEnterEvent(QDragEnterEvent *event)
{
    // The drag is accepted only when it carries the image copy format and the drop source gives a
    // name for it.
    if (event->mimeData()->hasFormat(QString::fromLatin1(kImageCopyFormat)) && m_dropSource
        && m_dropSource(*event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
}

void CDrawView::dragMoveEvent(QDragMoveEvent *event)
{
    // Moves are accepted without checking again, because Qt sends them only after an accepted
    // enter.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void CDrawView::dropEvent(QDropEvent *event)
{
    // The name is asked for again from the dropped data; without a drop source or a name, nothing
    // happens.
    const std::optional<std::string> name =
        m_dropSource ? m_dropSource(*event->mimeData()) : std::nullopt;
    if (!name)
        return;
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // The photo is placed where it was dropped, in layout units.
    m_editor.placePhoto(*name, toLayout(event->position().toPoint()));
    Q_EMIT selectionChanged();
}

} // namespace vmk
