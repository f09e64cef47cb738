/*
 * Tests ReadWholeFile, which fills a byte vector from a file under a size limit and returns a
 * ReadFileResult. Also tests FileExtension, which returns the text after the last dot in the final
 * name of a path.
 */
#include "platform/Files.h"

#include "TempDir.h"

#include <fstream>

#include <gtest/gtest.h>

namespace vmk {
namespace {

void Write(const std::filesystem::path &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(FilesTest, ReadsAWholeFileWithinTheLimit)
{
    test::TempDir dir;
    // The explicit length 6 keeps the leading zero byte, which would end a plain C string, so the
    // check covers 0 and 0xFF coming back unchanged.
    Write(dir / "a.bin", std::string("\x00\x01\xFFxyz", 6));
    // The vector starts non-empty, so the checks show that old contents are replaced and not
    // appended to.
    std::vector<std::uint8_t> bytes{9, 9};
    ASSERT_EQ(ReadWholeFile(dir / "a.bin", 6, bytes), ReadFileResult::Ok);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0, 1, 0xFF, 'x', 'y', 'z'}));

    Write(dir / "empty", "");
    ASSERT_EQ(ReadWholeFile(dir / "empty", 6, bytes), ReadFileResult::Ok);
    EXPECT_TRUE(bytes.empty());
}

TEST(FilesTest, RefusesWhatIsNotAReadableFileOrTooLarge)
{
    test::TempDir dir;
    Write(dir / "seven", "1234567");
    std::vector<std::uint8_t> bytes{1};
    // Seven bytes against a limit of 6 are refused, and the output vector is emptied rather than
    // keeping earlier data.
    EXPECT_EQ(ReadWholeFile(dir / "seven", 6, bytes), ReadFileResult::TooLarge);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(ReadWholeFile(dir / "missing", 6, bytes), ReadFileResult::CannotOpen);
    // A directory gives CannotOpen, the same result as a missing path.
    EXPECT_EQ(ReadWholeFile(dir.path(), 6, bytes), ReadFileResult::CannotOpen);
}

TEST(FilesTest, ExtensionIsTheTextAfterTheNamesLastDot)
{
    // A dot in a directory name does not count and a trailing dot gives an empty extension. A
    // leading dot still separates, so ".profile" yields "profile".
    const std::pair<const char *, const char *> cases[] = {
        {"/photos/IMG.0001.JPG", "JPG"}, {"/photos.d/readme", ""},   {"name.", ""},
        {".profile", "profile"},         {"/photos/a.tar.gz", "gz"},
    };
    for (const auto &[path, extension] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(FileExtension(path), extension);
    }
}

} // namespace
} // namespace vmk
