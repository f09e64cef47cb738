/*
 * Computes each step's due time once from the plan, then on every call applies, in one ApplySteps
 * call, the run of steps from m_next whose time has come.
 */
#include "slideshow/TransitionAnimator.h"

#include <span>

namespace vmk {

TransitionAnimator::TransitionAnimator(TransitionPlan plan, TransitionSources sources)
    : m_plan(std::move(plan))
    , m_sources(sources)
    , m_due(StepDueTimes(m_plan))
{ }

bool TransitionAnimator::advanceTo(std::int64_t elapsedMs, PixelFrame &screen)
{
    std::size_t end = m_next;
    // Example: with due times {0, 6, 12} and elapsedMs 7, steps 0 and 1 are applied.
    while (end < m_due.size() && m_due[end] <= elapsedMs)
        ++end;
    if (end > m_next) {
        ApplySteps(std::span<const Step>(m_plan.steps).subspan(m_next, end - m_next), m_sources,
                   screen);
        m_next = end;
    }
    return finished();
}

void TransitionAnimator::finish(PixelFrame &screen)
{
    advanceTo(INT64_MAX, screen);
}

} // namespace vmk
