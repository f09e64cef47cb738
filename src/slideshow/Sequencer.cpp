/*
 * Chooses which row the slide show shows next, in order with wrap-around or at random without
 * repeats until every row has been shown, optionally ending after a number of full passes.
 * EffectChooser picks each change's effect, and the free functions map keys and clicks to actions
 * and give a picture's display time.
 */
#include "slideshow/Sequencer.h"

#include <algorithm>

namespace vmk {

Sequencer::Sequencer(const SequencerStart &start, RandomSource random)
    : m_rows(std::max(start.rowCount, 0))
    , m_manual(!start.automatic)
    , m_counting(start.automatic && start.replayCount > 0)
    , m_random(start.randomOrder)
    , m_replayCount(start.replayCount)
    , m_randomSource(std::move(random))
{
    // The first advance shows the first selected row, or row 0.
    m_current =
        start.firstSelected >= 0 && start.firstSelected < m_rows ? start.firstSelected - 1 : -1;
    if (m_random)
        m_shown.assign(static_cast<std::size_t>(m_rows), false);
}

int Sequencer::followingRow() const
{
    return m_current + 1 >= m_rows ? 0 : m_current + 1;
}

int Sequencer::randomPick()
{
    auto shown = static_cast<int>(std::count(m_shown.begin(), m_shown.end(), true));
    if (shown == m_rows) {
        std::fill(m_shown.begin(), m_shown.end(), false);
        shown = 0;
    }
    // r picks the r-th row not yet shown: with 5 rows, rows 1 and 3 shown and r = 2, row 4 is
    // chosen.
    int r = static_cast<int>(m_randomSource() % static_cast<std::uint32_t>(m_rows - shown));
    for (int row = 0; row < m_rows; ++row) {
        if (m_shown[static_cast<std::size_t>(row)])
            continue;
        if (r-- == 0) {
            m_shown[static_cast<std::size_t>(row)] = true;
            return row;
        }
    }
    return 0; // not reached: r is below the rows not yet shown
}

int Sequencer::show(int row)
{
    // Every picture counts; the show ends at the change after the last pass completed.
    if (m_counting) {
        // With 3 rows and replayCount 2, six pictures are shown and the seventh call returns -1.
        if (m_shownInPass == m_rows) {
            ++m_passes;
            m_shownInPass = 0;
        }
        if (m_passes >= m_replayCount)
            return -1;
        ++m_shownInPass;
    }
    m_current = row;
    // The next random row is drawn now and kept for the next advance.
    m_prepared = m_random ? randomPick() : followingRow();
    return m_current;
}

int Sequencer::advance()
{
    if (m_rows == 0)
        return -1;
    if (m_random)
        return show(m_prepared >= 0 ? m_prepared : randomPick());
    return show(followingRow());
}

int Sequencer::back()
{
    if (m_rows == 0)
        return -1;
    // Random order keeps no history, so back moves on like advance.
    if (m_random)
        return advance();
    // Wraps from row 0, or from -1 before anything is shown, to the last row.
    return show(m_current <= 0 ? m_rows - 1 : m_current - 1);
}

bool Sequencer::toggleManual()
{
    m_manual = !m_manual;
    return !m_manual;
}

EffectChooser::EffectChooser(int setting, RandomSource random)
    : m_setting(setting)
    , m_random(std::move(random))
{ }

int EffectChooser::next()
{
    // Every call counts, so setting 22 gives 2, 1, 2, 1; setting 21 draws 0 to 20; a setting
    // outside 0 to 25 gives 0.
    const bool second = m_changes++ % 2 == 1;
    switch (m_setting) {
    case 21:
        return static_cast<int>(m_random() % 21);
    case 22:
        return second ? 1 : 2;
    case 23:
        return second ? 4 : 3;
    case 24:
        return second ? 16 : 15;
    case 25:
        return second ? 18 : 17;
    default:
        return m_setting >= 0 && m_setting <= 20 ? m_setting : 0;
    }
}

ShowAction ActionForKey(ShowKey key)
{
    switch (key) {
    case ShowKey::Shift:
    case ShowKey::Plus:
        return ShowAction::None;
    case ShowKey::PageUp:
    case ShowKey::Up:
        return ShowAction::Back;
    case ShowKey::PageDown:
    case ShowKey::Down:
        return ShowAction::Advance;
    case ShowKey::End:
        return ShowAction::ToggleManual;
    case ShowKey::Other:
        break;
    }
    // Only ShowKey::Other gets here, and it ends the show.
    return ShowAction::End;
}

ShowAction ActionForMouse(ShowMouse button, bool manual)
{
    switch (button) {
    case ShowMouse::DoubleClick:
        return ShowAction::ToggleManual;
    case ShowMouse::LeftClick:
        return manual ? ShowAction::Advance : ShowAction::None;
    case ShowMouse::RightClick:
        return manual ? ShowAction::Back : ShowAction::None;
    }
    return ShowAction::None;
}

int PictureTimeMs(int delaySeconds, bool waitForSound, std::uint32_t clipMs)
{
    // Delay 5 and a 7500 ms clip give 7500 ms with waitForSound, else 5000 ms; the clip time is
    // capped at the largest int.
    const int delayMs = delaySeconds * 1000;
    if (waitForSound && static_cast<std::int64_t>(clipMs) > delayMs)
        return static_cast<int>(std::min<std::uint32_t>(clipMs, 0x7FFFFFFF));
    return delayMs;
}

} // namespace vmk
