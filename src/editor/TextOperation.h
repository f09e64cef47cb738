#pragma once

// "Add Text to Photo": text in a face, weight, slant, size and colour, word-wrapped inside its
// box and drawn there only. Sizes are points at 96 pixels per inch.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vmk {
class CIDImage;
}

namespace vmk::editor {

struct TextParams;

inline constexpr std::size_t kMaxTextCharacters = 2000;

// The character height in pixels of a size in points.
double PointsToPixels(int points);

// The text cut into lines no wider than width: at line breaks (LF, CR LF or CR), else at the
// last blank that lets the line fit (the blanks at a break are dropped), and a word wider than
// a whole line at the last character that fits (at least one character per line).
std::vector<std::u32string> WrapText(std::u32string_view text, double width,
                                     const std::function<double(std::u32string_view)> &measure);

// Draws the text in its box, top left aligned, on the picture's pixels in the box only. False,
// with the picture unchanged, when no face can be loaded.
bool DrawTextBox(CIDImage &image, const TextParams &text);

} // namespace vmk::editor
