#pragma once

// Text for the metafile player: glyphs of a face found by name, rasterised by FreeType,
// anti-aliased and blended onto the canvas inside its clip rectangle. FreeType is opened by the
// first text measured or drawn.

#include "images/formats/Raster.h"

#include <memory>
#include <string>
#include <vector>

namespace vmk::codec {

struct TextRun
{
    std::u32string text;
    std::string family; // UTF-8; empty for the default face
    int weight = 400; // 100 thin .. 400 regular .. 700 bold .. 900
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    // In canvas pixels: the em height when characterHeight, else the height of the whole cell
    // (ascent + descent).
    double height = 16;
    bool characterHeight = true;
    double angle = 0; // radians, counter-clockwise on the canvas
    PointF reference; // canvas pixels
    enum Horizontal { Left, Centre, Right } horizontal = Left;
    enum Vertical { Top, Baseline, Bottom } vertical = Top;
    // The distance from each character to the next in pixels; empty for the face's own.
    std::vector<double> advances;
    Rgb8 colour{0, 0, 0};
    bool fillCell = false; // the text's cell painted in the background colour first
    Rgb8 background{255, 255, 255};
};

class TextPainter
{
public:
    TextPainter();
    ~TextPainter();
    TextPainter(const TextPainter &) = delete;
    TextPainter &operator=(const TextPainter &) = delete;

    // The run's length along the baseline and its cell above and below the baseline, in pixels,
    // as Draw lays it out. False when no face could be loaded.
    bool Measure(const TextRun &run, double &width, double &ascent, double &descent);
    // Draws the run and gives its length along the baseline in pixels. False when no face could
    // be loaded or FreeType fails.
    bool Draw(Raster &raster, const TextRun &run, double &width);
    // Why the last Measure or Draw found no face when FreeType or fontconfig could not be loaded
    // ("Unable to load the FreeType library ..."); empty otherwise.
    const std::string &LoadError() const;

private:
    struct Faces;
    std::unique_ptr<Faces> m_faces;
};

} // namespace vmk::codec
