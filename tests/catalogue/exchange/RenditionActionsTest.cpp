// The action table, cell by cell, through CopyRecord with a rendition service that records what
// it is asked to do.

#include "ExchangeFixture.h"
#include "catalogue/OptionKeys.h"
#include "catalogue/exchange/CopyRecord.h"

#include <array>

namespace vmk::test {
namespace {

// Records each step as "c3>1" (copy slot 3 to slot 1) or "m1>3" (make slot 3 from slot 1) and
// notes every step that reads a slot the source photo does not have.
class RecordingRenditions final : public RenditionService
{
public:
    // Logs the step and reports success for every step, so CopyRecord carries out its whole plan
    // without touching any bytes. A read from an empty source slot is noted rather than failed, so
    // the final check can list every such read at once.
    bool carryOut(const RenditionStep &step, DirectoryInfo &source, DirectoryInfo &,
                  std::string &) override
    {
        if (!steps.empty())
            steps += ' ';
        steps += (step.kind == RenditionStep::Copy ? "c" : "m") + std::to_string(step.from) + ">"
            + std::to_string(step.to);
        if (source.slot(step.from) == 0)
            absentReads.push_back(source.name + " slot " + std::to_string(step.from));
        return true;
    }
    std::string steps;
    std::vector<std::string> absentReads;
};

// Row: what the photo has (full screen 1 + high resolution 2 + original 4; 8 is 5 in a
// catalogue that keeps originals on edits). Column: what is wanted, in the same sums.
constexpr std::array<std::array<const char *, 8>, 8> kExpected{{
    {"", "c3>3", "c3>1", "c3>1", "c3>1", "c3>1", "c3>1", "c3>1"},
    {"", "m2>3", "c2>1", "m2>3 c2>1", "c2>1", "m2>3 c2>1", "c2>1", "c2>1"},
    {"", "c3>3", "c2>1", "c3>3 c2>1", "c2>1", "c3>3 c2>1", "c2>1", "c3>3 c2>1"},
    {"", "m1>3", "c1>1", "m1>3 c1>1", "c1>1", "m1>3 c1>1", "c1>1", "m1>3 c1>1"},
    {"", "c3>3", "c3>2", "c3>2 c1>1", "c1>1", "c3>2 c1>1", "c3>2 c1>1", "c3>2 c1>1"},
    {"", "m2>3", "c2>2", "m2>3 c2>2", "c1>1", "m2>3 c1>1", "c2>2 c1>1", "m2>3 c2>2 c1>1"},
    {"", "c3>3", "c2>2", "c3>3 c2>2", "c1>1", "c3>3 c1>1", "c2>2 c1>1", "c3>3 c2>2 c1>1"},
    {"", "c3>3", "c1>1", "c3>2 c1>1", "c1>1", "c3>2 c1>1", "c1>1", "c3>2 c1>1"},
}};

// Turns a table column into choices, with 1 for full screen, 2 for high resolution and 4 for
// original; sound and any other choices keep CopyChoices' defaults.
CopyChoices Wanting(int wanted)
{
    CopyChoices choices;
    choices.fullScreen = (wanted & 1) != 0;
    choices.highRes = (wanted & 2) != 0;
    choices.original = (wanted & 4) != 0;
    return choices;
}

class RenditionActionsTest : public ExchangeFixture
{
protected:
    // The original-after-editing option is always turned off, and only the high-resolution option
    // follows keep. Row 8 is the only row run with keep on, and that changes a photo that has full
    // screen and original, asked for high resolution, from "c3>2" in row 5 to "c1>1".
    void KeepOriginalsOnEdit(bool keep)
    {
        ASSERT_TRUE(source.catalogue.SetIntOption(option::kSaveOriginalAfterEditing.name, 0,
                                                  HeaderWrite::Later));
        ASSERT_TRUE(source.catalogue.SetIntOption(option::kSaveHiResAfterOrigEditing.name,
                                                  keep ? 1 : 0, HeaderWrite::Later));
    }

    // Each call builds a fresh Exchange from the fixture's catalogues, the shared question and
    // prompt, and the recording service, so steps accumulate across calls until they are cleared.
    CopyResult Copy(DirectoryInfo &photo, const CopyChoices &choices)
    {
        Exchange exchange{source.catalogue, target.catalogue, choices,   {}, 0,
                          question,         target.prompt,    recording, {}};
        return CopyRecord(exchange, photo, false);
    }

