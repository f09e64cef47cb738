/*
 * Turns an effect number and a screen size into a TransitionPlan. TimingFor picks the distance
 * swept, the step size and the pause per step from the speed's time budget. PlanTransition loops
 * over that sweep, letting a Planner collect each step's band or cell copies, clamped to the
 * screen, and close the step with its pause. Every plan ends with a whole copy of the new picture,
 * so effect 0 or an unknown number gives a one-step cut. StepDueTimes turns the pauses into start
 * times.
 */
#include "slideshow/TransitionPlan.h"

#include <algorithm>

namespace vmk {

namespace {

// The effects' numbers.
enum Effect : int {
    // The numbers are the effect setting's values 0..20.
    kNone = 0,
    kWipeRight = 1,
    kWipeLeft,
    kWipeUp,
    kWipeDown,
    kUncoverRight,
    kUncoverLeft,
    kUncoverUp,
    kUncoverDown,
    kCoverRight,
    kCoverLeft,
    kCoverUp,
    kCoverDown,
    kDissolve,
    kFade,
    kSplitVerticalIn,
    kSplitVerticalOut,
    kSplitHorizontalIn,
    kSplitHorizontalOut,
    kBlindsVertical,
    kBlindsHorizontal,
};

// Fixed pauses in the middle of a fade and of the blinds.
constexpr int kFadePauseMs = 400;
constexpr int kBlindsPauseMs = 250;

bool horizontal(int effect)
{
    // Horizontal here means the sweep runs over rows, so its length is the height.
    switch (effect) {
    case kWipeUp:
    case kWipeDown:
    case kUncoverUp:
    case kUncoverDown:
    case kCoverUp:
    case kCoverDown:
    case kSplitHorizontalIn:
    case kSplitHorizontalOut:
    case kBlindsHorizontal:
        return true;
    default:
        return false;
    }
}

bool copiesOldScreenFirst(int effect)
{
    // Relies on the enum order: uncover, cover, dissolve, fade and the four splits, numbers 5..18.
    return effect >= kUncoverRight && effect <= kSplitHorizontalOut;
}

// Builds the steps; rectangles are given as column or row ranges of the effect's axis.
class Planner
{
public:
    Planner(int effect, int width, int height)
        : m_vertical(!horizontal(effect))
        , m_width(width)
        , m_height(height)
    { }

    // A range [from, from + length) of columns (or rows) of source drawn at [to, to + length).
    void band(Source source, int from, int to, int length)
    {
        const int size = m_vertical ? m_width : m_height;
        // Clamp the target, then the source, moving the other end alike.
        int cut = std::max({0, -to, -from});
        from += cut;
        to += cut;
        length -= cut;
        length = std::min({length, size - to, size - from});
        // A band that lies wholly off screen adds nothing, so an overrunning step can be empty.
        if (length <= 0)
            return;
        const Rect fromRect =
            m_vertical ? Rect{from, 0, length, m_height} : Rect{0, from, m_width, length};
        const Rect toRect =
            m_vertical ? Rect{to, 0, length, m_height} : Rect{0, to, m_width, length};
        m_current.rects.push_back({source, fromRect, toRect});
    }

    // A range drawn in place.
    void band(Source source, int begin, int end) { band(source, begin, begin, end - begin); }

    void cells(const CellCopy &cells) { m_current.cells.push_back(cells); }

    void endStep(int pauseMs)
    {
        m_current.pauseMs = pauseMs;
        m_steps.push_back(std::move(m_current));
        // Reset so that the next step starts with no copies.
        m_current = {};
    }

    void whole(Source source, int pauseMs)
    {
        m_current.rects.push_back(
            {source, Rect{0, 0, m_width, m_height}, Rect{0, 0, m_width, m_height}});
        endStep(pauseMs);
    }

