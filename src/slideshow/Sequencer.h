#pragma once

// Which photo the slide show shows next: the order (in turn with wrap, or random without
// repetition), going back, the manual flag, the replay count and the photo prepared ahead. It
// only deals in row numbers of the photo list; the window does the showing.

#include <cstdint>
#include <functional>
#include <vector>

namespace vmk {

// Gives random numbers; the window passes a seeded generator, tests a script.
using RandomSource = std::function<std::uint32_t()>;

struct SequencerStart
{
    int rowCount = 0;
    int firstSelected = -1; // the first selected row, -1 when none
    bool automatic = true;
    bool randomOrder = false;
    int replayCount = 0; // 0 replays for ever
};

class Sequencer
{
public:
    Sequencer(const SequencerStart &start, RandomSource random);

    // Moves to the next photo and gives its row, or -1 when the show ends there (no rows, or
    // the replay count reached). Afterwards preparedNext() is the row to load ahead.
    int advance();
    // Moves back one photo, wrapping from the first to the last; in random order the same as
    // advance().
    int back();

    // End and a double click: gives true when the show left manual mode and must advance now.
    bool toggleManual();

    int current() const { return m_current; }
    int preparedNext() const { return m_prepared; }
    bool manual() const { return m_manual; }

private:
    int show(int row);
    int randomPick();
    int followingRow() const;

    int m_rows = 0;
    int m_current = -1;
    int m_prepared = -1;
    bool m_manual = false;
    bool m_counting = false; // replay counting, fixed by the mode the show started in
    bool m_random = false;
    int m_replayCount = 0;
    int m_shownInPass = 0;
    int m_passes = 0;
    std::vector<bool> m_shown; // random order: rows shown in this pass
    RandomSource m_randomSource;
};

// The effect of each change for an effect setting 0..25: 0..20 as they are, 21 a random one of
// 0..20, 22..25 alternating between two wipes or splits, starting with the first.
class EffectChooser
{
public:
    EffectChooser(int setting, RandomSource random);
    int next();

private:
    int m_setting = 0;
    int m_changes = 0;
    RandomSource m_random;
};

// What a key released during the show asks for.
enum class ShowKey { Shift, Plus, PageUp, Up, PageDown, Down, End, Other };
enum class ShowMouse { LeftClick, RightClick, DoubleClick };
enum class ShowAction { None, Advance, Back, ToggleManual, End };

ShowAction ActionForKey(ShowKey key);
ShowAction ActionForMouse(ShowMouse button, bool manual);

// How long a photo stays in automatic mode: the delay, or the clip's length when the show
// waits for sound and the clip is longer. clipMs is 0 when no clip plays.
int PictureTimeMs(int delaySeconds, bool waitForSound, std::uint32_t clipMs);

} // namespace vmk
