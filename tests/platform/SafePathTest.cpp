/*
 * Checks that JoinDataName adds exactly one plain name to a folder and refuses any name that could
 * leave it. It also checks that JoinDataRelativePath lets a slash- or backslash-separated path go
 * down into subfolders but refuses climbing, absolute, drive, empty or "." parts. Each result is a
 * DataPath whose ok() flag, error text and path are checked together. On refusal the path stays
 * empty and the error quotes the name as given.
 */
#include "platform/SafePath.h"

#include <gtest/gtest.h>

namespace vmk {
namespace {

// Every join is made against this absolute folder, and accepted results are compared with its
// direct children.
const std::filesystem::path kFolder = "/srv/out";

TEST(SafePathTest, AcceptsPlainNamesInsideTheFolder)
{
    // These names look risky but each is a single component. "..." and "a..b" contain dots without
    // being "." or "..", ".hidden" only starts with one, and the accented name is valid UTF-8.
    const char *names[] = {"Photo 1.jpg", "jpg", "...", ".hidden", "Z\xC3\xBCrich #2", "a..b"};
    for (const char *name : names) {
        const DataPath joined = JoinDataName(kFolder, name);
        ASSERT_TRUE(joined.ok()) << name << ": " << joined.error;
        // The parent being kFolder itself shows that the name added exactly one component and no
        // folders.
        EXPECT_EQ(joined.path.parent_path(), kFolder) << name;
        // Compared as paths: this GoogleTest cannot print UTF-8 strings of char8_t.
        EXPECT_TRUE(joined.path.filename()
                    == std::filesystem::path(reinterpret_cast<const char8_t *>(name)))
            << name;
    }
}

// Pairs a refused name with a fragment that the error text is expected to contain.
struct RefusedName
{
    std::string name;
    const char *reason;
};

TEST(SafePathTest, RefusesNamesThatCouldLeaveTheFolder)
{
    // The nul-byte name is built with an explicit length of 8 because a plain literal would end at
    // the \0. Backslash counts as a separator like slash, a colon is refused on its own, and the
    // lone byte E9 is not valid UTF-8.
    const RefusedName cases[] = {
        {"", "is empty"},
        {".", "names a folder"},
        {"..", "names a folder"},
        {"../etc/passwd", "path separator"},
        {"/etc/passwd", "path separator"},
        {"a\\..\\b", "path separator"},
        {"C:boot.ini", "colon"},
        {"name\nnext", "control character"},
        {std::string("nul\0byte", 8), "control character"},
        {"tab\there", "control character"},
        {"del\x7F", "control character"},
        {"Caf\xE9", "not valid text"},
    };
    for (const RefusedName &c : cases) {
        SCOPED_TRACE(c.name);
        const DataPath joined = JoinDataName(kFolder, c.name);
        EXPECT_FALSE(joined.ok()) << c.name;
        // The reason is matched as a substring, so the wording around it may change without
        // breaking the test.
        EXPECT_NE(joined.error.find(c.reason), std::string::npos) << joined.error;
        // A refused join returns no path at all, not a partial one.
        EXPECT_TRUE(joined.path.empty());
    }
}

TEST(SafePathTest, ErrorNamesTheNameWithControlCharactersMadeVisible)
{
    // This name has both a newline and a slash. The error reports the control character, and the
    // newline is shown as '?' while the slash stays as written.
    const DataPath joined = JoinDataName(kFolder, "bad\nname/x");
    EXPECT_EQ(joined.error,
              "The name \"bad?name/x\" cannot be used as a file name: it contains a control "
              "character.");
}

TEST(SafePathTest, RelativePathsMayDescendButNeverClimb)
{
    // Each part is a plain name, so the path goes down two folders and the result equals
    // kFolder/images/small/a.jpg.
    const DataPath images = JoinDataRelativePath(kFolder, "images/small/a.jpg");
    ASSERT_TRUE(images.ok()) << images.error;
    EXPECT_EQ(images.path, kFolder / "images" / "small" / "a.jpg");

    // Backslash splits parts the same way slash does.
    const DataPath windowsStyle = JoinDataRelativePath(kFolder, "images\\a.jpg");
    ASSERT_TRUE(windowsStyle.ok());
    EXPECT_EQ(windowsStyle.path, kFolder / "images" / "a.jpg");

    // Refused in turn: a climb through "..", an absolute path, an empty part from "//", an empty
    // last part from a trailing slash, an empty path, ".." alone, a drive prefix, and a "." part.
    const char *refused[] = {"images/../../x", "/abs", "a//b", "a/", "", "..", "c:/x", "a/./b"};
    for (const char *relative : refused)
        EXPECT_FALSE(JoinDataRelativePath(kFolder, relative).ok()) << relative;

    // "img/../x" would resolve to a path inside the folder, yet it is refused. Each part is
    // checked by itself, and the error quotes the offending part "..".
    EXPECT_EQ(JoinDataRelativePath(kFolder, "img/../x").error,
              "The name \"img/../x\" cannot be used as a file name: the part \"..\" names a "
              "folder.");
}

} // namespace
} // namespace vmk
