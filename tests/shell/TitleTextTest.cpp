#include "shell/TitleText.h"

#include <gtest/gtest.h>

namespace vmk {
namespace {

TEST(TitleTextTest, ShortPathsAreShownWhole)
{
    EXPECT_EQ(MainWindowTitle("", false), "VMK");
    EXPECT_EQ(MainWindowTitle("/home/ann/Trips.vmk", false), "VMK - /home/ann/Trips.vmk");
    EXPECT_EQ(MainWindowTitle("/home/ann/Trips.vmk", true),
              "VMK - /home/ann/Trips.vmk (Read Only)");
}

TEST(TitleTextTest, LongFoldersAreCutBackToAWholeFolder)
{
    const std::string path =
        "/home/ann/Pictures/Holidays/2024 Summer in the mountains/Week one/Trips.vmk";
    ASSERT_GT(path.size(), 70u);
    // 70 - 9 ("Trips.vmk") - 5 = 56 characters of the folder, back to the last "/".
    EXPECT_EQ(AbbreviatedPath(path), "/home/ann/Pictures/Holidays/.../Trips.vmk");
    EXPECT_LE(AbbreviatedPath(path).size(), 70u);
}

TEST(TitleTextTest, ExactlySeventyIsNotCut)
{
    const std::string path = "/" + std::string(60, 'f') + "/Trip.vmk";
    ASSERT_EQ(path.size(), 70u);
    EXPECT_EQ(AbbreviatedPath(path), path);
}

TEST(TitleTextTest, VeryLongNamesKeepTheNameAndNoFolder)
{
    const std::string name = std::string(90, 'n') + ".vmk";
    EXPECT_EQ(AbbreviatedPath("/home/ann/" + name), ".../" + name);
    // A name that just fills the room leaves no folder either, never a negative length.
    const std::string fits = std::string(61, 'n') + ".vmk"; // 65 + 5 = 70
    EXPECT_EQ(AbbreviatedPath("/home/ann/" + fits), ".../" + fits);
}

} // namespace
} // namespace vmk
