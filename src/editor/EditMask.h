#pragma once

// The edit mask: rectangles, ellipses and freehand outlines joined in drawing order, and the
// one-bit selection it makes on a picture. A masked operation keeps its own serialised copy, so
// that replaying it never depends on the mask as it is later.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace vmk::editor {

enum class MaskKind : std::int32_t { Rectangle = 0, Ellipse = 1, Freehand = 2 };

// How a shape joins the region made by the shapes before it.
enum class MaskCombine : std::int32_t { Union = 2, Xor = 3, Difference = 4, Invert = -1 };

// Outlines longer than this are cut to it.
inline constexpr std::size_t kMaxMaskPoints = 1000;

struct MaskPoint
{
    int x = 0;
    int y = 0;
    friend bool operator==(const MaskPoint &, const MaskPoint &) = default;
};

// A rectangle or an ellipse has two corner points (the ellipse's bounding box); an invert entry
// has none.
struct MaskShape
{
    MaskKind kind = MaskKind::Rectangle;
    MaskCombine combine = MaskCombine::Union;
    std::vector<MaskPoint> points; // picture pixels
    friend bool operator==(const MaskShape &, const MaskShape &) = default;
};

using EditMask = std::vector<MaskShape>;

// Shape count, then per shape kind, combine, point count and the points' x, y.
std::vector<std::int32_t> SerialiseMask(const EditMask &mask);
// nullopt when the numbers are not a mask (a count beyond the data, an unknown kind or combine,
// too many points).
std::optional<EditMask> ParseMask(std::span<const std::int32_t> serialised);

// One bit a pixel, most significant first, each row padded to 16 bits; 1 is selected.
class Selection
{
public:
    Selection() = default;
    Selection(int width, int height);

    int width() const { return m_width; }
    int height() const { return m_height; }
    std::size_t stride() const { return m_stride; }
    bool empty() const { return m_width == 0 || m_height == 0; }
    const std::uint8_t *row(int y) const { return m_bits.data() + m_stride * y; }

    bool at(int x, int y) const { return (row(y)[x >> 3] >> (7 - (x & 7))) & 1; }
    bool any() const;
    std::size_t count() const;

    // The pixels [left, right) of row y: set, cleared or flipped.
    void set(int y, int left, int right);
    void clear(int y, int left, int right);
    void flip(int y, int left, int right);
    // Keeps only what other (of the same size) selects too.
    void intersect(const Selection &other);

private:
    template<typename Change> void change(int y, int left, int right, Change change);

    int m_width = 0;
    int m_height = 0;
    std::size_t m_stride = 0;
    std::vector<std::uint8_t> m_bits;
};

// The pixels [first, second) of row y whose centres lie inside the ellipse of the box [left,
// right) x [top, bottom), or none.
std::optional<std::pair<int, int>> EllipseRowRun(int left, int top, int right, int bottom, int y);

// The pixels the mask selects on a width x height picture. Rectangles take [left, right) x
// [top, bottom) of their two corners, ellipses the pixel centres inside the ellipse of that box,
// freehand outlines the pixel centres of non-zero winding. Whatever lies outside the picture is
// cut off; a shape without area selects nothing.
Selection RasteriseMask(const EditMask &mask, int width, int height);

} // namespace vmk::editor
