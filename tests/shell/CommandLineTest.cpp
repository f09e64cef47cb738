/*
 * Checks ParseCommandLine with a table of argument lists and TextInsteadOfStart with help and
 * version requests. In each expected CommandLine the path comes first. The first flag is set by /t
 * or --trace. The second is set by /s or --slideshow. The third is set by x after /s, by /SX or by
 * --slideshow=close. The last two are set by help and by version.
 */
#include "shell/CommandLine.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vmk {
namespace {

struct LineCase
{
    std::vector<std::string> arguments;
    CommandLine expected;
};

class CommandLineTest : public testing::TestWithParam<LineCase>
{ };

TEST_P(CommandLineTest, ReadsSeparateArguments)
{
    EXPECT_EQ(ParseCommandLine(GetParam().arguments), GetParam().expected);
}

// Switches match in any case; blank arguments are skipped; when two paths are given, only the
// first is kept, as the --slideshow a.vmk b.vmk row shows.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineTest,
    testing::Values(
        LineCase{{}, {}},
        LineCase{{"/home/ann/Trips.vmk"}, {"/home/ann/Trips.vmk", false, false, false}},
        // Absolute paths holding "/s", "/t" and "x" are paths, not switches.
        LineCase{{"/srv/x/trips/sx.vmk"}, {"/srv/x/trips/sx.vmk", false, false, false}},
        LineCase{{"/t"}, {"", true, false, false}}, LineCase{{"/T", "/S"}, {"", true, true, false}},
        LineCase{{"  Trips.vmk  ", "/s"}, {"Trips.vmk", false, true, false}},
        LineCase{{"/home/a b/Trips.vmk", "/s", "x"}, {"/home/a b/Trips.vmk", false, true, true}},
        LineCase{{"/home/ann/Trips.vmk", "/SX"}, {"/home/ann/Trips.vmk", false, true, true}},
        LineCase{{"/s", "/home/x.vmk"}, {"/home/x.vmk", false, true, false}},
        LineCase{{"--slideshow=close", "--trace", "a.vmk"}, {"a.vmk", true, true, true}},
        LineCase{{"--slideshow", "a.vmk", "b.vmk"}, {"a.vmk", false, true, false}},
        LineCase{{"", "  "}, {}},
        // --help and --version are switches wherever they stand; a path beside them stays read.
        LineCase{{"--help"}, {"", false, false, false, true, false}},
        LineCase{{"Trips.vmk", "-h"}, {"Trips.vmk", false, false, false, true, false}},
        LineCase{{"--VERSION", "/s"}, {"", false, true, false, false, true}},
        // Only the whole argument is a switch.
        LineCase{{"--helpful.vmk"}, {"--helpful.vmk", false, false, false, false, false}}));

// Only the start of each text is compared. When help and version are both asked for, the usage
// wins. Arguments that only start the program give nullopt.
TEST(CommandLineTextTest, HelpAndVersionPrintInsteadOfStarting)
{
    struct Case
    {
        std::vector<std::string> arguments;
        std::optional<std::string> expected; // nullopt: the program starts
    };
    const std::string usageStart = "Usage: Albumeer [CATALOGUE] [/t] [/s [x]]\n";
    const Case cases[] = {
        {{"--help"}, usageStart},
        {{"--version", "--help"}, usageStart}, // the usage says more
        {{"--version"}, "Albumeer 4.0.0\n"},
        {{"/home/ann/Trips.vmk", "/s", "x"}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const std::optional<std::string> text =
            TextInsteadOfStart(ParseCommandLine(c.arguments), "4.0.0");
        ASSERT_EQ(text.has_value(), c.expected.has_value());
        if (text) {
            EXPECT_EQ(text->substr(0, c.expected->size()), *c.expected);
        }
    }
    // Every switch the program reads is in the usage.
    const std::string usage = *TextInsteadOfStart(ParseCommandLine({"-h"}), "4.0.0");
    for (const char *option : {"/t", "--trace", "/s", "--slideshow", "/sx", "/s x",
                               "--slideshow=close", "-h", "--help", "--version"}) {
        SCOPED_TRACE(option);
        EXPECT_NE(usage.find(option), std::string::npos);
    }
}

} // namespace
} // namespace vmk
