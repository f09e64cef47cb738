#pragma once

// The steps of a change of picture: for each of the twenty effects, which rectangles are
// copied from the new picture, the old one or the background, and how long the show waits
// after each step. A plan is plain data; PixelFrame applies it, the animator times it.

#include "slideshow/SlideShowSettings.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace vmk {

enum class Source : std::uint8_t { New, Old, Background };

struct Rect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool empty() const { return width <= 0 || height <= 0; }
    bool operator==(const Rect &) const = default;
};

// A rectangle of a source drawn at the same size at `to`.
struct RectCopy
{
    Source source = Source::New;
    Rect from;
    Rect to;
};

// The 2 x 2 squares of two cells of the dissolve order in every 50 x 50 block of the screen.
// With shifted, a block n counted column by column (n = column * (H / 50) + row) uses cell
// (cell + n) mod 312 instead.
struct CellCopy
{
    Source source = Source::New;
    int first = 0;
    bool firstShifted = false;
    int second = 0;
    bool secondShifted = false;
};

struct Step
{
    std::vector<RectCopy> rects;
    std::vector<CellCopy> cells;
    int pauseMs = 0; // waited after the step
};

inline constexpr int kDissolveGrid = 25;
inline constexpr int kDissolveCells = kDissolveGrid * kDissolveGrid; // 625
inline constexpr int kDissolveSteps = 312;
inline constexpr int kDissolveBlock = 50;

// The order in which the 625 cells of a 25 x 25 grid appear, each cell as y * 25 + x.
using DissolveOrder = std::array<std::uint16_t, kDissolveCells>;
// Draws cells at random and keeps each new one until all are listed.
DissolveOrder MakeDissolveOrder(const std::function<std::uint32_t()> &random);

struct TransitionTiming
{
    int extent = 0; // E
    int step = 1; // s
    int budgetMs = 0;
    int pauseMs = 0; // budget * s / E
};

// The step size and pause of effect (0..20) on a width x height screen; copyCostMs is what
// copying to the screen costs, taken from the budget of the effects that copy the old screen.
TransitionTiming TimingFor(int effect, int width, int height, TransitionSpeed speed,
                           int copyCostMs);

struct TransitionPlan
{
    int width = 0;
    int height = 0;
    std::vector<Step> steps; // the last one copies the whole new picture
};

// Every rectangle is clamped to the screen; empty ones are left out.
TransitionPlan PlanTransition(int effect, int width, int height, TransitionSpeed speed,
                              int copyCostMs);

// The time from the start at which each step is due: the pauses of the steps before it.
std::vector<std::int64_t> StepDueTimes(const TransitionPlan &plan);

} // namespace vmk
