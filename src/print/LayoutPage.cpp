/*
 * Turns the printer's page into screen pixels at the screen's resolution, fits that picture into
 * the window for a zoom state, and maps points between window pixels and layout units. The
 * constructor fixes the screen sizes once. place sets the scale and the page's corner that
 * toLayout, toWindow and printableOrigin read, so until place runs they work at scale 1 with the
 * page at (8, 8). Each step multiplies before it divides, in 64 bits.
 */
#include "print/LayoutPage.h"

#include <algorithm>

namespace vmk {
namespace {

// The gap in pixels kept between the client edge and the page on each side. It is taken twice off
// the client size and added twice to the scroll size.
constexpr std::int64_t kMargin = 8;

std::int64_t Positive(std::int64_t v)
{
    return std::max<std::int64_t>(v, 1);
}

} // namespace

PrinterPage DefaultPrinterPage()
{
    return {};
}

LayoutPage::LayoutPage(const PrinterPage &printer, int screenDpiX, int screenDpiY)
    : m_dpiX(std::max(screenDpiX, 1))
    , m_dpiY(std::max(screenDpiY, 1))
{
    const std::int64_t px = std::max(printer.dpiX, 1), py = std::max(printer.dpiY, 1);
    // Printer pixels become screen pixels: 2550 printer pixels at 300 dpi on a 96 dpi screen give
    // 2550 * 96 / 300 = 816.
    m_paperWidth = Positive(printer.paperWidth * m_dpiX / px);
    m_paperHeight = Positive(printer.paperHeight * m_dpiY / py);
    m_offsetX = printer.offsetX * m_dpiX / px;
    m_offsetY = printer.offsetY * m_dpiY / py;
    m_printableWidth = Positive(printer.printableWidth * m_dpiX / px);
    m_printableHeight = Positive(printer.printableHeight * m_dpiY / py);
    m_unitsWidth = Positive(printer.printableWidth * 100 / px);
    m_unitsHeight = Positive(printer.printableHeight * 100 / py);
}

void LayoutPage::place(std::int64_t clientWidth, std::int64_t clientHeight, int zoom,
                       std::int64_t scrollBarWidth)
{
    const std::int64_t availableWidth =
        Positive(clientWidth - 2 * kMargin - (zoom == 0 ? scrollBarWidth : 0));
    const std::int64_t availableHeight = Positive(clientHeight - 2 * kMargin);
    // Fits by width when the page, scaled to the full available height, would be wider than the
    // available width. Example: paper 816 x 1056 in an 800 x 600 client at zoom 0 with a 17-pixel
    // bar leaves 767 x 584. Since 816 * 584 / 1056 = 451 is not below 767, the fit is by height
    // and the scale is 584 / 1056.
    if (availableWidth < m_paperWidth * availableHeight / m_paperHeight)
        m_fit = {availableWidth, m_paperWidth};
    else
        m_fit = {availableHeight, m_paperHeight};
    const std::int64_t n = m_fit.num, d = m_fit.den;
    switch (zoom) {
    case 1:
        // When the fit shrinks the page, the scale is midway between the fit and full size: 584 /
        // 1056 gives (584 + 1056) / 2112. When the fit enlarges the page, it is midway between n /
        // d and (2n - d) / d.
        m_scale = n < d ? ScaleFraction{n + d, 2 * d} : ScaleFraction{3 * n - d, 2 * d};
        break;
    case 2:
        m_scale = n < d ? ScaleFraction{1, 1} : ScaleFraction{2 * n - d, d};
        break;
    default:
        m_scale = m_fit;
        break;
    }
    const std::int64_t width = m_paperWidth * m_scale.num / m_scale.den + 3;
    const std::int64_t height = m_paperHeight * m_scale.num / m_scale.den + 3;
    m_pageLeft = kMargin;
    m_pageTop = kMargin;
    // State 0 centres the page in the area left after the margins and the scroll bar, never closer
    // to the edge than the margin. The other states leave the page at the margin and scroll over
    // it instead.
    if (zoom == 0) {
        m_pageLeft += std::max<std::int64_t>((availableWidth - width) / 2, 0);
        m_pageTop += std::max<std::int64_t>((availableHeight - height) / 2, 0);
        m_scrollWidth = m_scrollHeight = 0;
    } else {
        m_scrollWidth = width + 2 * kMargin;
        m_scrollHeight = height + 2 * kMargin;
    }
    m_pageRight = m_pageLeft + width;
    m_pageBottom = m_pageTop + height;
}

LayoutPoint LayoutPage::toLayout(std::int64_t x, std::int64_t y, std::int64_t scrollX,
                                 std::int64_t scrollY) const
{
    const std::int64_t vx = (x + scrollX - m_pageLeft) * m_scale.den / m_scale.num;
    const std::int64_t vy = (y + scrollY - m_pageTop) * m_scale.den / m_scale.num;
    // Measured from the printable area's centre, as layout units are, with y negated because
    // layout y points up. toWindow does the reverse, and both truncate, so a round trip can be off
    // by one.
    return {ClampToInt32((vx - m_printableWidth / 2 - m_offsetX) * 100 / m_dpiX),
            ClampToInt32(-((vy - m_printableHeight / 2 - m_offsetY) * 100 / m_dpiY))};
}

void LayoutPage::toWindow(LayoutPoint p, std::int64_t scrollX, std::int64_t scrollY,
                          std::int64_t &x, std::int64_t &y) const
{
    const std::int64_t vx = std::int64_t{p.x} * m_dpiX / 100 + m_printableWidth / 2 + m_offsetX;
    const std::int64_t vy = -std::int64_t{p.y} * m_dpiY / 100 + m_printableHeight / 2 + m_offsetY;
    x = vx * m_scale.num / m_scale.den + m_pageLeft - scrollX;
    y = vy * m_scale.num / m_scale.den + m_pageTop - scrollY;
}

void LayoutPage::printableOrigin(std::int64_t scrollX, std::int64_t scrollY, std::int64_t &x,
                                 std::int64_t &y) const
{
    x = m_offsetX * m_scale.num / m_scale.den + m_pageLeft - scrollX;
    y = m_offsetY * m_scale.num / m_scale.den + m_pageTop - scrollY;
}

} // namespace vmk
