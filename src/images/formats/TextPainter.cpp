/*
 * Measures and draws text runs through a table of FreeType functions loaded at run time. Faces,
 * owned by each painter, opens the library on its first lookup and caches one face per font file
 * and index, failures included. Measure and Draw share one path: find the font file by family,
 * weight and italic, get the face, derive cell metrics and per-character advances. Draw then
 * places an origin by the alignment, may fill the cell, renders each glyph through a transform and
 * blends its grey bitmap, and finally adds underline and strike-out bands.
 */
#include "images/formats/TextPainter.h"

#include "images/formats/FontFinder.h"
#include "images/formats/LoadedFreeType.h"

#include <cmath>
#include <map>
#include <utility>

namespace vmk::codec {

// One FreeType library per painter (one painter per metafile being played), so decodes on
// several threads never share FreeType state; faces stay open while the painter lives.
struct TextPainter::Faces
{
    const FreeTypeApi *ft = nullptr; // set with the library
    FT_Library library = nullptr;
    // Caching the null of a failed load means a bad file is not opened again for this painter.
    std::map<std::pair<std::string, int>, FT_Face> loaded; // null where loading failed
    std::string error;

    // Faces are released before the library that created them; entries are only added once the
    // library is initialised, so `ft` is set whenever either needs freeing.
    ~Faces()
    {
        for (auto &entry : loaded) {
            if (entry.second)
                ft->doneFace(entry.second);
        }
        if (library)
            ft->doneFreeType(library);
    }

