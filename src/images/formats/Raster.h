#pragma once

// A small rasteriser for the metafile player: filled polygons (alternate or winding rule), wide
// lines, scaled bitmaps and anti-aliased glyph coverage onto a packed RGB canvas.

#include <cstdint>
#include <vector>

namespace vmk::codec {

struct PointF
{
    double x = 0;
    double y = 0;
};

struct Rgb8
{
    std::uint8_t r = 0, g = 0, b = 0;
};

// An 8 x 8 pixel pattern repeated from the canvas's top left corner: bit x of row y set where
// the colour goes; elsewhere the background, or nothing when the background is transparent.
struct Pattern
{
    std::uint8_t rows[8] = {};
    Rgb8 background{255, 255, 255};
    bool opaque = true;
};

class Raster
{
public:
    Raster(std::uint8_t *pixels, int width, int height)
        : m_pixels(pixels)
        , m_width(width)
        , m_height(height)
        , m_clipRight(width)
        , m_clipBottom(height)
    { }

    int Width() const { return m_width; }
    int Height() const { return m_height; }

    // Later drawing stays inside this rectangle of pixels (left and top included, right and
    // bottom excluded), cut to the canvas.
    void SetClip(int left, int top, int right, int bottom);

    // Fills the polygons (each closed implicitly) together, as one shape.
    void FillPolygons(const std::vector<std::vector<PointF>> &polygons, Rgb8 colour, bool winding,
                      const Pattern *pattern = nullptr);
    // A line of the given width (in pixels, at least 1) with square ends.
    void Line(PointF a, PointF b, double width, Rgb8 colour);
    // Source pixels (packed RGB, top to bottom) of the source rectangle scaled into the target
    // rectangle, nearest pixel.
    void Blit(const std::uint8_t *source, int sourceWidth, int sourceHeight, int sx, int sy, int sw,
              int sh, double dx, double dy, double dw, double dh);
    // Blends the colour over the canvas by a coverage map (0 none .. 255 full, rows of `pitch`
    // bytes) whose top left pixel lands on (left, top).
    void Blend(const std::uint8_t *coverage, int pitch, int width, int rows, int left, int top,
               Rgb8 colour);

private:
    std::uint8_t *m_pixels;
    int m_width;
    int m_height;
    int m_clipLeft = 0;
    int m_clipTop = 0;
    int m_clipRight;
    int m_clipBottom;
};

} // namespace vmk::codec
