// The sample catalogue the build makes: sound, with every sample picture, a value in every
// default column and two sound clips.

#include "VmkToolRun.h"

#include <filesystem>

#include <gtest/gtest.h>

namespace vmk {
namespace {

using test::RunVmkTool;

// Runs vmktool on the sample catalogue, whose path comes from the VMK_SAMPLE_CATALOGUE macro, and
// reads its text output. The checks cover verify's exit code, list's tab-separated rows, show's
// column labels and the first line of sound info. A missing file is reported before verify is run.
const std::string kSample = VMK_SAMPLE_CATALOGUE;

TEST(SampleCatalogueTest, VerifiesClean)
{
    ASSERT_TRUE(std::filesystem::exists(kSample)) << kSample;
    const test::ToolResult result = RunVmkTool({"verify", kSample});
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
}

TEST(SampleCatalogueTest, HoldsEveryPictureWithAllRenditionsAndValues)
{
    const test::ToolResult list = RunVmkTool({"list", kSample});
    ASSERT_EQ(list.exitCode, 0) << list.err;
    const std::vector<std::string> kNames = {"Archery",   "Balloons",   "Desert", "Garden",
                                             "Harbour",   "Lighthouse", "Meadow", "Mountains",
                                             "Night Sky", "Rainbow",    "Sunset", "Tiles"};
    std::vector<std::string> names;
    std::istringstream lines(list.out);
    for (std::string line; std::getline(lines, line);) {
        // photo, serial, name, slots 1 to 5: original, full screen and thumbnail are stored.
        std::vector<std::string> fields;
        std::istringstream split(line);
        // Fields are split on tabs only, so a name with a space, such as Night Sky, stays one
        // field.
        for (std::string field; std::getline(split, field, '\t');)
            fields.push_back(field);
        ASSERT_EQ(fields.size(), 8u) << line;
        EXPECT_EQ(fields[0], "photo");
        names.push_back(fields[2]);
        EXPECT_NE(fields[3], "-") << line;
        // A dash marks an empty slot, and slot 2 is empty for every photo.
        EXPECT_EQ(fields[4], "-") << line;
        EXPECT_NE(fields[5], "-") << line;
        EXPECT_NE(fields[6], "-") << line;
        // Slot 5 is filled exactly for Balloons and Harbour, the two photos the clip test below
        // expects to have sound.
        EXPECT_EQ(fields[7] != "-", fields[2] == "Balloons" || fields[2] == "Harbour") << line;
    }
    // The listing order must match this list, not only the set of names.
    EXPECT_EQ(names, kNames);
    for (const std::string &name : kNames) {
        const test::ToolResult show = RunVmkTool({"show", kSample, name});
        ASSERT_EQ(show.exitCode, 0) << show.err;
        for (const char *column : {"Date", "Persons", "Events", "Locations", "Notes"}) {
            const std::string label = std::string(column) + ": ";
            const std::size_t at = show.out.find(label);
            ASSERT_NE(at, std::string::npos) << name << " " << column;
            // If the character right after the label were a line end, the value would be empty.
            EXPECT_NE(show.out[at + label.size()], '\n') << name << " has no " << column;
        }
    }
    const test::ToolResult sunset = RunVmkTool({"show", kSample, "Sunset"});
    // This is Sunset's date as show prints it, month first.
    EXPECT_NE(sunset.out.find("Date: 8/30/2013"), std::string::npos) << sunset.out;
}

TEST(SampleCatalogueTest, TwoPhotosHaveSoundClipsPlainAndCompressed)
{
    const std::pair<const char *, const char *> kClips[] = {{"Balloons", "format: PCM (tag 1)"},
                                                            {"Harbour", "format: GSM 6.10"}};
    for (const auto &[name, format] : kClips) {
        SCOPED_TRACE(name);
        const test::ToolResult info = RunVmkTool({"sound", "info", kSample, name});
        ASSERT_EQ(info.exitCode, 0) << info.err;
        // rfind from position 0 checks that the output begins with the format.
        EXPECT_EQ(info.out.rfind(format, 0), 0u) << info.out;
    }
    // Exit code 1 is what the tool gives for a photo without a clip.
    EXPECT_EQ(RunVmkTool({"sound", "info", kSample, "Sunset"}).exitCode, 1); // no clip
}

} // namespace
} // namespace vmk
