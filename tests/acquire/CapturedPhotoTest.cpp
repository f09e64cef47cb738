// Pictures added without a file: the proposed name and date that follow the last picture, the
// scanner's seed, and the photo stored from memory (values first, renditions by the policy, the
// record gone again on failure).

#include "acquire/CapturedPhoto.h"

#include "ImportFixture.h"
#include "catalogue/PhotoValues.h"
#include "renditions/Renditions.h"

namespace vmk {
namespace {

class CapturedPhotoTest : public test::ImportFixture
{
protected:
    std::vector<std::uint8_t> Value(DirectoryInfo &photo, const ColumnDefinition &column)
    {
        std::vector<std::uint8_t> value;
        BlockFile::GetAttribute(column.attributeName(), photo, value);
        return value;
    }

    void Load(const std::filesystem::path &path, CIDImage &image)
    {
        EXPECT_TRUE(LoadPictureFile(path, image)) << path;
    }
};

TEST_F(CapturedPhotoTest, ProposalFollowsTheLastNameAndDateUsed)
{
    const ColumnDefinition *date = FirstDateColumn(catalogue);
    ASSERT_NE(date, nullptr);
    CapturedSeries series;
    CapturedDefaults proposal = ProposeCaptured(catalogue, series);
    EXPECT_EQ(proposal.name, "");
    EXPECT_TRUE(proposal.values.empty());

    const std::vector<std::uint8_t> july = EncodeDateTimeValue({2003, 7, 14, 57910});
    std::vector<Attribute> values = {{date->attributeName(), july}};
    for (const ColumnDefinition &column : catalogue.columns()) {
        if (column.type == kSingleLineText) // values other than the date are not carried over
            values.push_back({column.attributeName(), EncodeTextValue("not carried over")});
    }
    RememberCaptured(catalogue, series, {"Scan001", values});
    EXPECT_TRUE(series.used);
    // Scan002 is taken, so the next free number is proposed, with the date alone.
    ASSERT_NE(file.VMK_AddRecord("Scan002", false), nullptr) << file.lastError();
    proposal = ProposeCaptured(catalogue, series);
    EXPECT_EQ(proposal.name, "Scan003");
    ASSERT_EQ(proposal.values.size(), 1u);
    EXPECT_EQ(proposal.values[0].name, date->attributeName());
    EXPECT_EQ(proposal.values[0].value, july);

    // An answer without a date clears the date; a name not ending in digits stays as it is.
    RememberCaptured(catalogue, series, {"Holiday", {}});
    proposal = ProposeCaptured(catalogue, series);
    EXPECT_EQ(proposal.name, "Holiday");
    EXPECT_TRUE(proposal.values.empty());
}

TEST_F(CapturedPhotoTest, FirstScanOfTheRunIsSeededByTheDate)
{
    CapturedSeries series;
    SeedScanName(series, 2003, 7, 14);
    EXPECT_EQ(ProposeCaptured(catalogue, series).name, "Scan-071403-001");
    // Once a name was given in this run, the seed keeps it.
    RememberCaptured(catalogue, series, {"Scan-071403-004", {}});
    SeedScanName(series, 2010, 1, 2);
    EXPECT_EQ(ProposeCaptured(catalogue, series).name, "Scan-071403-005");
}

TEST_F(CapturedPhotoTest, PictureIsStoredWithItsValuesAndTheRenditionsOfThePolicy)
{
    const ColumnDefinition *date = FirstDateColumn(catalogue);
    ASSERT_NE(date, nullptr);
    const std::vector<std::uint8_t> july = EncodeDateTimeValue({2003, 7, 14, 57910});
    struct Case
    {
        const char *name;
        bool keepOriginal;
        bool fullScreen;
        const char *size;
        PictureSize original; // {} when none is kept
        PictureSize fullCopy; // {} when none is made
        PictureSize thumbnail;
    };
    const Case kCases[] = {
        {"Scan001", true, true, "1600x1000", {1600, 1000}, {800, 500}, {150, 93}},
        {"Scan002", false, true, "400x300", {}, {400, 300}, {133, 100}},
        {"Scan003", false, false, "90x200", {}, {}, {45, 100}},
        // Averaged down by 2 first, then fitted to the size the whole picture fits to.
        {"Scan004",
         false,
         true,
         "3203x1001",
         {},
         FitWithinSize(3203, 1001, 800, 600),
         FitWithinSize(800, 250, 150, 100)},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(catalogue.SetIntOption("SaveOriginalPictures", c.keepOriginal ? 1 : 0,
                                           HeaderWrite::Now));
        ASSERT_TRUE(
            catalogue.SetIntOption("SaveFullScreen", c.fullScreen ? 1 : 0, HeaderWrite::Now));
        CIDImage image;
        Load(Picture(std::string(c.name) + ".png", c.size), image);
        std::string error;
        DirectoryInfo *photo = AddCapturedPhoto(
            catalogue, image, {c.name, {{date->attributeName(), july}}}, prompt, error);
        ASSERT_NE(photo, nullptr) << error;
        EXPECT_EQ(Value(*photo, *date), july);
        EXPECT_EQ(SlotPictureSize(*photo, 1), c.original);
        if (c.keepOriginal) {
            EXPECT_EQ(OriginalType(*photo), "jpg");
        }
        EXPECT_EQ(SlotPictureSize(*photo, 3), c.fullCopy);
        EXPECT_EQ(SlotPictureSize(*photo, 4), c.thumbnail);
    }
    EXPECT_EQ(PhotoNames(), (std::vector<std::string>{"Scan001", "Scan002", "Scan003", "Scan004"}));
    EXPECT_TRUE(prompt.shown().empty());
    ExpectSound();
}

TEST_F(CapturedPhotoTest, FailedPhotoIsDeletedAgain)
{
    const ColumnDefinition *date = FirstDateColumn(catalogue);
    ASSERT_NE(date, nullptr);
    // An empty picture cannot be encoded: the record, already holding its values, goes again.
    CIDImage empty;
    std::string error;
    const std::vector<Attribute> values = {
        {date->attributeName(), EncodeDateTimeValue({2003, 7, 14, 0})}};
    EXPECT_EQ(AddCapturedPhoto(catalogue, empty, {"Blank", values}, prompt, error), nullptr);
    EXPECT_EQ(UnableToAddPictureText(error),
              "Unable to add photo to database\nThe picture could not be encoded.");
    EXPECT_TRUE(PhotoNames().empty());
    // A taken name is refused before anything is stored.
    ASSERT_NE(file.VMK_AddRecord("Taken", false), nullptr);
    CIDImage image;
    Load(Picture("taken.png", "64x48"), image);
    EXPECT_EQ(AddCapturedPhoto(catalogue, image, {"Taken", {}}, prompt, error), nullptr);
    EXPECT_EQ(PhotoNames(), std::vector<std::string>{"Taken"});
    ExpectSound();
}

} // namespace
} // namespace vmk
