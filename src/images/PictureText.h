#pragma once

// Lines of text drawn onto a picture with the metafile player's painter: a face found by name
// through fontconfig (DejaVu Sans for a name no installed face answers to), rasterised by
// FreeType, anti-aliased and blended inside a clip rectangle.

#include "images/ImagesExport.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vmk {

class CIDImage;

struct TextFont
{
    std::string family; // UTF-8
    int weight = 400; // 400 regular, 700 bold
    bool italic = false;
    double emPixels = 16; // the character height in pixels
};

// Pixels left, top included, right, bottom excluded.
struct TextClip
{
    int left = 0, top = 0, right = 0, bottom = 0;
};

class VMK_IMAGES_EXPORT PictureText
{
public:
    explicit PictureText(TextFont font);
    ~PictureText();
    PictureText(const PictureText &) = delete;
    PictureText &operator=(const PictureText &) = delete;

    // False when no face could be loaded for the font: nothing is measured or drawn then.
    bool IsUsable() const { return m_usable; }
    // One line's height (the face's ascent and descent) in pixels.
    double LineHeight() const { return m_lineHeight; }
    // The line's length in pixels.
    double Width(std::u32string_view line);
    // Draws the line in the colour (0xRRGGBB), the top left corner of its cell at (x, y), on the
    // pixels of the clip rectangle within the picture only.
    void DrawLine(CIDImage &image, std::u32string_view line, double x, double y,
                  const TextClip &clip, std::uint32_t colour);

private:
    struct Painter;
    std::unique_ptr<Painter> m_painter;
    bool m_usable = false;
    double m_lineHeight = 0;
};

} // namespace vmk