    RecordingRenditions recording;
};

TEST_F(RenditionActionsTest, EveryCellCarriesOutItsStepsInOrderAndReadsOnlyWhatIsThere)
{
    for (int row = 1; row <= 8; ++row) {
        // Row 8 has the same slots as row 5 and differs only in the option set on the next line.
        const int has = row == 8 ? 5 : row;
        KeepOriginalsOnEdit(row == 8);
        // Bit 1 puts bytes in slot 3, bit 2 in slot 2 and bit 4 in slot 1, matching the sums the
        // table uses.
        std::vector<int> slots;
        if (has & 1)
            slots.push_back(3);
        if (has & 2)
            slots.push_back(2);
        if (has & 4)
            slots.push_back(1);
        // The photo starts with no slots, so only the bytes put below exist, and each row gets a
        // photo of its own name.
        DirectoryInfo &photo = SourcePhoto("row" + std::to_string(row), {});
        for (const int slot : slots)
            ASSERT_TRUE(source.file.VMK_PutFile(slot, StoredBytes("x"), photo, 0));
        for (int wanted = 0; wanted <= 7; ++wanted) {
            SCOPED_TRACE("row " + std::to_string(row) + ", wanted " + std::to_string(wanted));
            // Steps are compared cell by cell, but absentReads keeps growing across all cells and
            // is checked once at the end.
            recording.steps.clear();
            const CopyResult result = Copy(photo, Wanting(wanted));
            EXPECT_EQ(
                recording.steps,
                kExpected[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(wanted)]);
            // Wanting nothing copies nothing and adds no record to the target.
            if (wanted == 0) {
                EXPECT_EQ(result.outcome, CopyOutcome::Skipped);
                EXPECT_EQ(target.file.VMK_FindRecord(photo.name, false), nullptr);
                continue;
            }
            ASSERT_EQ(result.outcome, CopyOutcome::Copied) << result.error;
            // Deleting the copy keeps the target free of this name for the next column. A name
            // that is already there leads to the duplicate question, which the sound test answers
            // with a queued kDuplicateAdd.
            ASSERT_TRUE(target.file.VMK_DeleteRecord(result.record)) << target.file.lastError();
        }
    }
    EXPECT_EQ(recording.absentReads, std::vector<std::string>{});
}

// Wanting never sets sound, so the first copy shows that sound is on by default. The thumbnail
// step c4>4 and the sound step c5>5 come after the rendition steps.
TEST_F(RenditionActionsTest, ThumbnailAlwaysAndSoundWhenWantedFollowTheRenditions)
{
    DirectoryInfo &photo = SourcePhoto("full", {1, 2, 3, 4, 5});
    CopyChoices choices = Wanting(7);
    ASSERT_EQ(Copy(photo, choices).outcome, CopyOutcome::Copied);
    EXPECT_EQ(recording.steps, "c3>3 c2>2 c1>1 c4>4 c5>5");

    recording.steps.clear();
    choices.sound = false;
    // The photo named "full" is already in the target from the first copy, so the duplicate
    // question is answered in advance.
    question.queue(kDuplicateAdd);
    ASSERT_EQ(Copy(photo, choices).outcome, CopyOutcome::Copied);
    EXPECT_EQ(recording.steps, "c3>3 c2>2 c1>1 c4>4");
}

// A photo with only a thumbnail and sound counts as having no pictures: no step is carried out,
// one message is shown and the target stays empty.
TEST_F(RenditionActionsTest, APhotoWithoutPicturesIsSkippedWithTheMessage)
{
    DirectoryInfo &photo = SourcePhoto("Only sound", {4, 5});
    const CopyResult result = Copy(photo, Wanting(7));
    EXPECT_EQ(result.outcome, CopyOutcome::Skipped);
    EXPECT_EQ(recording.steps, "");
    ASSERT_EQ(target.prompt.shown().size(), 1u);
    EXPECT_EQ(target.prompt.shown()[0].text,
              "No photo files for Only sound\nThis database entry is being skipped");
    EXPECT_TRUE(target.file.photos().empty());
}

} // namespace
} // namespace vmk::test
