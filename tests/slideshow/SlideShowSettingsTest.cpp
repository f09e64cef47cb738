// The slide show's options: defaults, values out of range, the delay text, saving whole.

#include "slideshow/SlideShowSettings.h"

#include <gtest/gtest.h>

namespace vmk {
namespace {

// Builds an integer option from a name and value. The value is narrowed to 16 bits with
// static_cast, and the kind is left at its default, unlike the text helper below.
DatabaseOption integer(std::string name, int value)
{
    DatabaseOption option;
    option.name = std::move(name);
    option.integer = static_cast<std::int16_t>(value);
    return option;
}

DatabaseOption text(std::string name, std::string value)
{
    DatabaseOption option;
    // The kind must be set to Text here, because the integer helper relies on the default kind.
    option.kind = OptionKind::Text;
    option.name = std::move(name);
    option.text = std::move(value);
    return option;
}

TEST(SlideShowSettings, MissingOptionsReadAsTheDefaults)
{
    const SlideShowSettings settings = LoadSlideShowSettings(DatabaseOptions{});
    // Loading from an empty set must equal a default-constructed SlideShowSettings, so the checks
    // that follow also pin down those defaults.
    EXPECT_EQ(settings, SlideShowSettings{});
    EXPECT_EQ(settings.delaySeconds, 6);
    EXPECT_TRUE(settings.automatic);
    EXPECT_TRUE(settings.syncSound);
    EXPECT_EQ(settings.speed, TransitionSpeed::Medium);
    EXPECT_EQ(settings.separator, "; ");
    EXPECT_TRUE(settings.enlargeOnlyTwice);
    EXPECT_FALSE(settings.font.has_value());
}

TEST(SlideShowSettings, OutOfRangeValuesReadAsTheirDefaults)
{
    DatabaseOptions options;
    options.set(integer("PictureShowTranValue", 26));
    options.set(integer("PictureShowTranSpeed", 7));
    options.set(integer("ReplayCountSlideShow", -3));
    options.set(integer("PictureShowAuto", 2)); // only 1 is automatic
    const SlideShowSettings settings = LoadSlideShowSettings(options);
    EXPECT_EQ(settings.effect, 0);
    EXPECT_EQ(settings.speed, TransitionSpeed::Medium);
    // A negative replay count of -3 reads back as 0.
    EXPECT_EQ(settings.replayCount, 0);
    EXPECT_FALSE(settings.automatic);

    // The top values, effect 25 and speed 2, are accepted, so 26 and 7 above are the first
    // out-of-range values. Speed 2 reads as Fast.
    options.set(integer("PictureShowTranValue", 25));
    options.set(integer("PictureShowTranSpeed", 2));
    EXPECT_EQ(LoadSlideShowSettings(options).effect, 25);
    EXPECT_EQ(LoadSlideShowSettings(options).speed, TransitionSpeed::Fast);
}

TEST(SlideShowSettings, DelayThatIsNotWholeSecondsCountsAsSix)
{
    // Only plain digit strings are kept, and "0" stays 0. A fraction, an empty string, a sign, a
    // leading space or letters all read as 6.
    const std::pair<const char *, int> cases[] = {
        {"6", 6}, {"0", 0}, {"12", 12}, {"2.5", 6}, {"", 6}, {"-1", 6}, {" 3", 6}, {"abc", 6},
    };
    for (const auto &[delay, seconds] : cases) {
        // Labels any failure with the delay text under test.
        SCOPED_TRACE(delay);
        DatabaseOptions options;
        options.set(text("PictureDelay", delay));
        EXPECT_EQ(LoadSlideShowSettings(options).delaySeconds, seconds);
    }
}

TEST(SlideShowSettings, SavedWholeAndReadBack)
{
    SlideShowSettings settings;
    settings.delaySeconds = 0;
    settings.automatic = false;
    settings.replayCount = 2;
    settings.playSound = true;
    settings.syncSound = false;
    settings.randomOrder = true;
    settings.showCursor = true;
    settings.effect = 22;
    settings.speed = TransitionSpeed::Slow;
    settings.captionCodes = {3, 1, 1003};
    settings.captionPhotoName = true;
    settings.captionColumnNames = true;
    settings.separator = "\n";
    settings.enlargeOnlyTwice = false;
    settings.highQuality = true;
    settings.font = OptionArray{-16, 0, 0, 0, 700};
    DatabaseOptions options;
    SaveSlideShowSettings(settings, options);
    // The 16 fields set above come back as 16 options, the font included.
    EXPECT_EQ(options.all().size(), 16u);
    EXPECT_EQ(LoadSlideShowSettings(options), settings);
    // Saving the defaults over it resets every one of them but the font, which stays chosen.
    SaveSlideShowSettings(SlideShowSettings{}, options);
    SlideShowSettings expected;
    // The expected result is the defaults with the earlier font, because saving a default (empty)
    // font does not remove the stored one.
    expected.font = settings.font;
    EXPECT_EQ(LoadSlideShowSettings(options), expected);
}

} // namespace
} // namespace vmk
