/*
 * Lays the report out in a printer's device pixels, paints one page at a time and runs the print
 * job. layOut must come before the other calls: it records the settings, entries, paper size,
 * resolution and margins, then builds the layout whose pages, bands and cells pictureRequests and
 * paintPage read. Cell order links those two: the picture at index i of paintPage's list answers
 * request i. PrintReport feeds the requests to a picture queue and paints each page banded with
 * the pictures it takes from it.
 */
#include "print/qt/ReportPrint.h"

#include "images/CIDImage.h"
#include "images/qt/ImageDrawing.h"
#include "platform/Progress.h"
#include "print/PhotoGrid.h"
#include "print/qt/PrintJob.h"
#include "print/qt/PrintPhotoBanded.h"
#include "print/qt/ReportFonts.h"

#include <QPainter>
#include <QPrinter>

namespace vmk {
namespace {

QRect ToQRect(const PrintRect &rect)
{
    return {rect.x, rect.y, rect.width, rect.height};
}

void DrawCentred(QPainter &painter, const PrintRect &band, const std::string &text,
                 const FontDescription &font, int dpiY)
{
    // A band with no area is skipped, so a title the layout gave no room draws nothing.
    if (band.empty())
        return;
    painter.setFont(ReportFont(font, dpiY));
    painter.setPen(ReportFontColour(font));
    painter.drawText(ToQRect(band), Qt::AlignCenter, QString::fromStdString(text));
}

} // namespace

void SetUpReportPrinter(QPrinter &printer, const PageDefaults &page)
{
    printer.setPageOrientation(page.portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
    // Full-page mode puts the origin at the paper's corner, so the report's own margins in mils,
    // counted from the paper edge, decide where the body goes.
    printer.setFullPage(true);
}

ReportDocument::ReportDocument() = default;
ReportDocument::~ReportDocument() = default;

void ReportDocument::layOut(const QPrinter &printer, const ReportSettings &settings,
                            const std::vector<ReportEntry> &entries)
{
    m_settings = settings;
    // Copies are kept because pictureRequests and paintPage later look up photos and captions by
    // each cell's photo index into m_entries.
    m_entries = entries;
    const QRect paper = printer.paperRect(QPrinter::DevicePixel).toRect();
    m_page.widthPixels = paper.width();
    m_page.heightPixels = paper.height();
    m_page.dpiX = printer.logicalDpiX();
    m_page.dpiY = printer.logicalDpiY();
    PageDefaults margins = settings.page;
    // The paper size in thousandths of an inch, the unit of the margins: a sheet of 8.5 by 11
    // inches gives 8500 by 11000.
    const QSizeF inches = printer.paperRect(QPrinter::Inch).size();
    if (!MarginsLeaveBody(margins, static_cast<int>(inches.width() * 1000),
                          static_cast<int>(inches.height() * 1000))) {
        // Margins that leave no body fall back to the defaults, keeping only the chosen
        // orientation.
        margins = PageDefaults{};
        margins.portrait = settings.page.portrait;
    }
    m_page.topMils = margins.topMils;
    m_page.leftMils = margins.leftMils;
    m_page.rightMils = margins.rightMils;
    m_page.bottomMils = margins.bottomMils;

    // Caption heights depend on the body font and the printer's vertical resolution, so the
    // measurer is rebuilt only when there is none yet or either of these changed; otherwise
    // heights cached by earlier layouts are reused.
    if (!m_cache || m_measuredFont != settings.bodyFont || m_measuredDpi != m_page.dpiY) {
        m_measurer = std::make_unique<FontTextMeasurer>(ReportFont(settings.bodyFont, m_page.dpiY),
                                                        &printer);
        // The cache is built over the new measurer; m_measurer is declared before m_cache, so the
        // cache is destroyed first.
        m_cache = std::make_unique<CachedTextMeasurer>(*m_measurer);
        m_measuredFont = settings.bodyFont;
        m_measuredDpi = m_page.dpiY;
    }
    ReportShape shape;
    shape.twoColumns = settings.twoColumns;
    shape.photosRight = settings.photosRight;
    shape.sizeIndex = settings.sizeIndex;
    // The layout needs only whether each title exists and its size; the texts stay in m_settings
    // for painting.
    shape.primaryTitle = !settings.primaryTitle.empty();
    shape.secondaryTitle = !settings.secondaryTitle.empty();
    shape.primaryTenths = settings.primaryFont.tenths;
    shape.secondaryTenths = settings.secondaryFont.tenths;
    shape.bodyTenths = settings.bodyFont.tenths;
    std::vector<std::string> captions;
    captions.reserve(entries.size());
    for (const ReportEntry &entry : entries)
        captions.push_back(entry.caption);
    m_layout = LayOutReport(m_page, shape, captions, *m_cache);
}

std::vector<PictureRequest> ReportDocument::pictureRequests(int page) const
{
    std::vector<PictureRequest> requests;
    if (page < 0 || page >= pageCount())
        return requests;
    // One request per cell, in cell order and sized to the cell's picture box, which is the order
    // paintPage expects its pictures in.
    for (const ReportCell &cell : m_layout.pages[static_cast<std::size_t>(page)])
        requests.push_back({m_entries[static_cast<std::size_t>(cell.photo)].photo,
                            cell.picture.width, cell.picture.height, false});
    return requests;
}

bool ReportDocument::paintPage(QPainter &painter, int page,
                               const std::vector<const CIDImage *> &pictures, bool banded) const
{
    if (page < 0 || page >= pageCount())
        return false;
    const int dpiY = m_page.dpiY;
    DrawCentred(painter, m_layout.primaryBand, m_settings.primaryTitle, m_settings.primaryFont,
                dpiY);
    DrawCentred(painter, m_layout.secondaryBand, m_settings.secondaryTitle,
                m_settings.secondaryFont, dpiY);
    // Titles and the page number go on every page; with a start page of 5, page index 0 is
    // numbered 5.
    DrawCentred(painter, m_layout.pageNumberBand, std::to_string(m_settings.startPage + page),
                m_settings.bodyFont, dpiY);

    const QFont body = ReportFont(m_settings.bodyFont, dpiY);
    const auto &cells = m_layout.pages[static_cast<std::size_t>(page)];
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const ReportCell &cell = cells[i];
        // When the list is shorter than the cells, the remaining cells get no picture but still
        // get their captions.
        const CIDImage *picture = i < pictures.size() ? pictures[i] : nullptr;
        if (picture != nullptr && !picture->IsEmpty()) {
            const PrintRect fitted = FitInBox(picture->Width(), picture->Height(), cell.picture);
            if (banded) {
                // A failed banded print ends the page at once, leaving the remaining cells
                // unpainted.
                if (!PrintPhotoBanded(fitted, *picture, m_page.dpiX, m_page.dpiY, painter))
                    return false;
            } else {
                painter.drawImage(ToQRect(fitted), ToQImage(*picture));
            }
        }
        // A cell with an empty text box gets no caption, even when its entry has one.
        if (cell.text.empty())
            continue;
        const std::string &caption = m_entries[static_cast<std::size_t>(cell.photo)].caption;
        painter.setFont(body);
        painter.setPen(ReportFontColour(m_settings.bodyFont));
        painter.drawText(ToQRect(cell.text), kWrappedText,
                         QString::fromStdString(caption.empty() ? " " : caption));
    }
    return true;
}

int PrintReport(QPrinter &printer, const ReportDocument &document, BlockFile &file,
                Progress &progress, std::string &error)
{
    // The queue gets the page count and the document's per-page requests, so its pictures come in
    // the same cell order paintPage uses.
    PictureQueue pictures(
        file, document.pageCount(), [&](int page) { return document.pictureRequests(page); },
        PrintWorkers());
    return RunPrintJob(printer, kReportJobName, document.pageCount(), progress, error,
                       [&](QPainter &painter, int page) {
                           // Progress counts pages from 1, while page indexes start at 0.
                           progress.report("Printing page " + std::to_string(page + 1));
                           // decoded owns this page's images and lives until paintPage returns, so
                           // the raw pointers passed to it stay valid while it draws.
                           const PagePictures decoded = pictures.take(page);
                           std::vector<const CIDImage *> shown;
                           for (const auto &picture : decoded)
                               shown.push_back(picture.get());
                           return document.paintPage(painter, page, shown, true);
                       });
}

} // namespace vmk
