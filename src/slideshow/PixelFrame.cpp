/*
 * Draws slide-show transition steps into a screen frame: rectangle copies take pixels from the new
 * or old picture or fill with the background colour, and cell copies draw 2 x 2 squares placed
 * through the dissolve order. ApplySteps checks whether all copies of several steps are
 * full-height or full-width bands; if so it draws them last to first, each only where no later one
 * landed, and otherwise applies every step in order. MeasureCopyCostMs times row copies inside a
 * frame.
 */
#include "slideshow/PixelFrame.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace vmk {

namespace {

// The size comes from to alone and nothing is clipped, so both rectangles must lie inside their
// frames; source rows start at from's x and y.
void copyRect(const RectCopy &copy, const TransitionSources &sources, PixelFrame &screen)
{
    const Rect &to = copy.to;
    if (copy.source == Source::Background) {
        for (int y = 0; y < to.height; ++y) {
            std::uint32_t *out = screen.row(to.y + y) + to.x;
            std::fill(out, out + to.width, sources.background);
        }
        return;
    }
    const PixelFrame &from = copy.source == Source::New ? *sources.newPicture : *sources.oldPicture;
    const std::size_t bytes = static_cast<std::size_t>(to.width) * sizeof(std::uint32_t);
    for (int y = 0; y < to.height; ++y)
        std::memmove(screen.row(to.y + y) + to.x, from.row(copy.from.y + y) + copy.from.x, bytes);
}

// The 2 x 2 square at (x, y), cut by the screen's edge.
void copySquare(const std::uint32_t *from, std::uint32_t fill, int x, int y, PixelFrame &screen)
{
    const int width = screen.width;
    // Pixel index is y * width + x; at width 800, x 799 has no right neighbour, so only one column
    // of the square is written.
    const std::size_t at = static_cast<std::size_t>(y) * width + x;
    std::uint32_t *out = screen.pixels.data() + at;
    const std::uint32_t *in = from != nullptr ? from + at : nullptr;
    const bool right = x + 1 < width;
    const bool below = y + 1 < screen.height;
    out[0] = in ? in[0] : fill;
    if (right)
        out[1] = in ? in[1] : fill;
    if (below) {
        out[width] = in ? in[width] : fill;
        if (right)
            out[width + 1] = in ? in[width + 1] : fill;
    }
}

void copyCells(const CellCopy &cells, const TransitionSources &sources, PixelFrame &screen)
{
    const std::uint32_t *from = cells.source == Source::New ? sources.newPicture->pixels.data()
        : cells.source == Source::Old                       ? sources.oldPicture->pixels.data()
                                                            : nullptr;
    // Blocks are numbered down each column first: n = column * rowsPerColumn + row.
    const int rowsPerColumn = screen.height / kDissolveBlock; // the block numbering's H / 50
    int column = 0;
    for (int left = 0; left < screen.width; left += kDissolveBlock, ++column) {
        int row = 0;
        for (int top = 0; top < screen.height; top += kDissolveBlock, ++row) {
            const int n = column * rowsPerColumn + row;
            // A shifted index is offset by the block number modulo kDissolveSteps, so neighbouring
            // blocks draw different cells in the same step; a shifted second index lands in
            // [kDissolveSteps, 2 * kDissolveSteps).
            const int first = cells.firstShifted ? (cells.first + n) % kDissolveSteps : cells.first;
            const int second = cells.secondShifted
                ? (cells.second + n) % kDissolveSteps + kDissolveSteps
                : cells.second;
            for (const int index : {first, second}) {
                const int cell = (*sources.order)[static_cast<std::size_t>(index)];
                const int x = left + 2 * (cell % kDissolveGrid);
                const int y = top + 2 * (cell / kDissolveGrid);
                // Squares of a block cut by the right or bottom edge that start outside the screen
                // are skipped.
                if (x < screen.width && y < screen.height)
                    copySquare(from, sources.background, x, y, screen);
            }
        }
    }
}

// The part of [begin, end) not yet in covered (sorted, disjoint), appended to out.
void uncoveredParts(const std::vector<std::pair<int, int>> &covered, int begin, int end,
                    std::vector<std::pair<int, int>> &out)
{
    // With covered (10,20),(30,40) and [0,35): (0,10) is added and begin moves to 20, then (20,30)
    // is added and begin moves to 40, past the end.
    for (const auto &[from, to] : covered) {
        if (to <= begin)
            continue;
        if (from >= end)
            break;
        if (from > begin)
            out.emplace_back(begin, from);
        begin = std::max(begin, to);
        if (begin >= end)
            return;
    }
    if (begin < end)
        out.emplace_back(begin, end);
}

void addCovered(std::vector<std::pair<int, int>> &covered, int begin, int end)
{
    covered.emplace_back(begin, end);
    std::sort(covered.begin(), covered.end());
    std::vector<std::pair<int, int>> merged;
    for (const auto &range : covered) {
        // Touching ranges merge too: (0,10) and (10,20) become (0,20).
        if (!merged.empty() && range.first <= merged.back().second)
            merged.back().second = std::max(merged.back().second, range.second);
        else
            merged.push_back(range);
    }
    covered = std::move(merged);
}

// Whole columns (vertical) or whole rows of the screen.
bool isBand(const RectCopy &copy, const PixelFrame &screen, bool vertical)
{
    // A vertical band starts at row 0 in both frames and spans the screen's height, so only its x
    // range needs tracking.
    return vertical ? copy.to.y == 0 && copy.to.height == screen.height && copy.from.y == 0
                    : copy.to.x == 0 && copy.to.width == screen.width && copy.from.x == 0;
}

// Draws the copies last to first, each only where no later one drew.
void applyBandsNet(const std::vector<const RectCopy *> &copies, const TransitionSources &sources,
                   PixelFrame &screen, bool vertical)
{
    std::vector<std::pair<int, int>> covered;
    std::vector<std::pair<int, int>> parts;
    // Going last to first lets the latest copy win: if the last copy covers x 0..100 and an
    // earlier one x 50..150 from source x 50, only 100..150 is drawn, from source x 100.
    for (auto it = copies.rbegin(); it != copies.rend(); ++it) {
        const RectCopy &copy = **it;
        const int begin = vertical ? copy.to.x : copy.to.y;
        const int length = vertical ? copy.to.width : copy.to.height;
        parts.clear();
        uncoveredParts(covered, begin, begin + length, parts);
        for (const auto &[from, to] : parts) {
            RectCopy part = copy;
            const int shift = from - begin;
            if (vertical) {
                part.from.x += shift;
                part.to.x = from;
                part.from.width = part.to.width = to - from;
            } else {
                part.from.y += shift;
                part.to.y = from;
                part.from.height = part.to.height = to - from;
            }
            copyRect(part, sources, screen);
        }
        addCovered(covered, begin, begin + length);
    }
}

} // namespace