    FT_Face Get(const FontFile &file)
    {
        // An empty path means no font file was found; the finder's message becomes LoadError's
        // text.
        if (file.path.empty()) {
            error = file.error;
            return nullptr;
        }
        if (!library) {
            ft = LoadFreeType(error);
            // On failure `library` stays null, so the next lookup tries loading FreeType again.
            if (!ft || ft->initFreeType(&library) != 0) {
                library = nullptr;
                return nullptr;
            }
        }
        const auto key = std::make_pair(file.path, file.index);
        if (const auto it = loaded.find(key); it != loaded.end())
            return it->second;
        FT_Face face = nullptr;
        if (ft->newFace(library, file.path.c_str(), file.index, &face) != 0)
            face = nullptr;
        // Bitmap-only faces and faces with no units per em are dropped: the metrics divide by
        // units_per_EM.
        if (face && (!FT_IS_SCALABLE(face) || face->units_per_EM == 0)) {
            ft->doneFace(face);
            face = nullptr;
        }
        loaded[key] = face;
        return face;
    }
};

namespace {

struct Metrics
{
    double em; // pixels
    double ascent; // pixels above the baseline
    double descent; // pixels below it
    double scale; // pixels per font unit
};

Metrics CellMetrics(const FreeTypeApi &ft, FT_Face face, const TextRun &run)
{
    // The cell is the face's Windows ascent and descent, as the files' writers measured it.
    double ascender = face->ascender;
    // FreeType gives the descender as negative; negated, both parts of the cell are positive.
    double descender = -face->descender;
    if (const auto *os2 = static_cast<const TT_OS2 *>(ft.getSfntTable(face, FT_SFNT_OS2));
        os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        ascender = os2->usWinAscent;
        descender = os2->usWinDescent;
    }
    // Without usable values the em is split 80 to 20 between ascent and descent.
    if (ascender + descender <= 0) {
        ascender = face->units_per_EM * 0.8;
        descender = face->units_per_EM * 0.2;
    }
    const double units = face->units_per_EM;
    const double em =
        run.characterHeight ? run.height : run.height * units / (ascender + descender);
    const double scale = em / units;
    return {em, ascender * scale, descender * scale, scale};
}

FT_Fixed Fixed(double v)
{
    // Rounds to 16.16 fixed point: 0.5 gives 32768.
    return static_cast<FT_Fixed>(std::lround(v * 65536));
}

// The distance from each character to the next: the run's own, else the face's.
std::vector<double> Advances(const FreeTypeApi &ft, FT_Face face, const TextRun &run,
                             const Metrics &metrics)
{
    std::vector<double> advances(run.text.size());
    for (std::size_t i = 0; i < run.text.size(); ++i) {
        if (i < run.advances.size()) {
            advances[i] = run.advances[i];
            continue;
        }
        FT_Fixed advance = 0;
        // Advances come unscaled, in font units, and are turned into pixels by the scale; a failed
        // lookup counts as zero. Run advances are used only for the characters they cover.
        if (ft.getAdvance(face, ft.getCharIndex(face, run.text[i]), FT_LOAD_NO_SCALE, &advance)
            != 0)
            advance = 0;
        advances[i] = static_cast<double>(advance) * metrics.scale;
    }
    return advances;
}

} // namespace

TextPainter::TextPainter()
    : m_faces(std::make_unique<Faces>())
{ }

TextPainter::~TextPainter() = default;

const std::string &TextPainter::LoadError() const
{
    return m_faces->error;
}

bool TextPainter::Measure(const TextRun &run, double &width, double &ascent, double &descent)
{
    width = ascent = descent = 0;
    FT_Face face = m_faces->Get(FindFontFile(run.family, run.weight, run.italic));
    if (!face)
        return false;
    const FreeTypeApi &ft = *m_faces->ft;
    const Metrics metrics = CellMetrics(ft, face, run);
    // A negative or non-finite em, from a negative or bad height, rejects the run.
    if (!std::isfinite(metrics.em) || metrics.em < 0)
        return false;
    for (double advance : Advances(ft, face, run, metrics))
        width += advance;
    ascent = metrics.ascent;
    descent = metrics.descent;
    return std::isfinite(width);
}

bool TextPainter::Draw(Raster &raster, const TextRun &run, double &width)
{
    width = 0;
    FT_Face face = m_faces->Get(FindFontFile(run.family, run.weight, run.italic));
    if (!face)
        return false;
    const FreeTypeApi &ft = *m_faces->ft;
    const Metrics metrics = CellMetrics(ft, face, run);
    if (!std::isfinite(metrics.em) || metrics.em < 0)
        return false;

    const std::vector<double> advances = Advances(ft, face, run, metrics);
    for (double advance : advances)
        width += advance;

    // Along the baseline, and from the baseline down through the cell.
    const double ux = std::cos(run.angle), uy = -std::sin(run.angle);
    // The canvas's y points down, so counter-clockwise angles negate the sine; n is the downward
    // normal. Angle 0 gives u (1, 0) and n (0, 1).
    const double nx = -uy, ny = ux;
    const double along = run.horizontal == TextRun::Left ? 0
        : run.horizontal == TextRun::Centre              ? -width / 2
                                                         : -width;
    // Example: Top alignment, ascent 18.54, angle 0 and reference (10, 10) give the baseline
    // origin (10, 28.54).
    const double down = run.vertical == TextRun::Top ? metrics.ascent
        : run.vertical == TextRun::Baseline          ? 0
                                                     : -metrics.descent;
    const PointF origin{run.reference.x + along * ux + down * nx,
                        run.reference.y + along * uy + down * ny};
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(width))
        return false;
    // A band along the baseline from `from` to `to` pixels below it.
    const auto band = [&](double from, double to) {
        return std::vector<PointF>{
            {origin.x + from * nx, origin.y + from * ny},
            {origin.x + width * ux + from * nx, origin.y + width * uy + from * ny},
            {origin.x + width * ux + to * nx, origin.y + width * uy + to * ny},
            {origin.x + to * nx, origin.y + to * ny}};
    };
    if (run.fillCell)
        raster.FillPolygons({band(-metrics.ascent, metrics.descent)}, run.background, false);