    std::vector<Step> take() { return std::move(m_steps); }

private:
    bool m_vertical = true;
    int m_width = 0;
    int m_height = 0;
    Step m_current;
    std::vector<Step> m_steps;
};

} // namespace

DissolveOrder MakeDissolveOrder(const std::function<std::uint32_t()> &random)
{
    DissolveOrder order{};
    std::array<bool, kDissolveCells> listed{};
    int count = 0;
    // Rejection sampling: repeated cells are redrawn, so every entry is distinct, and the loop
    // returns only once the source has produced all 625 cells.
    while (count < kDissolveCells) {
        const std::uint32_t x = random() % kDissolveGrid;
        const std::uint32_t y = random() % kDissolveGrid;
        const std::uint32_t cell = y * kDissolveGrid + x;
        if (listed[cell])
            continue;
        listed[cell] = true;
        order[static_cast<std::size_t>(count++)] = static_cast<std::uint16_t>(cell);
    }
    return order;
}

TransitionTiming TimingFor(int effect, int width, int height, TransitionSpeed speed, int copyCostMs)
{
    const int side = horizontal(effect) ? height : width;
    TransitionTiming timing;
    // Splits sweep half the side from each end or the middle; the blinds sweep a tenth, one
    // blind's width.
    if (effect >= kSplitVerticalIn && effect <= kSplitHorizontalOut)
        timing.extent = side / 2;
    else if (effect == kBlindsVertical || effect == kBlindsHorizontal)
        timing.extent = side / 10;
    else
        timing.extent = side;
    // Example: width 1920 at Medium gives extent 1920, step 6, budget 1800 and pause 1800 * 6 /
    // 1920 = 5 ms; Slow gives step 5 and pause 6.
    timing.step = timing.extent / 300;
    switch (speed) {
    case TransitionSpeed::Slow:
        timing.step -= 1;
        timing.budgetMs = 2400;
        break;
    case TransitionSpeed::Medium:
        timing.budgetMs = 1800;
        break;
    case TransitionSpeed::Fast:
        timing.step += 1;
        timing.budgetMs = 1200;
        break;
    }
    // At least 1 so that every sweep loop advances; a 200-wide Slow sweep would otherwise get -1.
    timing.step = std::max(timing.step, 1);
    if (copiesOldScreenFirst(effect))
        timing.budgetMs -= copyCostMs;
    // Also avoids dividing by a zero extent on an empty screen.
    if (timing.budgetMs > 0 && timing.extent > 0)
        timing.pauseMs = timing.budgetMs * timing.step / timing.extent;
    return timing;
}

TransitionPlan PlanTransition(int effect, int width, int height, TransitionSpeed speed,
                              int copyCostMs)
{
    TransitionPlan plan;
    plan.width = std::max(width, 0);
    plan.height = std::max(height, 0);
    const TransitionTiming timing = TimingFor(effect, plan.width, plan.height, speed, copyCostMs);
    const int s = timing.step;
    const int e = timing.extent;
    const int pause = timing.pauseMs;
    const int size = horizontal(effect) ? plan.height : plan.width; // W or H along the sweep
    Planner steps(effect, plan.width, plan.height);

    switch (effect) {
    case kWipeRight:
    case kWipeDown:
        for (int p = 0; p < e; p += s, steps.endStep(pause))
            steps.band(Source::New, p, p + s);
        break;
    case kWipeLeft:
    case kWipeUp:
        for (int r = size; r > 0; r -= s, steps.endStep(pause))
            steps.band(Source::New, r - s, r);
        break;
    case kUncoverRight:
    case kUncoverDown:
        for (int p = 0; p < e; p += s, steps.endStep(pause)) {
            // Example: width 100, step 10, p 0: old columns 0..89 are drawn at 10..99, and new
            // columns 0..9 appear where the old ones left.
            steps.band(Source::Old, 0, p + s, size - p - s);
            steps.band(Source::New, p, p + s);
        }
        break;
    case kUncoverLeft:
    case kUncoverUp:
        for (int p = 0; p < e; p += s, steps.endStep(pause)) {
            // Mirror of the above: the old picture slides back while the new one is revealed at
            // the far end.
            steps.band(Source::Old, p, 0, size - p - s);
            steps.band(Source::New, size - p - s, size - p);
        }
        break;
    case kCoverRight:
    case kCoverDown:
        for (int p = 0; p < e; p += s, steps.endStep(pause)) {
            const int q = std::min(p + s, size);
            // The new picture's last q columns or rows are drawn at the start, so it slides in
            // from the leading edge; q is capped at size.
            steps.band(Source::New, size - q, 0, q);
        }
        break;
    case kCoverLeft:
    case kCoverUp:
        for (int p = 0; p < e; p += s, steps.endStep(pause)) {
            const int q = std::min(p + s, size);
            // The new picture's first q columns or rows are drawn at the far edge.
            steps.band(Source::New, 0, size - q, q);
        }
        break;
    case kDissolve:
        for (int k = 0; k < kDissolveSteps; ++k, steps.endStep(pause))
            steps.cells({Source::New, k, false, k + kDissolveSteps, false});
        break;
    case kFade:
        for (int k = 0; k < kDissolveSteps; ++k, steps.endStep(pause))
            steps.cells({Source::Background, k, true, k, true});
        // The screen is all background before the new picture starts, and stays so for
        // kFadePauseMs.
        steps.whole(Source::Background, kFadePauseMs);
        for (int k = 0; k < kDissolveSteps; ++k, steps.endStep(pause))
            steps.cells({Source::New, k, true, k + kDissolveSteps, false});
        break;
    case kSplitVerticalIn:
    case kSplitHorizontalIn:
        for (int p = 0; p < e; p += s, steps.endStep(pause)) {
            // Bands from both edges meet in the middle.
            steps.band(Source::New, p, p + s);
            steps.band(Source::New, size - p - s, size - p);
        }
        break;
    case kSplitVerticalOut:
    case kSplitHorizontalOut: {
        const int middle = size / 2;
        for (int p = 0; p < e; p += s, steps.endStep(pause)) {
            // Bands grow outward from the middle.
            steps.band(Source::New, middle - p - s, middle - p);
            steps.band(Source::New, middle + p, middle + p + s);
        }
        break;
    }
    case kBlindsVertical:
    case kBlindsHorizontal: {
        // Ten blinds of width a start at i * a. Example: width 1000 gives a = 100, so blind 3
        // covers 300..399. Each blind first closes to background from both edges, then opens with
        // the new picture from its middle h.
        const int a = e;
        const int h = a / 2;
        for (int p = 0; p < a / 2; p += s, steps.endStep(pause)) {
            for (int i = 0; i < 10; ++i) {
                steps.band(Source::Background, i * a + p, i * a + p + s);
                steps.band(Source::Background, i * a + a - p - s, i * a + a - p);
            }
        }
        // An empty step that only carries the pause between closing and opening.
        steps.endStep(kBlindsPauseMs);
        for (int p = 0; p < a / 2; p += s, steps.endStep(pause)) {
            for (int i = 0; i < 10; ++i) {
                steps.band(Source::New, i * a + h - p - s, i * a + h - p);
                steps.band(Source::New, i * a + h + p, i * a + h + p + s);
            }
        }
        break;
    }
    default:
        break;
    }
    // Makes the screen exactly the new picture, also covering strips that integer division left
    // out, such as a side not a multiple of 10 for the blinds.
    steps.whole(Source::New, 0);
    plan.steps = steps.take();
    return plan;
}

std::vector<std::int64_t> StepDueTimes(const TransitionPlan &plan)
{
    std::vector<std::int64_t> due;
    due.reserve(plan.steps.size());
    std::int64_t time = 0;
    for (const Step &step : plan.steps) {
        // A step is due at the sum of the earlier pauses: pauses {5, 5, 0} give {0, 5, 10}.
        due.push_back(time);
        time += step.pauseMs;
    }
    return due;
}

} // namespace vmk
