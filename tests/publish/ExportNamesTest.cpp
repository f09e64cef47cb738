/*
 * Exercises the naming helpers used when exporting photos. These are the file name made from a
 * photo name, the extension chosen for an exported original, and FolderListing, which reads an
 * output folder's names and answers whether a stem is taken. Each derived name is checked against
 * its exact expected string and also passed through CheckDataName.
 */
#include "publish/ExportNames.h"

#include "TempDir.h"
#include "TestFiles.h"
#include "platform/SafePath.h"

#include <fstream>

#include <gtest/gtest.h>

namespace vmk::test {
namespace {

// Slash, backslash, colon, newline and an embedded NUL each become an underscore. The names ".",
// ".." and the empty name get a leading underscore, so none of them can name the folder itself or
// its parent. Brackets, angle brackets and accented letters are kept as they stand. The NUL case
// uses an explicit length, because a plain literal would stop at the NUL.
TEST(ExportFileName, EveryNameStaysOneFileInsideTheFolder)
{
    const struct
    {
        std::string_view photo;
        std::string_view file;
    } cases[] = {
        {"Beach", "Beach"},
        {"../x", ".._x"},
        {"a/b", "a_b"},
        {"a\\b:c", "a_b_c"},
        {"two\nlines[x]", "two_lines[x]"},
        {std::string_view("nul\0end", 7), "nul_end"},
        {"..", "_.."},
        {".", "_."},
        {"", "_"},
        {"<script>", "<script>"},
        {"Été à Paris", "Été à Paris"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.photo));
        const std::string name = publish::ExportFileName(c.photo);
        EXPECT_EQ(name, c.file);
        EXPECT_EQ(CheckDataName(name), "");
    }
}

// The stored type is kept when it is short letters and digits, like tif or jpeg. An overlong,
// empty, dotted or path-like type falls back to the type found in the bytes, png here.
TEST(ExportExtension, OriginalTypeOnlyWhenShortAndAlphanumeric)
{
    // A PNG stored file: the 32-bit count, then the signature.
    const std::vector<std::uint8_t> png{8, 0, 0, 0, 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const struct
    {
        std::string_view type;
        std::string_view extension;
    } cases[] = {{"tif", "tif"},     {"jpeg", "jpeg"}, {"x/../y", "png"},
                 {"toolong", "png"}, {"", "png"},      {"a.b", "png"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.type));
        EXPECT_EQ(publish::ExportExtension(c.type, png), c.extension);
    }
}

// Bracket, question mark and star must each match only themselves. With soundOnly, the stem Beach
// counts as free even though Beach.txt exists, while Song is taken either way by Song.wav. Partial
// stems like Bea and Star, and a full name like Beach.txt, are free. add records a name without
// reading the folder again.
TEST(FolderListing, ComparesNamesLiterallyNeverAsPatterns)
{
    TempDir dir;
    for (const char *name : {"Beach.txt", "Be[a]ch.jpg", "Song.wav", "Star*.jpg"})
        std::ofstream(dir / name) << "x";
    publish::FolderListing listing;
    std::string error;
    ASSERT_TRUE(listing.read(dir.path(), error)) << error;
    const struct
    {
        std::string_view stem;
        bool soundOnly;
        bool taken;
    } cases[] = {
        {"Beach", false, true},      {"Beach", true, false},  {"Be[a]ch", false, true},
        {"Bea", false, false},       {"Be?ch", false, false}, {"Star*", false, true},
        {"Star", false, false},      {"Song", true, true},    {"Song", false, true},
        {"Beach.txt", false, false}, {"Bee", false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.stem) + (c.soundOnly ? " (sound)" : ""));
        EXPECT_EQ(listing.taken(c.stem, c.soundOnly), c.taken);
    }
    listing.add("Bee.jpg");
    EXPECT_TRUE(listing.taken("Bee", false));
}

// Reading a folder that does not exist returns false and fills the error text.
TEST(FolderListing, AVanishedFolderIsReported)
{
    TempDir dir;
    publish::FolderListing listing;
    std::string error;
    EXPECT_FALSE(listing.read(dir / "gone", error));
    EXPECT_NE(error, "");
}

} // namespace
} // namespace vmk::test
