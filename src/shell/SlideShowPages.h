#pragma once

// The slide show's two pages of the options sheet without widgets: "Controls" (how the show
// advances, repeats, sounds and changes pictures) and "Display" (the caption). Each page loads
// the show's settings of the open catalogue, and at OK loads them again, changes only its own
// fields and writes them back whole, so the two pages never undo each other.

#include "shell/OptionsPages.h"

#include <array>
#include <string>
#include <string_view>

namespace vmk {

struct SlideShowSettings;

// The transition effects by their stored number.
inline constexpr std::array<std::string_view, 26> kTransitionNames = {
    " None",
    "Wipe Right",
    "Wipe Left",
    "Wipe Up",
    "Wipe Down",
    "Uncover Right",
    "Uncover Left",
    "Uncover Up",
    "Uncover Down",
    "Cover Right",
    "Cover Left",
    "Cover Up",
    "Cover Down",
    "Dissolve",
    "Fade Thru Background",
    "Split Vertical In",
    "Split Vertical Out",
    "Split Horizonal In",
    "Split Horizonal Out",
    "Blinds Vertical",
    "Blinds Horizonal",
    "Random Transitions",
    "Wipe Left<-->Right",
    "Wipe Up<-->Down",
    "Split Vertical In<-->Out",
    "Split Horizonal In<-->Out",
};
// The stored number of a transition's name, 0 when it is none of them.
int TransitionIndex(std::string_view name);

// The caption separators the names of kSeparatorNames stand for, in the same order.
inline constexpr std::array<std::string_view, 6> kSeparatorTexts = {"; ", ", ",  "\n",
                                                                    "  ", " | ", " ~ "};
// The position of a stored separator in kSeparatorTexts, 0 when it is none of them.
int SeparatorTextIndex(std::string_view separator);

inline constexpr int kPauseMax = 60;
inline constexpr int kReplayCountMax = 99;

struct SlideShowControlsPage
{
    bool automatic = true;
    int pause = 6; // seconds, as typed (-1 when not a number)
    bool continuous = true; // else "Run slide show" count times
    int count = 1; // as typed
    bool playSound = false;
    bool syncSound = true;
    bool random = false;
    bool cursor = false;
    int effect = 0; // in kTransitionNames
    int speed = 1; // 0 slow, 1 medium, 2 fast

    static SlideShowControlsPage Load(const Catalogue &catalogue);
    // Empty when the value may be kept, else the message.
    std::string checkPause() const;
    std::string checkCount() const;
    void applyTo(SlideShowSettings &settings) const;
    bool store(Catalogue &catalogue) const;
};

struct SlideShowDisplayPage
{
    std::vector<ColumnBox> boxes;
    ColumnChoice columns;
    bool columnNames = false;
    int separator = 0; // in kSeparatorNames
    bool onlyTwice = true;

    static SlideShowDisplayPage Load(const Catalogue &catalogue);
    void applyTo(SlideShowSettings &settings) const;
    bool store(Catalogue &catalogue) const;
};

} // namespace vmk
