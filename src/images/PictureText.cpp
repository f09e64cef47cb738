/*
 * Wraps the codec's text painter in one text run that is set up with the font once. The
 * constructor fills the run's font fields and measures it once, which decides whether the object
 * is usable and what its line height is. Width and DrawLine then reuse that same run, overwriting
 * only its text and its placement fields before each measure or draw.
 */
#include "images/PictureText.h"

#include "images/CIDImage.h"
#include "images/formats/Raster.h"
#include "images/formats/TextPainter.h"

#include <utility>

namespace vmk {

struct PictureText::Painter
{
    codec::TextPainter painter;
    codec::TextRun run;
};

PictureText::PictureText(TextFont font)
    : m_painter(std::make_unique<Painter>())
{
    codec::TextRun &run = m_painter->run;
    run.family = std::move(font.family);
    run.weight = font.weight;
    run.italic = font.italic;
    run.height = font.emPixels;
    run.characterHeight = true;
    double width = 0, ascent = 0, descent = 0;
    // A height of zero or less makes the object unusable without measuring anything; otherwise
    // Measure's own result decides, and every later call does nothing when it fails.
    m_usable = font.emPixels > 0 && m_painter->painter.Measure(run, width, ascent, descent);
    m_lineHeight = ascent + descent;
}

PictureText::~PictureText() = default;

double PictureText::Width(std::u32string_view line)
{
    if (!m_usable)
        return 0;
    codec::TextRun &run = m_painter->run;
    run.text.assign(line);
    double width = 0, ascent = 0, descent = 0;
    m_painter->painter.Measure(run, width, ascent, descent);
    return width;
}

void PictureText::DrawLine(CIDImage &image, std::u32string_view line, double x, double y,
                           const TextClip &clip, std::uint32_t colour)
{
    if (!m_usable || image.IsEmpty())
        return;
    codec::TextRun &run = m_painter->run;
    run.text.assign(line);
    run.reference = {x, y};
    run.horizontal = codec::TextRun::Left;
    run.vertical = codec::TextRun::Top;
    // The casts keep the low byte of each shift, so 0x336699 gives red 0x33, green 0x66 and blue
    // 0x99.
    run.colour = {static_cast<std::uint8_t>(colour >> 16), static_cast<std::uint8_t>(colour >> 8),
                  static_cast<std::uint8_t>(colour)};
    // A fresh raster over the picture's pixels is made for each line, and its clip is set before
    // drawing.
    codec::Raster raster(image.Pixels(), image.Width(), image.Height());
    raster.SetClip(clip.left, clip.top, clip.right, clip.bottom);
    double width = 0;
    m_painter->painter.Draw(raster, run, width);
}

} // namespace vmk
