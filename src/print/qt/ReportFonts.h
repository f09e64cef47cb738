#pragma once

// The report's fonts on a device of some resolution, and the measuring of its texts there.

#include "print/PrintRecords.h"
#include "print/ReportLayout.h"

#include <QColor>
#include <QFont>

class QPaintDevice;

namespace vmk {

// The font at its size in device units (tenths of a point x dpiY / 720), so that the preview,
// which draws the printer's layout scaled, shows the same lines the paper gets.
QFont ReportFont(const FontDescription &font, int dpiY);
QColor ReportFontColour(const FontDescription &font);
// Back from a chosen font and colour; the face cut to what the record holds.
FontDescription DescribeFont(const QFont &font, const QColor &colour);

// Flags of every wrapped text of the report, measured and drawn alike.
inline constexpr int kWrappedText = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

// Heights of the body text on the printer.
class FontTextMeasurer final : public TextMeasurer
{
public:
    FontTextMeasurer(const QFont &font, const QPaintDevice *device)
        : m_font(font)
        , m_device(device)
    { }
    int wrappedHeight(std::string_view text, int width) override;

private:
    QFont m_font;
    const QPaintDevice *m_device;
};

} // namespace vmk
