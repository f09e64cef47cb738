/*
 * Lays out and paints pages of photo prints. layOut stores the choice, the printable area in
 * device pixels and the grid of boxes, and every other member reads what it stored.
 * pictureRequests and paintPage walk the same boxes row by row through PhotoOfBox, so the caller
 * fetches one picture per request and hands them back to paintPage in that order. Each picture is
 * either cropped to fill its box or fitted inside it, and is turned a quarter when that suits the
 * box. It is drawn either directly or through the banded printer routine, and contact types keep a
 * name strip under each photo.
 */
#include "print/qt/PhotoPrintDocument.h"

#include "images/CIDImage.h"
#include "images/qt/ImageDrawing.h"
#include "print/qt/PrintPhotoBanded.h"

#include <algorithm>
#include <cstdint>

#include <QPainter>
#include <QPrinter>

namespace vmk {
namespace {

// The file name under a contact print takes the part of the box below the 1-inch photo.
constexpr int kContactPhotoMils = 1000;
constexpr int kContactBoxMils = 1370;
// Height of the file name in points, turned into device pixels at 72 points to the inch in
// paintPage.
constexpr int kNamePoints = 8;

// Draws source of picture into box on paper or screen, in the painter's present coordinates.
bool DrawPart(QPainter &painter, const PrintRect &box, const PrintRect &source,
              const CIDImage &picture, int dpiX, int dpiY, bool banded)
{
    // On paper the picture goes through PrintPhotoBanded tile by tile; otherwise the whole picture
    // is converted and drawn at once, scaled by the painter.
    if (banded)
        return PrintPhotoBanded(box, source, picture, dpiX, dpiY, painter);
    // source counts y from the picture's bottom row while QImage counts from the top: a source 50
    // rows high at y 10 in a 100-row picture starts at top row 40.
    const QRect from(source.x, picture.Height() - source.bottom(), source.width, source.height);
    painter.drawImage(QRect(box.x, box.y, box.width, box.height), ToQImage(picture), from);
    return true;
}

} // namespace

void SetUpPhotoPrinter(QPrinter &printer)
{
    printer.setPageOrientation(QPageLayout::Portrait);
    // With full page off, painter coordinates start at the printable area rather than the paper's
    // corner.
    printer.setFullPage(false);
}

void PhotoPrintDocument::layOut(const QPrinter &printer, const PhotoPrintChoice &choice,
                                const std::vector<PhotoPrintEntry> &entries)
{
    m_choice = choice;
    // The editor's larger limit bounds every choice here; 0 or a negative count becomes 1.
    m_choice.copies = std::clamp(choice.copies, 1, kMaxEditorPrintCopies);
    // An index out of range or on a group title falls back to the first print type, so type() can
    // index PrintTypes() unchecked.
    if (m_choice.type < 0 || m_choice.type >= static_cast<int>(PrintTypes().size())
        || PrintTypes()[static_cast<std::size_t>(m_choice.type)].title)
        m_choice.type = kFirstPrintType;
    // The entries are copied, so the caller's vector may change after layOut.
    m_entries = entries;
    m_dpiX = printer.logicalDpiX();
    m_dpiY = printer.logicalDpiY();
    // The printable area in device pixels at the printer's resolution; the grid's boxes are cut
    // from it.
    const QRect paint = printer.pageLayout().paintRectPixels(printer.resolution());
    m_area = {paint.x(), paint.y(), paint.width(), paint.height()};
    m_grid = LayOutPhotoGrid(type(), m_area, m_dpiX, m_dpiY);
}

const PrintType &PhotoPrintDocument::type() const
{
    return PrintTypes()[static_cast<std::size_t>(m_choice.type)];
}

int PhotoPrintDocument::pageCount() const
{
    return PhotoPrintPages(m_grid, static_cast<int>(m_entries.size()), m_choice.copies);
}

PrintRect PhotoPrintDocument::pictureBox(const PrintRect &box) const
{
    if (!type().fileName)
        return box;
    // A box 1370 pixels high keeps 1370 * 1000 / 1370 = 1000 pixels for the picture, and the
    // remaining 370 form the name strip paintPage writes into.
    return {box.x, box.y, box.width, box.height * kContactPhotoMils / kContactBoxMils};
}

std::vector<PictureRequest> PhotoPrintDocument::pictureRequests(int page) const
{
    std::vector<PictureRequest> requests;
    const int photos = static_cast<int>(m_entries.size());
    for (int row = 0; row < m_grid.rows; ++row) {
        for (int column = 0; column < m_grid.columns; ++column) {
            // A negative result marks a box with no photo on this page; it still gets a request
            // with a null photo, so request indexes match the box order in paintPage.
            const int photo = PhotoOfBox(m_grid, column, row, page, photos, m_choice.copies);
            const PrintRect box = pictureBox(m_grid.box(column, row));
            requests.push_back(
                {photo < 0 ? nullptr : m_entries[static_cast<std::size_t>(photo)].photo, box.width,
                 box.height, type().crop});
        }
    }
    return requests;
}

bool PhotoPrintDocument::paintPage(QPainter &painter, int page,
                                   const std::vector<const CIDImage *> &pictures, bool banded) const
{
    const int photos = static_cast<int>(m_entries.size());
    std::size_t at = 0;
    for (int row = 0; row < m_grid.rows; ++row) {
        // at advances on every box, empty ones included, so it stays in step with the order of
        // pictureRequests.
        for (int column = 0; column < m_grid.columns; ++column, ++at) {
            const int photo = PhotoOfBox(m_grid, column, row, page, photos, m_choice.copies);
            if (photo < 0)
                continue;
            const PrintRect box = m_grid.box(column, row);
            const PrintRect inner = pictureBox(box);
            // A missing or empty picture leaves the box blank, but its name and cut lines are
            // still drawn.
            const CIDImage *picture = at < pictures.size() ? pictures[at] : nullptr;
            if (picture != nullptr && !picture->IsEmpty()) {
                const int width = picture->Width();
                const int height = picture->Height();
                const bool turned =
                    TurnPhotoForBox(width, height, inner.width, inner.height, type().crop);
                // save and restore keep this box's translation and rotation from the next box;
                // restore runs before a failure is returned.
                painter.save();
                // A turned photo is drawn upright into a turned box: the picture stays as it is.
                PrintRect target{0, 0, turned ? inner.height : inner.width,
                                 turned ? inner.width : inner.height};
                // The origin moves to the box's centre, turns about it, then moves back by half
                // the target, so a target at (0, 0) covers the box whether turned or not.
                painter.translate(inner.x + inner.width / 2.0, inner.y + inner.height / 2.0);
                if (turned)
                    painter.rotate(90);
                painter.translate(-target.width / 2.0, -target.height / 2.0);
                PrintRect source{0, 0, width, height};
                if (type().crop) {
                    // The middle part of the picture with the box's proportions fills it.
                    const std::int64_t w = width;
                    const std::int64_t h = height;
                    // 64-bit products avoid overflow. Example: a 3000x2000 picture into a
                    // 1000x1000 target gives 3,000,000 > 2,000,000, so the source width becomes
                    // 2000 and x becomes 500, cutting 500 columns off each side.
                    if (w * target.height > h * target.width)
                        source.width = static_cast<int>(h * target.width / target.height);
                    else
                        source.height = static_cast<int>(w * target.height / target.width);
                    // At least one pixel each way, even for very narrow targets.
                    source.width = std::max(source.width, 1);
                    source.height = std::max(source.height, 1);
                    source.x = (width - source.width) / 2;
                    source.y = (height - source.height) / 2;
                } else {
                    // Without cropping, FitInBox shrinks the target to the picture's proportions
                    // inside the box.
                    target = FitInBox(width, height, target);
                }
                const bool drawn =
                    DrawPart(painter, target, source, *picture, m_dpiX, m_dpiY, banded);
                painter.restore();
                if (!drawn)
                    return false;
            }
            if (type().fileName) {
                QFont font(QStringLiteral("Arial"));
                // At 600 dpi, 8 * 600 / 72 = 66 pixels; never below 1.
                font.setPixelSize(std::max(1, kNamePoints * m_dpiY / 72));
                painter.setFont(font);
                painter.setPen(Qt::black);
                // The strip is the part of the box below the picture.
                const QRect strip(box.x, inner.bottom(), box.width, box.bottom() - inner.bottom());
                painter.drawText(
                    strip, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine,
                    QString::fromStdString(m_entries[static_cast<std::size_t>(photo)].name));
            }
            if (m_choice.cutLines && !type().crop) {
                // At 600 dpi the dotted pen is 4 pixels wide, never below 1; the rectangle is one
                // pixel smaller so its right and bottom edges stay inside the box.
                QPen pen(Qt::black, std::max(1, m_dpiX / 150), Qt::DotLine);
                painter.setPen(pen);
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(QRect(box.x, box.y, box.width - 1, box.height - 1));
            }
        }
    }
    return true;
}

} // namespace vmk
