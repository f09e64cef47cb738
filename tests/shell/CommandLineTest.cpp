#include "shell/CommandLine.h"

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
        LineCase{{"", "  "}, {}}));

} // namespace
} // namespace vmk
