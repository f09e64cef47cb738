// Golden listings: small pictures checked in with their listings, compared line for line, through
// the command, the path entry point and the buffer entry point.

#include "TempDir.h"
#include "TestFiles.h"
#include "VmkTool.h"
#include "images/exif/ExifReader.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include <gtest/gtest.h>

namespace vmk {
namespace {

// VMK_TEST_DATA_DIR comes from the build; each picture there sits beside its expected listing,
// named as the picture plus .txt.
const std::filesystem::path kData = std::filesystem::path(VMK_TEST_DATA_DIR) / "images" / "exif";

struct ToolResult
{
    int status;
    std::string out;
    std::string err;
};

// Runs the exif subcommand in process, prepending its name, and captures the exit status and both
// output streams.
ToolResult Tool(std::vector<std::string> args)
{
    args.insert(args.begin(), "exif");
    std::ostringstream out;
    std::ostringstream err;
    const int status = vmktool::Run(args, out, err);
    return {status, out.str(), err.str()};
}

struct Golden
{
    const char *picture;
    ExifContainer container;
    // The output expected from --date, without the newline the command adds.
    const char *date;
};

constexpr Golden kGolden[] = {
    {"camera.jpg", ExifContainer::Jpeg, "2003:07:14 16:05:08"},
    // No original date: the main directory's Date/Time stands in.
    {"scanner.tif", ExifContainer::Tiff, "2004:01:02 03:04:05"},
};

TEST(ExifGoldenTest, ListingsMatchLineForLine)
{
    for (const Golden &golden : kGolden) {
        const std::filesystem::path picture = kData / golden.picture;
        const std::string expected =
            test::ReadFileText(kData / (std::string(golden.picture) + ".txt"));
        // An empty golden text would make the comparisons below meaningless, so the case stops
        // here.
        ASSERT_FALSE(expected.empty()) << golden.picture;

        const ToolResult tool = Tool({picture.string()});
        EXPECT_EQ(tool.status, 0);
        EXPECT_EQ(tool.out, expected) << golden.picture;

        // The buffer entry point reads a picture held in memory the same way.
        const std::string bytes = test::ReadFileText(picture);
        ExifListing listing;
        EXPECT_TRUE(
            ReadExif(std::span(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size()),
                     golden.container, &listing, nullptr));
        std::string fromMemory;
        // Each line gets a newline, matching the command's output and the golden file, last line
        // included.
        for (const std::string &line : listing.Lines())
            fromMemory += line + "\n";
        EXPECT_EQ(fromMemory, expected) << golden.picture;

        EXPECT_EQ(Tool({"--date", picture.string()}).out, std::string(golden.date) + "\n");
    }
}

TEST(ExifGoldenTest, EntriesAreOneMachineReadableLineEach)
{
    const ToolResult tool = Tool({"--entries", (kData / "camera.jpg").string()});
    EXPECT_EQ(tool.status, 0);
    // Entries are tab-separated: directory, tag in lower-case hex, type, count and value; ACME has
    // count 5 because its zero byte is counted. The other checks start with a newline so each must
    // match from the start of a line.
    EXPECT_TRUE(tool.out.starts_with("IFD0\t0x010f\t2\t5\tACME\n")) << tool.out;
    EXPECT_NE(tool.out.find("\nExifIFD\t0x829a\t5\t1\t1/250\n"), std::string::npos);
    EXPECT_NE(tool.out.find("\nExifIFD\t0x9204\t10\t1\t-67/100\n"), std::string::npos);
    EXPECT_NE(tool.out.find("\nInteropIFD\t0x0001\t2\t4\tR98\n"), std::string::npos);
    EXPECT_NE(tool.out.find("\nIFD1\t0x0103\t3\t1\t6\n"), std::string::npos);
}

TEST(ExifGoldenTest, CommandReportsFailuresByExitCode)
{
    const test::TempDir dir;
    const std::filesystem::path noExif = dir / "plain.jpg";
    // Start marker, a DQT segment of length 2 and an end marker: a JPEG with no Exif segment.
    std::ofstream(noExif, std::ios::binary) << std::string("\xFF\xD8\xFF\xDB\x00\x02\xFF\xD9");

    // Each list is a usage error: no file, a flag without a file, an unknown flag, two files, or
    // two modes together.
    for (const std::vector<std::string> &usage :
         std::vector<std::vector<std::string>>{{},
                                               {"--date"},
                                               {"--bogus", "a.jpg"},
                                               {"a.jpg", "b.jpg"},
                                               {"--date", "--entries", "a.jpg"}}) {
        const ToolResult tool = Tool(usage);
        EXPECT_EQ(tool.status, 2);
        EXPECT_EQ(tool.err, "Usage: vmktool exif [--date | --entries] FILE\n");
    }

    // The png file is never created; its name alone is rejected, and nothing goes to standard
    // output.
    const ToolResult png = Tool({(dir / "picture.png").string()});
    EXPECT_EQ(png.status, 1);
    EXPECT_TRUE(png.out.empty());
    EXPECT_NE(png.err.find("only names ending in jpg, jpeg, tif or tiff"), std::string::npos);

    const ToolResult missing = Tool({(dir / "missing.jpg").string()});
    EXPECT_EQ(missing.status, 1);
    // Reader messages go to standard output, as the listing does.
    EXPECT_EQ(missing.out, "Error - Cannot open file\n");

    const ToolResult plain = Tool({noExif.string()});
    EXPECT_EQ(plain.status, 1);
    EXPECT_EQ(plain.out, "File(s) do not contain Exif data\n");

    // Without a date, --date fails silently, leaving both streams empty.
    const ToolResult noDate = Tool({"--date", noExif.string()});
    EXPECT_EQ(noDate.status, 1);
    EXPECT_TRUE(noDate.out.empty());
    EXPECT_TRUE(noDate.err.empty());

    const ToolResult entries = Tool({"--entries", noExif.string()});
    EXPECT_EQ(entries.status, 1);
    // --entries reports the reader's message on standard error, prefixed with the command name.
    EXPECT_EQ(entries.err, "vmktool exif: File(s) do not contain Exif data\n");
}

} // namespace
} // namespace vmk
