/*
 * Turns the page size, margins and report shape into rectangles in device units. The title bands
 * are stacked down from the top margin, the page number sits on the bottom margin, and the body
 * between them is filled row by row with cells of one or two photos. A new page starts when a row
 * does not fit. Caption heights come from the measurer, which CachedTextMeasurer wraps so that
 * each text is measured once per width.
 */
#include "print/ReportLayout.h"

#include <algorithm>
#include <cstdint>

namespace vmk {

int CachedTextMeasurer::wrappedHeight(std::string_view text, int width)
{
    // The key holds a copy of the text. Entries are never dropped, so the cache grows with each
    // new text and width for as long as the object lives.
    const auto key = std::pair{width, std::string(text)};
    if (const auto found = m_heights.find(key); found != m_heights.end())
        return found->second;
    const int height = m_measurer.wrappedHeight(text, width);
    m_heights.emplace(key, height);
    return height;
}

int ReportPhotoWidthMils(int sizeIndex)
{
    // Out-of-range indexes are clamped; index 6 gives 1333 + 3996 = 5329 mils.
    return 1333 + 666 * std::clamp(sizeIndex, 0, kReportPhotoSizes - 1);
}

int ReportPhotoHeightMils(int sizeIndex)
{
    return 1000 + 500 * std::clamp(sizeIndex, 0, kReportPhotoSizes - 1);
}

std::string_view ReportPhotoSizeText(int sizeIndex)
{
    static constexpr std::string_view kTexts[kReportPhotoSizes] = {
        "1.33\"W x 1.00\"H sized to fit in box", "2.00\"W x 1.50\"H sized to fit in box",
        "2.66\"W x 2.00\"H sized to fit in box", "3.33\"W x 2.50\"H sized to fit in box",
        "4.00\"W x 3.00\"H sized to fit in box", "4.66\"W x 3.50\"H sized to fit in box",
        "5.33\"W x 4.00\"H sized to fit in box"};
    return kTexts[std::clamp(sizeIndex, 0, kReportPhotoSizes - 1)];
}

bool TwoColumnsAllowed(int sizeIndex)
{
    // Index 2 gives 2665 mils and is allowed; index 3 gives 3331 and is not. So only sizes 0 to 2
    // allow two columns.
    return ReportPhotoWidthMils(sizeIndex) <= kTwoColumnMaxPhotoMils;
}

namespace {

int Scale(int dpi, int mils)
{
    // The product is 64-bit so it cannot overflow, and the result is truncated: 600 dpi and 1000
    // mils give 600 pixels.
    return static_cast<int>(static_cast<std::int64_t>(dpi) * mils / 1000);
}

int BandHeight(int tenths, int dpi)
{
    // A point is 1/72 inch, so there are 720 tenths of a point per inch: 12 points (120) at 600
    // dpi is 100 pixels.
    return static_cast<int>(static_cast<std::int64_t>(tenths) * dpi / 720);
}

} // namespace

ReportLayout LayOutReport(const ReportPage &page, const ReportShape &shape,
                          const std::vector<std::string> &captions, TextMeasurer &measurer)
{
    ReportLayout layout;
    const int dpiX = page.dpiX;
    const int dpiY = page.dpiY;
    const int left = Scale(dpiX, page.leftMils);
    const int top = Scale(dpiY, page.topMils);
    const int right = page.widthPixels - Scale(dpiX, page.rightMils);
    const int bottom = page.heightPixels - Scale(dpiY, page.bottomMils);
    // Zero DPI, or margins that meet or cross, leave the layout empty, with no bands and no pages.
    if (dpiX <= 0 || dpiY <= 0 || right <= left || bottom <= top)
        return layout;
    const int width = right - left;

    int y = top;
    const auto titleBand = [&](bool shown, int tenths) {
        if (!shown)
            return PrintRect{};
        const int height = BandHeight(tenths, dpiY);
        const PrintRect band{left, y, width, height};
        // Each title takes its height plus a quarter of that height as a gap below it.
        y += height + height / 4;
        return band;
    };
    layout.primaryBand = titleBand(shape.primaryTitle, shape.primaryTenths);
    layout.secondaryBand = titleBand(shape.secondaryTitle, shape.secondaryTenths);
    const int numberHeight = BandHeight(shape.bodyTenths + 1, dpiY);
    layout.pageNumberBand = {left, bottom - numberHeight, width, numberHeight};
    // There is half an inch between the titles and the body, and an eighth of an inch between the
    // body and the page number.
    const int bodyTop = y + dpiY / 2;
    const int bodyBottom = layout.pageNumberBand.y - dpiY / 8;
    if (bodyBottom <= bodyTop)
        return layout;
    layout.body = {left, bodyTop, width, bodyBottom - bodyTop};

    const int columns = shape.twoColumns ? 2 : 1;
    // Example at 600 dpi with a 4800-pixel body: each column is 2400 - 150 = 2250 wide and the
    // step is 2550. The second column then ends exactly at the right margin, with 300 pixels
    // between the columns.
    const int columnWidth = width / columns - (columns == 2 ? dpiX / 4 : 0);
    const int columnStep = columns == 2 ? width - columnWidth : 0; // column width plus the gap
    const int photoWidth = Scale(dpiX, ReportPhotoWidthMils(shape.sizeIndex));
    const int photoHeight = Scale(dpiY, ReportPhotoHeightMils(shape.sizeIndex));
    // A quarter inch separates picture and text. When the photo leaves no room, captions are not
    // measured and the text boxes get zero width.
    const int textWidth = columnWidth - photoWidth - dpiX / 4;
    const auto textHeight = [&](const std::string &caption) {
        if (textWidth <= 0)
            return 0;
        // An empty caption is measured as a single space rather than as nothing.
        return measurer.wrappedHeight(caption.empty() ? std::string_view(" ") : caption, textWidth);
    };

    // Captions past the report limit are left out.
    const int count = std::min(static_cast<int>(captions.size()), kReportPhotoLimit);
    y = bodyTop;
    for (int first = 0; first < count; first += columns) {
        const int inRow = std::min(columns, count - first);
        // A row is as tall as its photo or its tallest caption, whichever is more.
        int height = photoHeight;
        for (int i = 0; i < inRow; ++i)
            height = std::max(height, textHeight(captions[static_cast<std::size_t>(first + i)]));
        // A row that does not fit starts a new page, unless the page is still empty: then it
        // overflows, so every page takes at least one row.
        if (layout.pages.empty() || (y + height > bodyBottom && !layout.pages.back().empty())) {
            layout.pages.emplace_back();
            y = bodyTop;
        }
        for (int i = 0; i < inRow; ++i) {
            const int columnLeft = left + i * columnStep;
            ReportCell cell;
            cell.photo = first + i;
            if (shape.photosRight) {
                cell.picture = {columnLeft + columnWidth - photoWidth, y, photoWidth, photoHeight};
                cell.text = {columnLeft, y, std::max(0, textWidth), height};
            } else {
                cell.picture = {columnLeft, y, photoWidth, photoHeight};
                cell.text = {columnLeft + photoWidth + dpiX / 4, y, std::max(0, textWidth), height};
            }
            layout.pages.back().push_back(cell);
        }
        // Rows are a quarter inch apart.
        y += height + dpiY / 4;
    }
    return layout;
}

} // namespace vmk
