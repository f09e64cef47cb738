/*
 * Builds and draws the caption band. CaptionFontOf turns a stored font record into a QFont, and
 * CaptionBandHeight measures the wrapped caption in that font for a given width. PaintCaptionBand
 * draws the band at the height it is given. Measuring and drawing use the same alignment and wrap
 * flags, so the text that was measured is the text that gets drawn.
 */
#include "views/qt/CaptionBand.h"

#include "views/FontRecord.h"

#include <algorithm>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>

namespace vmk {
namespace {

// The four lines that start the caption band, top first.
const QColor kBandLines[] = {QColor(255, 255, 255), QColor(128, 128, 128), QColor(128, 128, 128),
                             QColor(64, 64, 64)};
constexpr int kBandLineCount = 4;
constexpr int kCaptionFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
constexpr int kMaxFontPixels = 400;

} // namespace

QFont CaptionFontOf(const FontRecord &record)
{
    const QFont system = QApplication::font();
    if (!record.isSet() || record.face.empty())
        return system;
    const QString face = QString::fromStdString(record.face);
    QFont font(face);
    font.setPixelSize(
        std::clamp(record.height < 0 ? -record.height : record.height, 1, kMaxFontPixels));
    font.setWeight(
        static_cast<QFont::Weight>(std::clamp(record.weight == 0 ? 400 : record.weight, 1, 1000)));
    font.setItalic(record.italic);
    font.setUnderline(record.underline);
    // If Qt resolves the font to another family, the system font is returned instead.
    if (QFontInfo(font).family().compare(face, Qt::CaseInsensitive) != 0)
        return system;
    return font;
}

int CaptionBandHeight(const QFont &font, const QString &caption, int width)
{
    if (caption.isEmpty())
        return 0;
    const QFontMetrics metrics(font);
    const QRect needed =
        metrics.boundingRect(QRect(0, 0, std::max(width, 1), 1 << 20), kCaptionFlags, caption);
    // The four one-pixel lines above the text are added to its wrapped height.
    return needed.height() + kBandLineCount;
}

void PaintCaptionBand(QPainter &painter, int bandTop, int width, int height, const QFont &font,
                      const QString &caption)
{
    if (height <= 0)
        return;
    for (int line = 0; line < kBandLineCount; ++line)
        painter.fillRect(QRect(0, bandTop + line, width, 1), kBandLines[line]);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, bandTop + kBandLineCount, width, height - kBandLineCount),
                     kCaptionFlags, caption);
}

} // namespace vmk
