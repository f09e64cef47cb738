/*
 * Tests that each info mode applies its own photo-name rules, and that a rename updates both the
 * name lookup and the stored catalogue. The first test runs a case table through CheckPhotoName,
 * which returns an empty string to accept a name and the refusal text to reject it. The fixture
 * already holds b.jpg, as the in-use refusals show. The second test renames through RenamePhoto,
 * then reopens the catalogue from its path to check what was written.
 */
#include "infoedit/PhotoName.h"

#include "InfoEditTestSupport.h"

namespace vmk {
namespace {

// Compared exactly, so the double space after the first sentence must stay.
constexpr const char *kInUse = "The filename is in use.  Please select another filename";
constexpr const char *kEmpty = "The filename must be specified";

// In Edit mode the photo's own unchanged name passes, but in AddCaptured mode b.jpg is refused
// even though it equals the original. AddFile and Defaults let a clash through, and Defaults also
// accepts an empty name.
TEST(PhotoNameTest, RulesPerMode)
{
    test::InfoEditFixture f;
    DirectoryInfo *a = &f.photo("a.jpg");
    const struct
    {
        InfoMode mode;
        const char *name;
        const char *original;
        const DirectoryInfo *self;
        const char *refusal;
    } cases[] = {
        {InfoMode::Edit, "", "a.jpg", a, kEmpty},
        {InfoMode::Edit, "a.jpg", "a.jpg", a, ""}, // unchanged
        {InfoMode::Edit, "b.jpg", "a.jpg", a, kInUse},
        {InfoMode::Edit, "new.jpg", "a.jpg", a, ""},
        {InfoMode::Edit, "A.JPG", "a.jpg", a, ""}, // names compare exactly
        {InfoMode::AddFile, "", "x.jpg", nullptr, kEmpty},
        {InfoMode::AddFile, "b.jpg", "x.jpg", nullptr, ""}, // import settles the clash
        {InfoMode::Defaults, "", "", nullptr, ""}, // an empty prefix
        {InfoMode::Defaults, "b.jpg", "", nullptr, ""},
        {InfoMode::AddCaptured, "", "Picture1", nullptr, kEmpty},
        {InfoMode::AddCaptured, "b.jpg", "b.jpg", nullptr, kInUse},
        {InfoMode::AddCaptured, "Picture1", "Picture1", nullptr, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.mode)) + " \"" + c.name + "\"");
        EXPECT_EQ(CheckPhotoName(c.mode, c.name, c.original, c.self, f.file), c.refusal);
    }
}

TEST(PhotoNameTest, RenameUpdatesTheNameIndexAndTheFile)
{
    test::InfoEditFixture f;
    DirectoryInfo &a = f.photo("a.jpg");
    std::string error;
    // A refused rename reports through error, returns false and leaves the record's name
    // untouched.
    EXPECT_FALSE(RenamePhoto(f.file, a, "b.jpg", error));
    EXPECT_EQ(error, kInUse);
    EXPECT_EQ(a.name, "a.jpg");
    ASSERT_TRUE(RenamePhoto(f.file, a, "d.jpg", error)) << error;
    EXPECT_EQ(f.file.VMK_FindRecord("d.jpg", false), &a);
    EXPECT_EQ(f.file.VMK_FindRecord("a.jpg", false), nullptr);
    // The old name is free again.
    ASSERT_TRUE(RenamePhoto(f.file, f.photo("b.jpg"), "a.jpg", error)) << error;

    // Reopening reads the file back, so these lookups check that a became d.jpg, b became a.jpg,
    // and b.jpg is gone.
    ASSERT_TRUE(f.catalogue.open(f.path));
    EXPECT_NE(f.file.VMK_FindRecord("d.jpg", false), nullptr);
    EXPECT_NE(f.file.VMK_FindRecord("a.jpg", false), nullptr);
    EXPECT_EQ(f.file.VMK_FindRecord("b.jpg", false), nullptr);
}

} // namespace
} // namespace vmk
