/*
 * Turns an edit mask into a one-bit selection and moves a mask to and from a flat list of 32-bit
 * numbers. RasteriseMask works row by row: ShapeRuns turns each shape into half-open pixel runs
 * for the row, and Selection::set, clear and flip apply those runs to the packed bits. All three
 * go through one clipping helper, so runs may reach outside the picture. Ellipse rows are found in
 * exact integer arithmetic with 128-bit products. ParseMask undoes SerialiseMask and refuses any
 * list that does not match that layout exactly.
 */
#include "editor/EditMask.h"

#include <algorithm>
#include <cmath>

namespace vmk::editor {
namespace {

// Accepts only the three MaskKind values 0..2, so the cast to MaskKind in ParseMask never produces
// an unnamed enumerator.
bool KnownKind(std::int32_t kind)
{
    return kind >= 0 && kind <= 2;
}

// Matches MaskCombine: -1 or 2..4. The values 0 and 1 are refused.
bool KnownCombine(std::int32_t combine)
{
    return combine == -1 || (combine >= 2 && combine <= 4);
}

// The pixel runs of one row a shape covers, unclipped.
using Runs = std::vector<std::pair<int, int>>;

// Right and bottom are exclusive, as the rectangle rows in ShapeRuns show.
struct Box
{
    int left, top, right, bottom;
};

// With fewer than two points the box is empty, and every caller treats that as no pixels. The two
// corners may come in any order, and points after the second are ignored.
Box CornerBox(const MaskShape &shape)
{
    if (shape.points.size() < 2)
        return {0, 0, 0, 0};
    const MaskPoint a = shape.points[0];
    const MaskPoint b = shape.points[1];
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// Products of coordinates need more than 64 bits.
__extension__ using Wide = __int128;

// Far enough outside any picture, small enough for the arithmetic below.
constexpr std::int64_t kFar = std::int64_t{1} << 28;

// Clamping to 2^28 keeps the box width and height below 2^29, so w*w*h*h stays below 2^116 and
// fits the 128-bit Wide.
std::int64_t Near(int value)
{
    return std::clamp<std::int64_t>(value, -kFar, kFar);
}

// Pixel centres of non-zero winding of the closed outline.
void FreehandRuns(const std::vector<MaskPoint> &points, int y, Runs &runs)
{
    // Edges are tested against the row's pixel centre. Vertices have whole coordinates, so no
    // vertex ever lies exactly on the sampled line.
    const double centre = y + 0.5;
    std::vector<std::pair<double, int>> crossings;
    const std::size_t n = points.size();
    for (std::size_t i = 0; i < n; ++i) {
        const MaskPoint a = points[i];
        const MaskPoint b = points[(i + 1) % n];
        // A horizontal edge never crosses a half-integer line, and the interpolation below would
        // divide by zero on it.
        if (a.y == b.y)
            continue;
        const bool up = a.y < b.y;
        const MaskPoint lo = up ? a : b;
        const MaskPoint hi = up ? b : a;
        if (centre < lo.y || centre >= hi.y)
            continue;
        // Linear interpolation along the edge from its lower end gives the x where the edge
        // crosses the centre line.
        const double x = lo.x + (centre - lo.y) * (double(hi.x) - lo.x) / (double(hi.y) - lo.y);
        crossings.emplace_back(x, up ? 1 : -1);
    }
    // Pairs sort by x first, so each stretch between neighbouring crossings has one winding
    // number.
    std::sort(crossings.begin(), crossings.end());
    int winding = 0;
    // The winding is counted after crossing i and applies up to crossing i+1. The last crossing
    // always brings the winding back to zero, so it never starts a run.
    for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
        winding += crossings[i].second;
        if (winding == 0)
            continue;
        // Pixels whose centre x + 1/2 lies in [from, to).
        const auto left =
            static_cast<int>(std::clamp<double>(std::ceil(crossings[i].first - 0.5), -kFar, kFar));
        // ceil(c - 0.5) is the first pixel whose centre is at or right of c. For crossings at 1.2
        // and 4.7 this gives left 1 and right 5, the pixels 1..4 with centres 1.5..4.5.
        const auto right = static_cast<int>(
            std::clamp<double>(std::ceil(crossings[i + 1].first - 0.5), -kFar, kFar));
        if (left < right)
            runs.emplace_back(left, right);
    }
}

void ShapeRuns(const MaskShape &shape, int y, Runs &runs)
{
    // The buffer is cleared here so RasteriseMask can reuse one vector for every row and shape.
    runs.clear();
    switch (shape.kind) {
    case MaskKind::Rectangle: {
        const Box box = CornerBox(shape);
        if (y >= box.top && y < box.bottom && box.left < box.right)
            runs.emplace_back(box.left, box.right);
        break;
    }
    case MaskKind::Ellipse: {
        const Box box = CornerBox(shape);
        if (y >= box.top && y < box.bottom && box.left < box.right)
            if (const auto run = EllipseRowRun(box.left, box.top, box.right, box.bottom, y))
                runs.push_back(*run);
        break;
    }
    case MaskKind::Freehand:
        // An outline of fewer than three points has no area, so it selects nothing.
        if (shape.points.size() >= 3)
            FreehandRuns(shape.points, y, runs);
        break;
    }
}

} // namespace

// Pixel centres (x + 1/2) of row y inside the ellipse of the box, in whole numbers: with X = 2x + 1
// - (left + right) and W = right - left (likewise Y and H), X^2 H^2 + Y^2 W^2 <= W^2 H^2.
std::optional<std::pair<int, int>> EllipseRowRun(int left, int top, int right, int bottom, int y)
{
    const Box box{left, top, right, bottom};
    const std::int64_t l = Near(box.left), r = Near(box.right);
    const std::int64_t w = r - l;
    const std::int64_t h = Near(box.bottom) - Near(box.top);
    if (w <= 0 || h <= 0)
        return std::nullopt;
    const std::int64_t yy =
        2 * static_cast<std::int64_t>(y) + 1 - (Near(box.top) + Near(box.bottom));
    // For the box 0..4 by 0..2 at y 0: w 4, h 2, yy -1, so rest is 4*4*2*2 - 1*4*4 = 48.
    const Wide rest = Wide{w} * w * h * h - Wide{yy} * yy * w * w;
    if (rest < 0)
        return std::nullopt;
    // The largest |X| with X^2 H^2 <= rest; X has the parity of W + 1.
    auto reach = static_cast<std::int64_t>(
        std::sqrt(static_cast<long double>(rest) / (static_cast<long double>(h) * h)));
    // The long double root can be off by one either way. These two loops settle reach on the exact
    // largest value whose square times h*h is at most rest. In the example, 3*3*4 = 36 <= 48 but
    // 4*4*4 = 64 > 48, so reach is 3.
    while (reach > 0 && Wide{reach} * reach * h * h > rest)
        --reach;
    while (Wide{reach + 1} * (reach + 1) * h * h <= rest)
        ++reach;
    // left + right has the same parity as w, so X = 2x + 1 - left - right has the parity of w + 1.
    // reach + w must therefore be odd, and an even sum steps reach down to the next value X can
    // take.
    if (((reach + w) & 1) == 0)
        --reach;
    if (reach < 0)
        return std::nullopt;
    // 2x + 1 - left - right runs from -reach to reach; both ends are whole.
    const std::int64_t first = (l + r - reach - 1) / 2;
    const std::int64_t last = (l + r + reach - 1) / 2;
    return std::pair{static_cast<int>(std::clamp(first, -kFar, kFar)),
                     static_cast<int>(std::clamp(last + 1, -kFar, kFar))};
}

std::vector<std::int32_t> SerialiseMask(const EditMask &mask)
{
    // The first number is the shape count, matching what ParseMask reads first.
    std::vector<std::int32_t> out{static_cast<std::int32_t>(mask.size())};
    for (const MaskShape &shape : mask) {
        out.push_back(static_cast<std::int32_t>(shape.kind));
        out.push_back(static_cast<std::int32_t>(shape.combine));
        out.push_back(static_cast<std::int32_t>(shape.points.size()));
        for (const MaskPoint &point : shape.points) {
            out.push_back(point.x);
            out.push_back(point.y);
        }
    }
    return out;
}

std::optional<EditMask> ParseMask(std::span<const std::int32_t> serialised)
{
    // An empty list counts as an empty mask, not as a malformed one.
    if (serialised.empty())
        return EditMask{};
    std::size_t at = 0;
    const auto next = [&](std::int32_t &value) {
        if (at >= serialised.size())
            return false;
        value = serialised[at++];
        return true;
    };
    std::int32_t count = 0;
    // Each shape takes at least three numbers, so a count larger than the whole list cannot be
    // honest and is refused before any loop runs.
    if (!next(count) || count < 0 || static_cast<std::size_t>(count) > serialised.size())
        return std::nullopt;
    EditMask mask;
    for (std::int32_t s = 0; s < count; ++s) {
        std::int32_t kind = 0, combine = 0, points = 0;
        if (!next(kind) || !next(combine) || !next(points) || !KnownKind(kind)
            || !KnownCombine(combine) || points < 0
            || static_cast<std::size_t>(points) > kMaxMaskPoints)
            return std::nullopt;
        MaskShape shape{static_cast<MaskKind>(kind), static_cast<MaskCombine>(combine), {}};
        for (std::int32_t p = 0; p < points; ++p) {
            MaskPoint point;
            if (!next(point.x) || !next(point.y))
                return std::nullopt;
            shape.points.push_back(point);
        }
        mask.push_back(std::move(shape));
    }
    // Numbers left over after the last shape also mean the list is not a mask.
    if (at != serialised.size())
        return std::nullopt;
    return mask;
}

// Negative sizes become 0. The stride rounds each row up to whole 16-bit words: a width of 17
// gives (17+15)/16*2 = 4 bytes.
Selection::Selection(int width, int height)
    : m_width(std::max(0, width))
    , m_height(std::max(0, height))
    , m_stride(static_cast<std::size_t>((m_width + 15) / 16) * 2)
    , m_bits(m_stride * m_height, 0)
{ }

bool Selection::any() const
{
    // Padding bits are never set, because change clips runs at m_width, so a byte scan cannot
    // report padding as selected.
    return std::any_of(m_bits.begin(), m_bits.end(), [](std::uint8_t b) { return b != 0; });
}

std::size_t Selection::count() const
{
    // Counting goes pixel by pixel through at, so padding bits are never included.
    std::size_t total = 0;
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
            total += at(x, y) ? 1 : 0;
    return total;
}

template<typename Change> void Selection::change(int y, int left, int right, Change apply)
{
    // The clipping lets shapes and the invert entry pass runs that extend past the picture or lie
    // wholly outside it.
    left = std::max(left, 0);
    right = std::min(right, m_width);
    if (y < 0 || y >= m_height || left >= right)
        return;
    std::uint8_t *bits = m_bits.data() + m_stride * y;
    // Partial first and last bytes by mask, whole bytes between.
    const int firstByte = left >> 3;
    const int lastByte = (right - 1) >> 3;
    // lead keeps bit left&7 and the bits after it, and tail keeps up to bit (right-1)&7. For left
    // 3 and right 12: lead 0x1F covers pixels 3..7, and tail 0xF0 (cut to 8 bits) covers pixels
    // 8..11.
    const auto lead = static_cast<std::uint8_t>(0xFF >> (left & 7));
    const auto tail = static_cast<std::uint8_t>(0xFF << (7 - ((right - 1) & 7)));
    if (firstByte == lastByte) {
        apply(bits[firstByte], static_cast<std::uint8_t>(lead & tail));
        return;
    }
    apply(bits[firstByte], lead);
    for (int b = firstByte + 1; b < lastByte; ++b)
        apply(bits[b], std::uint8_t{0xFF});
    apply(bits[lastByte], tail);
}

void Selection::set(int y, int left, int right)
{
    change(y, left, right, [](std::uint8_t &b, std::uint8_t m) { b |= m; });
}

void Selection::clear(int y, int left, int right)
{
    change(y, left, right,
           [](std::uint8_t &b, std::uint8_t m) { b = static_cast<std::uint8_t>(b & ~m); });
}

void Selection::flip(int y, int left, int right)
{
    change(y, left, right, [](std::uint8_t &b, std::uint8_t m) { b ^= m; });
}

void Selection::intersect(const Selection &other)
{
    if (other.m_width != m_width || other.m_height != m_height) {
        // When the sizes differ, nothing is selected.
        std::fill(m_bits.begin(), m_bits.end(), 0);
        return;
    }
    for (std::size_t i = 0; i < m_bits.size(); ++i)
        m_bits[i] &= other.m_bits[i];
}

Selection RasteriseMask(const EditMask &mask, int width, int height)
{
    Selection selection(width, height);
    Runs runs;
    for (std::size_t s = 0; s < mask.size(); ++s) {
        const MaskShape &shape = mask[s];
        // The first shape starts the region whatever its combine code.
        const MaskCombine combine =
            s == 0 && shape.combine != MaskCombine::Invert ? MaskCombine::Union : shape.combine;
        for (int y = 0; y < selection.height(); ++y) {
            // Invert uses no points and flips each whole row.
            if (combine == MaskCombine::Invert) {
                selection.flip(y, 0, width);
                continue;
            }
            ShapeRuns(shape, y, runs);
            for (const auto &[left, right] : runs) {
                // Union sets a run, Difference clears it, and Xor, the remaining code, flips it.
                if (combine == MaskCombine::Union)
                    selection.set(y, left, right);
                else if (combine == MaskCombine::Difference)
                    selection.clear(y, left, right);
                else
                    selection.flip(y, left, right);
            }
        }
    }
    return selection;
}

} // namespace vmk::editor
