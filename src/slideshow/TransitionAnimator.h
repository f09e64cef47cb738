#pragma once

// Plays a transition plan against a clock: each display frame applies the steps whose time has
// come to the back buffer, as their net result, instead of sleeping between steps.

#include "slideshow/PixelFrame.h"

#include <cstdint>
#include <vector>

namespace vmk {

class TransitionAnimator
{
public:
    TransitionAnimator(TransitionPlan plan, TransitionSources sources);

    // Applies every step due at elapsedMs from the start; true when the last one was applied.
    bool advanceTo(std::int64_t elapsedMs, PixelFrame &screen);
    // Applies what is left at once (a key or click during a transition).
    void finish(PixelFrame &screen);

    bool finished() const { return m_next >= m_plan.steps.size(); }
    std::int64_t totalMs() const { return m_due.empty() ? 0 : m_due.back(); }
    std::size_t appliedSteps() const { return m_next; }

private:
    TransitionPlan m_plan;
    TransitionSources m_sources;
    std::vector<std::int64_t> m_due;
    std::size_t m_next = 0;
};

} // namespace vmk
