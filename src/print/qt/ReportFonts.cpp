/*
 * Converts between stored font records and Qt fonts and colours, and measures wrapped caption
 * heights. Fonts are sized for a device's vertical resolution, and the measurer uses the same
 * flags the report draws with, so measured and painted heights agree.
 */
#include "print/qt/ReportFonts.h"

#include "platform/Text.h"

#include <algorithm>
#include <limits>

#include <QFontMetrics>

namespace vmk {

QFont ReportFont(const FontDescription &description, int dpiY)
{
    QFont font(QString::fromStdString(description.face));
    // Integer division with a floor of one pixel: 100 tenths (10 pt) at 600 dpi gives 100 * 600 /
    // 720 = 83 pixels.
    font.setPixelSize(std::max(1, description.tenths * dpiY / 720));
    // Stored weights run 0..1000; Qt takes 1..1000.
    font.setWeight(static_cast<QFont::Weight>(std::clamp(description.weight, 1, 1000)));
    font.setItalic(description.italic);
    font.setUnderline(description.underline);
    return font;
}

QColor ReportFontColour(const FontDescription &font)
{
    // Red is kept in the lowest byte, green in the next and blue in the third, the same packing
    // DescribeFont writes.
    return QColor(static_cast<int>(font.colour & 0xFF), static_cast<int>((font.colour >> 8) & 0xFF),
                  static_cast<int>((font.colour >> 16) & 0xFF));
}

FontDescription DescribeFont(const QFont &font, const QColor &colour)
{
    FontDescription description;
    // pointSizeF is not positive for a font sized in pixels, so such a font is recorded as 8
    // points.
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : 8.0;
    // Rounded to the nearest tenth: 10.25 points becomes 103.
    description.tenths = std::clamp(static_cast<int>(points * 10 + 0.5), 1, kMaxFontTenths);
    description.colour = static_cast<std::uint32_t>(colour.red())
        | static_cast<std::uint32_t>(colour.green()) << 8
        | static_cast<std::uint32_t>(colour.blue()) << 16;
    description.weight = font.weight();
    description.italic = font.italic();
    description.underline = font.underline();
    description.face =
        std::string(CutToByteLimit(font.family().toStdString(), kFontFaceFieldBytes - 1));
    return description;
}

int FontTextMeasurer::wrappedHeight(std::string_view text, int width)
{
    const QFontMetrics metrics(m_font, m_device);
    // Only the width limits the wrapping; the height is far larger than any caption, so the
    // measured text is never cut short.
    const QRect bounds(0, 0, width, std::numeric_limits<int>::max() / 4);
    return metrics
        .boundingRect(bounds, kWrappedText,
                      QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())))
        .height();
}

} // namespace vmk
