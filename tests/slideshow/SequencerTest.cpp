// The order of photos in the show: wrap, going back, random passes, the replay count, manual
// mode, the keys and the mouse, and the effects that alternate.

#include "slideshow/Sequencer.h"

#include <algorithm>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace vmk {
namespace {

RandomSource seeded(unsigned seed)
{
    // The engine is captured by value, so each RandomSource has its own repeatable stream. mutable
    // lets each call advance it.
    return [engine = std::mt19937(seed)]() mutable {
        return static_cast<std::uint32_t>(engine());
    };
}

// The rows shown by count changes; -1 where the show ended.
std::vector<int> run(Sequencer &sequencer, int count)
{
    std::vector<int> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back(sequencer.advance());
    return rows;
}

TEST(Sequencer, InTurnStartsAtTheSelectionAndWraps)
{
    // The expected rows are what advance returns in turn; -1 means the show has ended.
    struct Case
    {
        int rows;
        int selected;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {4, -1, {0, 1, 2, 3, 0, 1}},
        {4, 2, {2, 3, 0, 1, 2, 3}},
        {1, 0, {0, 0, 0}},
        {0, -1, {-1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows, selected " << c.selected);
        // The options are rows, selected row, automatic, random and replay count, in that order.
        Sequencer sequencer({c.rows, c.selected, true, false, 0}, seeded(1));
        EXPECT_EQ(run(sequencer, static_cast<int>(c.expected.size())), c.expected);
    }
}

TEST(Sequencer, BackWrapsFromTheFirstToTheLast)
{
    Sequencer sequencer({5, -1, false, false, 0}, seeded(1));
    EXPECT_EQ(sequencer.advance(), 0);
    // Going back from row 0 wraps to the last row, 4.
    EXPECT_EQ(sequencer.back(), 4);
    EXPECT_EQ(sequencer.back(), 3);
    // After going back to 3, the prepared next row is 4, so going forward resumes from the row now
    // shown.
    EXPECT_EQ(sequencer.preparedNext(), 4);
    EXPECT_EQ(sequencer.advance(), 4);
    EXPECT_EQ(sequencer.advance(), 0);
}

TEST(Sequencer, RandomPassesArePermutationsAndBackAdvances)
{
    for (const int rows : {1, 3, 7}) {
        SCOPED_TRACE(rows);
        Sequencer sequencer({rows, -1, true, true, 0}, seeded(static_cast<unsigned>(rows)));
        for (int pass = 0; pass < 4; ++pass) {
            std::vector<int> shown;
            for (int i = 0; i < rows; ++i) {
                // Going back is not possible in random order: it shows the prepared pick.
                const int prepared = sequencer.preparedNext();
                // Odd steps go back and even steps advance. Both must show the prepared pick,
                // which is checked only when it is not negative.
                const int row = i % 2 == 1 ? sequencer.back() : sequencer.advance();
                if (prepared >= 0) {
                    EXPECT_EQ(row, prepared);
                }
                shown.push_back(row);
            }
            // Sorting the pass and comparing it with 0 to rows-1 proves that each pass shows every
            // row exactly once.
            std::sort(shown.begin(), shown.end());
            std::vector<int> all(static_cast<std::size_t>(rows));
            for (int i = 0; i < rows; ++i)
                all[static_cast<std::size_t>(i)] = i;
            EXPECT_EQ(shown, all) << "pass " << pass;
        }
    }
}

TEST(Sequencer, ReplayCountEndsAfterThatManyPasses)
{
    struct Case
    {
        int rows;
        int replay;
        bool automatic;
        bool random;
        int shownBeforeEnd; // -1: never ends within 50
    };
    const Case cases[] = {
        {4, 2, true, false, 8},  {4, 2, true, true, 8},    {3, 1, true, false, 3},
        {4, 0, true, false, -1}, {4, 2, false, false, -1}, // counted only when started automatic
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows, replay " << c.replay);
        Sequencer sequencer({c.rows, -1, c.automatic, c.random, c.replay}, seeded(3));
        const std::vector<int> rows = run(sequencer, 50);
        const auto end = std::find(rows.begin(), rows.end(), -1);
        // The index of the first -1 equals the number of rows shown before the end.
        EXPECT_EQ(end == rows.end() ? -1 : static_cast<int>(end - rows.begin()), c.shownBeforeEnd);
    }
}

TEST(Sequencer, TogglingManualDoesNotChangeTheReplayCount)
{
    // Two rows with one pass: the row advanced in manual mode still counts toward the pass. So the
    // first advance after leaving manual mode returns -1.
    Sequencer sequencer({2, -1, true, false, 1}, seeded(1));
    EXPECT_EQ(sequencer.advance(), 0);
    EXPECT_FALSE(sequencer.toggleManual()); // entering manual: the timer stops
    EXPECT_TRUE(sequencer.manual());
    EXPECT_EQ(sequencer.advance(), 1);
    EXPECT_TRUE(sequencer.toggleManual()); // leaving it: advance at once
    EXPECT_EQ(sequencer.advance(), -1);
}

TEST(Sequencer, KeysAndMouse)
{
    const std::pair<ShowKey, ShowAction> keys[] = {
        {ShowKey::Shift, ShowAction::None},       {ShowKey::Plus, ShowAction::None},
        {ShowKey::PageUp, ShowAction::Back},      {ShowKey::Up, ShowAction::Back},
        {ShowKey::PageDown, ShowAction::Advance}, {ShowKey::Down, ShowAction::Advance},
        {ShowKey::End, ShowAction::ToggleManual}, {ShowKey::Other, ShowAction::End},
    };
    // Shift and Plus do nothing, while any other key not listed ends the show.
    for (const auto &[key, action] : keys) {
        SCOPED_TRACE(static_cast<int>(key));
        EXPECT_EQ(ActionForKey(key), action);
    }
    const std::tuple<ShowMouse, bool, ShowAction> clicks[] = {
        {ShowMouse::DoubleClick, false, ShowAction::ToggleManual},
        {ShowMouse::DoubleClick, true, ShowAction::ToggleManual},
        {ShowMouse::LeftClick, true, ShowAction::Advance},
        {ShowMouse::LeftClick, false, ShowAction::None},
        {ShowMouse::RightClick, true, ShowAction::Back},
        {ShowMouse::RightClick, false, ShowAction::None},
    };
    // A double click toggles manual mode either way. Single clicks act only in manual mode: left
    // advances and right goes back.
    for (const auto &[button, manual, action] : clicks) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(button) << " manual " << manual);
        EXPECT_EQ(ActionForMouse(button, manual), action);
    }
}

TEST(EffectChooser, AlternatingAndRandomEffects)
{
    const std::pair<int, std::vector<int>> cases[] = {
        {22, {2, 1, 2, 1}}, {23, {3, 4, 3}}, {24, {15, 16, 15}}, {25, {17, 18, 17}},
        {13, {13, 13}},     {0, {0, 0}},     {26, {0}},
    };
    for (const auto &[setting, expected] : cases) {
        SCOPED_TRACE(setting);
        EffectChooser chooser(setting, seeded(1));
        std::vector<int> effects;
        for (std::size_t i = 0; i < expected.size(); ++i)
            effects.push_back(chooser.next());
        EXPECT_EQ(effects, expected);
    }
    // Setting 21 picks at random. The draws 0 to 20 come back unchanged, and the sixth draw, 25,
    // gives 4.
    EffectChooser random(21, [n = 0u]() mutable { return n++ * 5; });
    std::vector<int> effects;
    for (int i = 0; i < 6; ++i)
        effects.push_back(random.next());
    EXPECT_EQ(effects, (std::vector<int>{0, 5, 10, 15, 20, 4}));
}

} // namespace
} // namespace vmk
