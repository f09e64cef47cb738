#pragma once

// The picture of the printer's page in the layout window: its size on the screen, the scale for
// each zoom state, where it sits in the window, and the mapping between window pixels and layout
// units. Integer multiply-then-divide throughout, truncating toward zero.

#include "print/LayoutObjects.h"

#include <cstdint>

namespace vmk {

struct ScaleFraction
{
    std::int64_t num = 1;
    std::int64_t den = 1;
    bool operator==(const ScaleFraction &) const = default;
};

// The printer's page in its own pixels.
struct PrinterPage
{
    std::int64_t paperWidth = 2550; // physical paper
    std::int64_t paperHeight = 3300;
    std::int64_t offsetX = 0; // of the printable area on the paper
    std::int64_t offsetY = 0;
    std::int64_t printableWidth = 2550;
    std::int64_t printableHeight = 3300;
    int dpiX = 300;
    int dpiY = 300;
};

// The page without a printer: 8.5 x 11 inches, all printable.
PrinterPage DefaultPrinterPage();

class LayoutPage
{
public:
    // Everything measured on the screen at its resolution.
    LayoutPage(const PrinterPage &printer, int screenDpiX, int screenDpiY);

    // The printable area in layout units.
    std::int64_t unitsWidth() const { return m_unitsWidth; }
    std::int64_t unitsHeight() const { return m_unitsHeight; }

    // Places the page in a client area of that size for a zoom state (0 whole page, 1 middle, 2
    // full size); scrollBarWidth is taken off in state 0.
    void place(std::int64_t clientWidth, std::int64_t clientHeight, int zoom,
               std::int64_t scrollBarWidth);
    ScaleFraction fitScale() const { return m_fit; }
    ScaleFraction scale() const { return m_scale; }
    // The paper's rectangle in the scrolled picture (left, top, right, bottom as pixels).
    std::int64_t pageLeft() const { return m_pageLeft; }
    std::int64_t pageTop() const { return m_pageTop; }
    std::int64_t pageRight() const { return m_pageRight; }
    std::int64_t pageBottom() const { return m_pageBottom; }
    // The size to scroll over in states 1 and 2 (page and 16 pixels); 0 in state 0.
    std::int64_t scrollWidth() const { return m_scrollWidth; }
    std::int64_t scrollHeight() const { return m_scrollHeight; }

    // Window pixels (scroll position added) to layout units and back.
    LayoutPoint toLayout(std::int64_t x, std::int64_t y, std::int64_t scrollX,
                         std::int64_t scrollY) const;
    void toWindow(LayoutPoint p, std::int64_t scrollX, std::int64_t scrollY, std::int64_t &x,
                  std::int64_t &y) const;
    // Where the printable area's top left corner is in the window.
    void printableOrigin(std::int64_t scrollX, std::int64_t scrollY, std::int64_t &x,
                         std::int64_t &y) const;
    // The paper and the printable area on the screen at scale 1.
    std::int64_t paperWidth() const { return m_paperWidth; }
    std::int64_t paperHeight() const { return m_paperHeight; }
    int screenDpiX() const { return m_dpiX; }
    int screenDpiY() const { return m_dpiY; }

private:
    std::int64_t m_paperWidth, m_paperHeight, m_offsetX, m_offsetY, m_printableWidth,
        m_printableHeight;
    std::int64_t m_unitsWidth, m_unitsHeight;
    int m_dpiX, m_dpiY;
    ScaleFraction m_fit, m_scale;
    std::int64_t m_pageLeft = 8, m_pageTop = 8, m_pageRight = 8, m_pageBottom = 8;
    std::int64_t m_scrollWidth = 0, m_scrollHeight = 0;
};

} // namespace vmk
