/*
 * Word-wraps UTF-32 text using a width measure the caller supplies, and draws the lines into a
 * clipped box. WrapText splits the text at line breaks and passes each paragraph to WrapParagraph,
 * which grows a line one word at a time until the measure exceeds the width. DrawTextBox builds
 * the pen from the parameters, wraps with the pen's own measure at the box's full width, and then
 * draws line by line from the box's top until a line would start below the clip.
 */
#include "editor/TextOperation.h"

#include "editor/EditOperation.h"
#include "images/CIDImage.h"
#include "images/PictureText.h"
#include "platform/Text.h"

#include <algorithm>

namespace vmk::editor {
namespace {

// Only space and tab separate words. Other whitespace counts as part of a word.
bool IsBlank(char32_t c)
{
    return c == U' ' || c == U'\t';
}

void WrapParagraph(std::u32string_view paragraph, double width,
                   const std::function<double(std::u32string_view)> &measure,
                   std::vector<std::u32string> &lines)
{
    // Measures the characters [from, to) of the paragraph against the line width.
    const auto fits = [&](std::size_t from, std::size_t to) {
        return measure(paragraph.substr(from, to - from)) <= width;
    };
    // Blanks that open the paragraph are kept; those at a break are dropped.
    std::size_t start = 0;
    // A do-while, so an empty paragraph still yields one empty line and blank lines in the text
    // keep their place.
    do {
        std::size_t end = start;
        // firstWord marks where the line's first word ends, including any blanks before it. It is
        // used only when not even that word fits.
        std::size_t firstWord = 0;
        while (end < paragraph.size()) {
            std::size_t next = end;
            while (next < paragraph.size() && IsBlank(paragraph[next]))
                ++next;
            while (next < paragraph.size() && !IsBlank(paragraph[next]))
                ++next;
            if (firstWord == 0)
                firstWord = next;
            // Each step adds the blanks and the next word together, so a line always ends before
            // the blanks that follow it.
            if (!fits(start, next))
                break;
            end = next;
        }
        if (end == start && start < paragraph.size()) {
            // A word wider than the line: as many of its characters as fit, at least one.
            end = start + 1;
            // Example: if only three characters of "abcdefg" fit, the line is "abc" and the next
            // line starts at "d".
            while (end < firstWord && fits(start, end + 1))
                ++end;
        }
        lines.emplace_back(paragraph.substr(start, end - start));
        start = end;
        // Blanks at a break are skipped. If they run to the paragraph's end, no further line is
        // made.
        while (start < paragraph.size() && IsBlank(paragraph[start]))
            ++start;
    } while (start < paragraph.size());
}

} // namespace

double PointsToPixels(int points)
{
    // At 96 pixels per inch, 12 points is 16 pixels.
    return points * 96.0 / 72.0;
}

std::vector<std::u32string> WrapText(std::u32string_view text, double width,
                                     const std::function<double(std::u32string_view)> &measure)
{
    std::vector<std::u32string> lines;
    std::size_t start = 0;
    while (true) {
        std::size_t end = start;
        // A paragraph ends at an LF, at a CR, or at the end of the text.
        while (end < text.size() && text[end] != U'\n' && text[end] != U'\r')
            ++end;
        WrapParagraph(text.substr(start, end - start), width, measure, lines);
        // "a\n" yields "a" and then an empty line, and empty text yields one empty line.
        if (end == text.size())
            return lines;
        // A CR followed by an LF is taken as one break, not two.
        start =
            end + (text[end] == U'\r' && end + 1 < text.size() && text[end + 1] == U'\n' ? 2 : 1);
    }
}

bool DrawTextBox(CIDImage &image, const TextParams &text)
{
    PictureText pen({text.face, text.weight, text.italic, PointsToPixels(text.points)});
    // Returns false before any pixel is touched.
    if (!pen.IsUsable())
        return false;
    // The box cut to the picture. The box itself may extend outside the picture.
    const TextClip clip{std::max(text.left, 0), std::max(text.top, 0),
                        std::min(text.right, image.Width()), std::min(text.bottom, image.Height())};
    // An empty picture or a box wholly off the picture counts as success, with nothing drawn.
    if (image.IsEmpty() || clip.left >= clip.right || clip.top >= clip.bottom)
        return true;
    // Wrapping uses the unclipped box width, so line breaks do not change when the box is partly
    // off the picture.
    const std::vector<std::u32string> lines =
        WrapText(Utf32FromUtf8(text.text), text.right - text.left,
                 [&pen](std::u32string_view line) { return pen.Width(line); });
    // Starts at the unclipped top, so lines above the picture still take up their height.
    double y = text.top;
    for (const std::u32string &line : lines) {
        if (y >= clip.bottom)
            break;
        pen.DrawLine(image, line, text.left, y, clip, text.colour);
        y += pen.LineHeight();
    }
    return true;
}

} // namespace vmk::editor
