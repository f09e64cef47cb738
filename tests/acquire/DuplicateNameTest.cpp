// Settling a name clash: which answers are asked for, kept for the run, and what each does.

#include "acquire/DuplicateName.h"

#include "TempDir.h"
#include "platform/UserPrompt.h"
#include "store/BlockFile.h"

#include <gtest/gtest.h>

namespace vmk {
namespace {

class DuplicateNameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(file.VMK_OpenDatabase((dir / "c.vmk").string(), true)) << file.lastError();
        // Three photos and one layout. "Beach(1)" and "Party(10)" already carry numbered suffixes,
        // which the Add cases run into.
        for (const char *name : {"Beach", "Beach(1)", "Party(10)"})
            ASSERT_NE(file.VMK_AddRecord(name, false), nullptr);
        ASSERT_NE(file.VMK_AddRecord("Layout", true), nullptr);
    }
    void TearDown() override { file.VMK_CloseDatabase(); }

    test::TempDir dir;
    ScriptedUserPrompt prompt;
    BlockFile file{prompt};
    ScriptedDuplicateQuestion question;
};

TEST_F(DuplicateNameTest, EachAnswer)
{
    struct Case
    {
        const char *name;
        int answer; // queued; 0 = nothing asked
        DuplicateOutcome outcome;
        const char *newName;
        bool replaces;
        int choiceAfter;
    };
    // With Add, both "Beach" and "Beach(1)" become "Beach(2)", because "Beach(1)" is taken, while
    // "Party(10)" gets "(1)" appended. choiceAfter is the answer left in choice. The unknown
    // answers 0x7FFF and -1 are treated as Cancel and leave 4.
    static constexpr Case kCases[] = {
        {"Dunes", 0, DuplicateOutcome::Proceed, "Dunes", false, 0}, // no clash, no question
        {"Beach", kDuplicateAdd, DuplicateOutcome::Proceed, "Beach(2)", false, 1},
        {"Beach(1)", kDuplicateAdd, DuplicateOutcome::Proceed, "Beach(2)", false, 1},
        {"Party(10)", kDuplicateAdd, DuplicateOutcome::Proceed, "Party(10)(1)", false, 1},
        {"Beach", kDuplicateReplace, DuplicateOutcome::Proceed, "Beach", true, 2},
        {"Beach", kDuplicateSkip, DuplicateOutcome::Skip, "Beach", false, 3},
        {"Beach", kDuplicateCancel, DuplicateOutcome::Stop, "Beach", false, 4},
        {"Beach", 0x7FFF, DuplicateOutcome::Stop, "Beach", false, 4}, // not an answer: Cancel
        {"Beach", -1, DuplicateOutcome::Stop, "Beach", false, 4},
        {"Beach", kDuplicateSkipAll, DuplicateOutcome::Skip, "Beach", false, 7},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        // A new question object and a zero choice for each case, so asked() counts only this case
        // and no earlier answer is reused.
        ScriptedDuplicateQuestion asked;
        if (c.answer != 0)
            asked.queue(c.answer);
        std::string name = c.name;
        int choice = 0;
        const DuplicateResolution result =
            ResolveDuplicateName(file, name, choice, false, asked, "Import Files");
        EXPECT_EQ(result.outcome, c.outcome) << c.name << " " << c.answer;
        EXPECT_EQ(name, c.newName) << c.name << " " << c.answer;
        // replaced holds the clashing record only after Replace, and is null otherwise.
        EXPECT_EQ(result.replaced, c.replaces ? file.VMK_FindRecord(c.name, false) : nullptr)
            << c.name << " " << c.answer;
        EXPECT_EQ(choice, c.choiceAfter) << c.name << " " << c.answer;
        EXPECT_EQ(asked.asked().size(), c.answer != 0 ? 1u : 0u) << c.name;
    }
}

TEST_F(DuplicateNameTest, AnswersForAllAreNotAskedAgain)
{
    // choice is shared between the calls. The first call stores AddAll, and the second uses it
    // without asking. Both give "Beach(2)" because nothing is added in between.
    int choice = 0;
    question.queue(kDuplicateAddAll);
    for (const char *expected : {"Beach(2)", "Beach(2)"}) {
        std::string name = "Beach";
        ResolveDuplicateName(file, name, choice, false, question, "t");
        EXPECT_EQ(name, expected);
    }
    EXPECT_EQ(question.asked().size(), 1u);
    EXPECT_EQ(choice, kDuplicateAddAll);
}

TEST_F(DuplicateNameTest, LayoutsClashOnlyWithLayouts)
{
    std::string name = "Beach";
    int choice = 0;
    // With the layout flag set, the photo "Beach" is no clash, so nothing is asked.
    EXPECT_EQ(ResolveDuplicateName(file, name, choice, true, question, "t").outcome,
              DuplicateOutcome::Proceed);
    EXPECT_TRUE(question.asked().empty());
    name = "Layout";
    question.queue(kDuplicateSkip);
    EXPECT_EQ(ResolveDuplicateName(file, name, choice, true, question, "t").outcome,
              DuplicateOutcome::Skip);
    ASSERT_EQ(question.asked().size(), 1u);
    // The layout wording has a space before the comma, and the test keeps it.
    EXPECT_EQ(question.asked()[0],
              "Duplicate print layout (Layout) found ,\nSelect appropriate option button to "
              "process file:");
}

TEST_F(DuplicateNameTest, ReplacementNameIsFreeAndReplaceSwapsTheRecords)
{
    DirectoryInfo *old = file.VMK_FindRecord("Beach", false);
    // The temporary name is free. Once "Beach (replacing)" exists, the next one asked for is
    // "Beach (replacing 2)".
    const std::string temporary = ReplacementName(file, "Beach", false);
    EXPECT_EQ(temporary, "Beach (replacing)");
    DirectoryInfo *replacement = file.VMK_AddRecord(temporary, false);
    ASSERT_NE(replacement, nullptr);
    EXPECT_EQ(ReplacementName(file, "Beach", false), "Beach (replacing 2)");
    std::vector<std::string> removed;
    std::string error;
    // Removes the old record, gives the replacement the name "Beach" and reports the removed
    // record to the callback.
    ASSERT_TRUE(ReplaceRecord(
        file, old, *replacement, "Beach",
        [&](const DirectoryInfo &r) { removed.push_back(r.name); }, error))
        << error;
    EXPECT_EQ(removed, (std::vector<std::string>{"Beach"}));
    EXPECT_EQ(file.VMK_FindRecord("Beach", false), replacement);
    EXPECT_EQ(file.VMK_FindRecord(temporary, false), nullptr);
    // The name survives a reopen.
    file.VMK_CloseDatabase();
    ASSERT_TRUE(file.VMK_OpenDatabase((dir / "c.vmk").string(), false));
    EXPECT_NE(file.VMK_FindRecord("Beach", false), nullptr);
    // Three photos: the old "Beach" is gone and its replacement holds the name. The layout is not
    // counted among the photos.
    EXPECT_EQ(file.photos().size(), 3u);
}

} // namespace
} // namespace vmk
