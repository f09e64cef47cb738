// Transition plans: timing, first and last steps, and the pixels they leave on synthetic
// pictures (old red, new blue, background dark blue) on screens of many sizes.

#include "slideshow/TransitionPlan.h"

#include "slideshow/PixelFrame.h"
#include "slideshow/TransitionAnimator.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <random>

#include <gtest/gtest.h>

namespace vmk {
namespace {

constexpr std::uint32_t kOld = Rgb(255, 0, 0);
constexpr std::uint32_t kNew = Rgb(0, 0, 255);

DissolveOrder testOrder()
{
    std::mt19937 engine(7);
    return MakeDissolveOrder([&] { return static_cast<std::uint32_t>(engine()); });
}

bool inside(const Rect &rect, int width, int height)
{
    return !rect.empty() && rect.x >= 0 && rect.y >= 0 && rect.x + rect.width <= width
        && rect.y + rect.height <= height;
}

TEST(TransitionPlan, DissolveOrderListsEveryCellOnce)
{
    DissolveOrder order = testOrder();
    std::sort(order.begin(), order.end());
    for (int i = 0; i < kDissolveCells; ++i)
        ASSERT_EQ(order[static_cast<std::size_t>(i)], i);
}

TEST(TransitionPlan, TimingOfTheEffects)
{
    struct Case
    {
        int effect;
        int width;
        int height;
        TransitionSpeed speed;
        int copyCost;
        TransitionTiming expected; // extent, step, budget, pause
        std::size_t steps; // with the closing copy and phase pauses
    };
    const Case cases[] = {
        // On 1024 x 768, Wipe Down at medium moves 2 rows every 4 ms.
        {4, 1024, 768, TransitionSpeed::Medium, 30, {768, 2, 1800, 4}, 385},
        {1, 1024, 768, TransitionSpeed::Slow, 0, {1024, 2, 2400, 4}, 513},
        {1, 1920, 1080, TransitionSpeed::Fast, 0, {1920, 7, 1200, 4}, 276},
        // Effects that copy the old screen first give the copy cost from their budget.
        {6, 1024, 768, TransitionSpeed::Medium, 100, {1024, 3, 1700, 4}, 343},
        {9, 1024, 768, TransitionSpeed::Fast, 1400, {1024, 4, -200, 0}, 257},
        {16, 1024, 768, TransitionSpeed::Medium, 0, {512, 1, 1800, 3}, 513},
        {13, 1920, 1080, TransitionSpeed::Medium, 0, {1920, 6, 1800, 5}, 313},
        {14, 1920, 1080, TransitionSpeed::Medium, 0, {1920, 6, 1800, 5}, 626},
        // Blinds: ten slats, each phase to the slat's middle, 250 ms between them.
        {19, 1024, 768, TransitionSpeed::Medium, 500, {102, 1, 1800, 17}, 104},
        {20, 64, 48, TransitionSpeed::Slow, 0, {4, 1, 2400, 600}, 6},
        {0, 1024, 768, TransitionSpeed::Medium, 0, {1024, 3, 1800, 5}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "effect " << c.effect << " " << c.width << "x" << c.height);
        const TransitionTiming timing = TimingFor(c.effect, c.width, c.height, c.speed, c.copyCost);
        EXPECT_EQ(timing.extent, c.expected.extent);
        EXPECT_EQ(timing.step, c.expected.step);
        EXPECT_EQ(timing.budgetMs, c.expected.budgetMs);
        EXPECT_EQ(timing.pauseMs, c.expected.pauseMs);
        EXPECT_EQ(PlanTransition(c.effect, c.width, c.height, c.speed, c.copyCost).steps.size(),
                  c.steps);
    }
}

TEST(TransitionPlan, WipeDownTakesAboutOneAndAHalfSeconds)
{
    const TransitionPlan plan = PlanTransition(4, 1024, 768, TransitionSpeed::Medium, 0);
    ASSERT_EQ(plan.steps.size(), 385u);
    EXPECT_EQ(StepDueTimes(plan).back(), 384 * 4);
}

TEST(TransitionPlan, FirstAndLastSteps)
{
    constexpr int W = 1024;
    constexpr int H = 768;
    struct Case
    {
        int effect;
        std::vector<RectCopy> first;
        std::vector<RectCopy> last; // the last step before the closing copy
    };
    const Source N = Source::New;
    const Source O = Source::Old;
    const Source B = Source::Background;
    const Case cases[] = {
        {1, {{N, {0, 0, 3, H}, {0, 0, 3, H}}}, {{N, {1023, 0, 1, H}, {1023, 0, 1, H}}}},
        // r runs 1024, 1021, ..., 1: the last strip [-2, 1) is cut at the edge.
        {2, {{N, {1021, 0, 3, H}, {1021, 0, 3, H}}}, {{N, {0, 0, 1, H}, {0, 0, 1, H}}}},
        {4, {{N, {0, 0, W, 2}, {0, 0, W, 2}}}, {{N, {0, 766, W, 2}, {0, 766, W, 2}}}},
        {5,
         {{O, {0, 0, 1021, H}, {3, 0, 1021, H}}, {N, {0, 0, 3, H}, {0, 0, 3, H}}},
         {{N, {1023, 0, 1, H}, {1023, 0, 1, H}}}},
        {6,
         {{O, {0, 0, 1021, H}, {0, 0, 1021, H}}, {N, {1021, 0, 3, H}, {1021, 0, 3, H}}},
         {{N, {0, 0, 1, H}, {0, 0, 1, H}}}},
        {7,
         {{O, {0, 0, W, 766}, {0, 0, W, 766}}, {N, {0, 766, W, 2}, {0, 766, W, 2}}},
         {{N, {0, 0, W, 2}, {0, 0, W, 2}}}},
        {9, {{N, {1021, 0, 3, H}, {0, 0, 3, H}}}, {{N, {0, 0, W, H}, {0, 0, W, H}}}},
        {12, {{N, {0, 766, W, 2}, {0, 0, W, 2}}}, {{N, {0, 0, W, H}, {0, 0, W, H}}}},
        {15,
         {{N, {0, 0, 1, H}, {0, 0, 1, H}}, {N, {1023, 0, 1, H}, {1023, 0, 1, H}}},
         {{N, {511, 0, 1, H}, {511, 0, 1, H}}, {N, {512, 0, 1, H}, {512, 0, 1, H}}}},
        {16,
         {{N, {511, 0, 1, H}, {511, 0, 1, H}}, {N, {512, 0, 1, H}, {512, 0, 1, H}}},
         {{N, {0, 0, 1, H}, {0, 0, 1, H}}, {N, {1023, 0, 1, H}, {1023, 0, 1, H}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "effect " << c.effect);
        const TransitionPlan plan = PlanTransition(c.effect, W, H, TransitionSpeed::Medium, 0);
        ASSERT_GE(plan.steps.size(), 3u);
        const auto same = [](const std::vector<RectCopy> &a, const std::vector<RectCopy> &b) {
            return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                              [](const RectCopy &x, const RectCopy &y) {
                                  return x.source == y.source && x.from == y.from && x.to == y.to;
                              });
        };
        EXPECT_TRUE(same(plan.steps.front().rects, c.first));
        EXPECT_TRUE(same(plan.steps[plan.steps.size() - 2].rects, c.last));
        const Step &closing = plan.steps.back();
        ASSERT_EQ(closing.rects.size(), 1u);
        EXPECT_EQ(closing.rects[0].source, Source::New);
        EXPECT_EQ(closing.rects[0].to, (Rect{0, 0, W, H}));
    }

    // Blinds: slat 0 of phase 1 closes from both edges; the phases are 250 ms apart; phase 2
    // opens slat 9 from its middle.
    const TransitionPlan blinds = PlanTransition(19, W, H, TransitionSpeed::Medium, 0);
    ASSERT_EQ(blinds.steps.size(), 104u);
    ASSERT_EQ(blinds.steps[0].rects.size(), 20u);
    EXPECT_EQ(blinds.steps[0].rects[0].source, B);
    EXPECT_EQ(blinds.steps[0].rects[0].to, (Rect{0, 0, 1, H}));
    EXPECT_EQ(blinds.steps[0].rects[1].to, (Rect{101, 0, 1, H}));
    EXPECT_TRUE(blinds.steps[51].rects.empty());
    EXPECT_EQ(blinds.steps[51].pauseMs, 250);
    EXPECT_EQ(blinds.steps[52].rects[19].to, (Rect{9 * 102 + 51, 0, 1, H}));
    EXPECT_EQ(blinds.steps[52].rects[19].source, N);

    // Fade: 312 steps to the background, the whole background and 400 ms, 312 steps to new.
    const TransitionPlan fade = PlanTransition(14, W, H, TransitionSpeed::Medium, 0);
    ASSERT_EQ(fade.steps.size(), 626u);
    EXPECT_EQ(fade.steps[0].cells[0].source, B);
    EXPECT_EQ(fade.steps[312].rects[0].source, B);
    EXPECT_EQ(fade.steps[312].pauseMs, 400);
    EXPECT_EQ(fade.steps[313].cells[0].source, N);
    EXPECT_TRUE(fade.steps[313].cells[0].firstShifted);
    EXPECT_FALSE(fade.steps[313].cells[0].secondShifted);
}

// Where an effect may leave pixels that are not yet new before its closing copy.
bool leftoverAllowed(int effect, int x, int y, int width, int height,
                     const std::vector<bool> &cell624)
{
    const bool vertical = effect == 15 || effect == 16 || effect == 19;
    const int along = vertical ? x : y;
    const int size = vertical ? width : height;
    switch (effect) {
    case 13:
    case 14:
        return cell624[static_cast<std::size_t>(y % 50 * 50 + x % 50)];
    case 15:
    case 17: // an odd size's middle line
        return size % 2 == 1 && along == size / 2;
    case 16:
    case 18: // an odd size's last line
        return size % 2 == 1 && along == size - 1;
    case 19:
    case 20: {
        const int slat = size / 10;
        // Beyond ten slats, and the last line of an odd slat.
        return along >= 10 * slat || (slat % 2 == 1 && along % slat == slat - 1);
    }
    default:
        return false;
    }
}

struct Screen
{
    int width;
    int height;
    TransitionSpeed speed;
    int firstEffect; // the effects firstEffect..lastEffect, so that no case runs long
    int lastEffect;
};

class TransitionScreens : public testing::TestWithParam<Screen>
{ };

// Every effect: rectangles inside the screen, nothing left where the effect should have drawn,
// and the new picture at the end.
TEST_P(TransitionScreens, EveryEffectEndsWithTheNewPicture)
{
    const auto [width, height, speed, firstEffect, lastEffect] = GetParam();
    const DissolveOrder order = testOrder();
    // The squares of cell 624 in a 50 x 50 block.
    std::vector<bool> cell624(50 * 50, false);
    const int last = order[624];
    for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx)
            cell624[static_cast<std::size_t>((2 * (last / 25) + dy) * 50 + 2 * (last % 25) + dx)] =
                true;

    const PixelFrame oldPicture(width, height, kOld);
    const PixelFrame newPicture(width, height, kNew);
    const TransitionSources sources{&newPicture, &oldPicture, kShowBackground, &order};
    const std::size_t rowBytes = static_cast<std::size_t>(width) * sizeof(std::uint32_t);
    PixelFrame screen(width, height, kOld);
    for (int effect = firstEffect; effect <= lastEffect; ++effect) {
        SCOPED_TRACE(testing::Message() << "effect " << effect);
        const TransitionPlan plan = PlanTransition(effect, width, height, speed, 0);
        ASSERT_GE(plan.steps.size(), 2u);
        for (const Step &step : plan.steps) {
            for (const RectCopy &copy : step.rects) {
                ASSERT_TRUE(inside(copy.to, width, height));
                ASSERT_TRUE(inside(copy.from, width, height));
                ASSERT_EQ(copy.from.width, copy.to.width);
                ASSERT_EQ(copy.from.height, copy.to.height);
            }
        }
        std::fill(screen.pixels.begin(), screen.pixels.end(), kOld);
        const std::span<const Step> steps(plan.steps);
        ApplySteps(steps.first(steps.size() - 1), sources, screen);
        int leftovers = 0;
        for (int y = 0; y < height; ++y) {
            const std::uint32_t *row = screen.row(y);
            if (std::memcmp(row, newPicture.row(y), rowBytes) == 0)
                continue;
            for (int x = 0; x < width; ++x) {
                if (row[x] != kNew && !leftoverAllowed(effect, x, y, width, height, cell624))
                    ++leftovers;
            }
        }
        EXPECT_EQ(leftovers, 0);
        ApplyStep(plan.steps.back(), sources, screen);
        EXPECT_TRUE(screen.pixels == newPicture.pixels);
    }
}

std::vector<Screen> allScreens()
{
    std::vector<Screen> screens;
    for (const auto &[width, height] :
         {std::pair{1920, 1080}, std::pair{1024, 768}, std::pair{1023, 767}, std::pair{64, 48},
          std::pair{3840, 2160}}) {
        for (const TransitionSpeed speed :
             {TransitionSpeed::Slow, TransitionSpeed::Medium, TransitionSpeed::Fast}) {
            // Wipes, uncover and cover; dissolve and fade; splits and blinds.
            for (const auto &[first, last] :
                 {std::pair{1, 12}, std::pair{13, 14}, std::pair{15, 20}})
                screens.push_back({width, height, speed, first, last});
        }
    }
    return screens;
}

INSTANTIATE_TEST_SUITE_P(Sizes, TransitionScreens, testing::ValuesIn(allScreens()),
                         [](const auto &param) {
                             const Screen &screen = param.param;
                             return std::to_string(screen.width) + "x"
                                 + std::to_string(screen.height) + "_speed"
                                 + std::to_string(static_cast<int>(screen.speed)) + "_effects"
                                 + std::to_string(screen.firstEffect) + "to"
                                 + std::to_string(screen.lastEffect);
                         });

// A picture of distinct pixels, so that a copy from the wrong place shows.
PixelFrame pattern(int width, int height, std::uint32_t seed)
{
    PixelFrame frame(width, height, 0);
    std::iota(frame.pixels.begin(), frame.pixels.end(), seed);
    return frame;
}

// Steps applied in batches (as frames catch up) give what they give one by one.
TEST(TransitionPlan, BatchesOfStepsEqualTheStepsOneByOne)
{
    constexpr int W = 203;
    constexpr int H = 151;
    const DissolveOrder order = testOrder();
    const PixelFrame oldPicture = pattern(W, H, 0x01000000);
    const PixelFrame newPicture = pattern(W, H, 0x02000000);
    const TransitionSources sources{&newPicture, &oldPicture, kShowBackground, &order};
    for (int effect = 0; effect <= 20; ++effect) {
        SCOPED_TRACE(effect);
        const TransitionPlan plan = PlanTransition(effect, W, H, TransitionSpeed::Fast, 0);
        PixelFrame single = oldPicture;
        PixelFrame batched = oldPicture;
        std::size_t next = 0;
        for (std::size_t batch = 1; next < plan.steps.size(); batch = batch % 7 + 1) {
            const std::size_t end = std::min(next + batch, plan.steps.size());
            for (std::size_t i = next; i < end; ++i)
                ApplyStep(plan.steps[i], sources, single);
            ApplySteps(std::span<const Step>(plan.steps).subspan(next, end - next), sources,
                       batched);
            next = end;
            ASSERT_EQ(single.pixels, batched.pixels) << "after step " << end;
        }
    }
}

// The animator applies what is due at each frame time and completes on demand.
TEST(TransitionAnimator, AppliesTheStepsWhoseTimeHasCome)
{
    const DissolveOrder order = testOrder();
    const PixelFrame oldPicture(64, 48, kOld);
    const PixelFrame newPicture(64, 48, kNew);
    PixelFrame screen = oldPicture;
    // Wipe Down on 64 x 48 at medium: one row every 37 ms, 48 steps.
    TransitionAnimator animator(PlanTransition(4, 64, 48, TransitionSpeed::Medium, 0),
                                {&newPicture, &oldPicture, kShowBackground, &order});
    EXPECT_EQ(animator.totalMs(), 48 * 37);
    EXPECT_FALSE(animator.advanceTo(0, screen));
    EXPECT_EQ(animator.appliedSteps(), 1u);
    EXPECT_EQ(screen.at(0, 0), kNew);
    EXPECT_EQ(screen.at(0, 1), kOld);
    EXPECT_FALSE(animator.advanceTo(37 * 10, screen));
    EXPECT_EQ(screen.at(5, 10), kNew);
    EXPECT_EQ(screen.at(5, 11), kOld);
    animator.finish(screen);
    EXPECT_TRUE(animator.finished());
    EXPECT_EQ(screen.pixels, newPicture.pixels);
}

} // namespace
} // namespace vmk