    // The em in 26.6 fixed point at 72 dpi, where points equal pixels: em 20.48 gives 1311.
    const FT_F26Dot6 size = std::lround(metrics.em * 64);
    if (size > 0 && ft.setCharSize(face, 0, size, 72, 72) == 0) {
        // Weights of 600 and up on a non-bold face are emboldened, and italic on a non-italic face
        // is sheared by 0.2.
        const bool emboldened = run.weight >= 600 && !(face->style_flags & FT_STYLE_FLAG_BOLD);
        const bool slanted = run.italic && !(face->style_flags & FT_STYLE_FLAG_ITALIC);
        // FreeType's y axis points up: the rotation, after a slant for a missing italic face.
        const double c = std::cos(run.angle), s = std::sin(run.angle), shear = slanted ? 0.2 : 0;
        // The rotation times a horizontal shear with 1 and shear in its first row and 0 and 1 in
        // its second, in FreeType's xx, xy, yx, yy order.
        FT_Matrix matrix{Fixed(c), Fixed(c * shear - s), Fixed(s), Fixed(s * shear + c)};
        // Glyphs further out than this cannot touch the canvas.
        const double margin = 3 * metrics.em;
        PointF pen = origin;
        for (std::size_t i = 0; i < run.text.size(); ++i) {
            // Off-canvas and control characters are not rendered but still move the pen.
            const bool visible = pen.x > -margin && pen.y > -margin
                && pen.x < raster.Width() + margin && pen.y < raster.Height() + margin;
            if (run.text[i] >= 0x20 && visible) {
                // The pen splits into a whole pixel and a fraction passed to FreeType as a 26.6
                // offset, its y negated: pen (10.25, 20.5) gives pixel (10, 20) and offset (16,
                // -32).
                const double fx = std::floor(pen.x), fy = std::floor(pen.y);
                FT_Vector delta{std::lround((pen.x - fx) * 64), -std::lround((pen.y - fy) * 64)};
                ft.setTransform(face, &matrix, &delta);
                FT_GlyphSlot slot = face->glyph;
                if (ft.loadGlyph(face, ft.getCharIndex(face, run.text[i]),
                                 FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING)
                    == 0) {
                    if (emboldened && slot->format == FT_GLYPH_FORMAT_OUTLINE)
                        ft.outlineEmbolden(&slot->outline, std::max<FT_Pos>(size / 24, 1));
                    // Only 8-bit grey bitmaps stored top-down are blended, as Blend expects.
                    if (ft.renderGlyph(slot, FT_RENDER_MODE_NORMAL) == 0
                        && slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && slot->bitmap.pitch >= 0)
                        raster.Blend(slot->bitmap.buffer, slot->bitmap.pitch,
                                     static_cast<int>(slot->bitmap.width),
                                     static_cast<int>(slot->bitmap.rows),
                                     static_cast<int>(fx) + slot->bitmap_left,
                                     static_cast<int>(fy) - slot->bitmap_top, run.colour);
                }
            }
            pen.x += advances[i] * ux;
            pen.y += advances[i] * uy;
        }
        // The face is cached for later runs, so its transform is cleared.
        ft.setTransform(face, nullptr, nullptr);
    }

    // Underline and strike-out: bands of the face's own position and thickness.
    const auto *os2 = static_cast<const TT_OS2 *>(ft.getSfntTable(face, FT_SFNT_OS2));
    if (run.underline) {
        const double thickness = std::max(
            1.0,
            (face->underline_thickness > 0 ? face->underline_thickness : face->units_per_EM / 20.0)
                * metrics.scale);
        // FreeType's underline position is negative below the baseline in font units; negated and
        // scaled it becomes pixels down. A missing thickness falls back to a twentieth of the em,
        // never under one pixel.
        const double at = -face->underline_position * metrics.scale;
        raster.FillPolygons({band(at - thickness / 2, at + thickness / 2)}, run.colour, false);
    }
    if (run.strikeOut) {
        const bool known = os2 && os2->version != 0xFFFF && os2->yStrikeoutSize > 0;
        const double thickness = std::max(
            1.0, (known ? os2->yStrikeoutSize : face->units_per_EM / 20.0) * metrics.scale);
        // Without OS/2 values the strike-out sits 0.26 em above the baseline.
        const double at =
            -(known ? os2->yStrikeoutPosition : face->units_per_EM * 0.26) * metrics.scale;
        raster.FillPolygons({band(at - thickness / 2, at + thickness / 2)}, run.colour, false);
    }
    return true;
}

} // namespace vmk::codec