PixelFrame::PixelFrame(int w, int h, std::uint32_t fill)
    : width(std::max(w, 0))
    , height(std::max(h, 0))
    , pixels(static_cast<std::size_t>(width) * height, fill)
{ }

void ApplyStep(const Step &step, const TransitionSources &sources, PixelFrame &screen)
{
    // Within a step every rectangle is drawn before any cell copy.
    for (const RectCopy &copy : step.rects)
        copyRect(copy, sources, screen);
    for (const CellCopy &cells : step.cells)
        copyCells(cells, sources, screen);
}

void ApplySteps(std::span<const Step> steps, const TransitionSources &sources, PixelFrame &screen)
{
    std::vector<const RectCopy *> copies;
    bool hasCells = false;
    for (const Step &step : steps) {
        hasCells = hasCells || !step.cells.empty();
        for (const RectCopy &copy : step.rects)
            copies.push_back(&copy);
    }
    // The net path needs no cell copies, at least two rectangles, and all of them bands of one
    // direction, vertical tried first; otherwise the steps are applied one by one.
    for (const bool vertical : {true, false}) {
        if (hasCells || copies.size() < 2)
            break;
        if (std::all_of(copies.begin(), copies.end(),
                        [&](const RectCopy *copy) { return isBand(*copy, screen, vertical); })) {
            applyBandsNet(copies, sources, screen, vertical);
            return;
        }
    }
    for (const Step &step : steps)
        ApplyStep(step, sources, screen);
}

int MeasureCopyCostMs(PixelFrame &frame)
{
    constexpr int kCopies = 30;
    constexpr int kMostMs = 1400;
    const int band = frame.height / 8;
    // Frames under 8 rows high or 0 wide are not measured and cost 0.
    if (band == 0 || frame.width == 0)
        return 0;
    const std::size_t count = static_cast<std::size_t>(band) * frame.width;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kCopies; ++i)
        std::memmove(frame.row(band * (1 + i % 7)), frame.row(0), count * sizeof(std::uint32_t));
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    return static_cast<int>(std::min<std::int64_t>(elapsed.count(), kMostMs));
}

} // namespace vmk
