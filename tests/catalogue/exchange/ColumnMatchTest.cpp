// Matching the columns of two catalogues: matches by type and name, the two questions, the names
// and identifiers of added columns.

#include "catalogue/exchange/ColumnMatch.h"

#include "ExchangeFixture.h"

namespace vmk::test {
namespace {

// Every column gets the same display format "%1" and field1 "text", so the cases below differ only
// in name, identifier and type.
ColumnDefinition Column(std::string name, std::uint8_t identifier, std::uint8_t type)
{
    ColumnDefinition column;
    column.name = std::move(name);
    column.identifier = identifier;
    column.type = type;
    column.displayFormat = "%1";
    column.field1 = "text";
    return column;
}

// Twelve text columns beside the five default ones' identifiers: 15 in all.
ColumnList FullColumns()
{
    ColumnList columns;
    // The loop runs up to kMaxColumns, so the target is exactly at the column limit and any source
    // column without a match has to go through the limit question.
    for (std::uint8_t id = 1; id <= kMaxColumns; ++id)
        columns.push_back(Column("Column " + std::to_string(id), id, kSingleLineText));
    return columns;
}

// One table row: the two column lists, the answers queued for the prompt, the expected result and
// mapping, the columns expected to be appended to the target, and how many questions are shown.
struct Case
{
    const char *what;
    ColumnList source;
    ColumnList target;
    std::vector<PromptAnswer> answers;
    bool ok;
    ColumnMapping mapping;
    std::vector<std::string> addedNames; // the target's columns after its first ones
    // Parallel to addedNames: entry i is the identifier of the column named addedNames[i].
    std::vector<int> addedIdentifiers;
    std::size_t questions;
    // This is the only member with a default, so a row that leaves it out expects an empty error
    // string.
    std::string error = {};
};

class ColumnMatchTest : public ExchangeFixture
{ };

TEST_F(ColumnMatchTest, MatchesAsksAddsAndRefuses)
{
    // The columns that a freshly created target holds; the first case maps them one to one as
    // identifiers 1 to 5.
    const ColumnList defaults = target.catalogue.columns();
    // Its only column has 253, so a new column takes 254; in used, 254 is already taken, so no
    // identifier is left.
    ColumnList highest = {Column("Old", 253, kSingleLineText)};
    ColumnList used = {Column("Old", 254, kSingleLineText)};
    // The 15-byte case expects 12 bytes plus "(1)", which is again 15 bytes, with identifier 2
    // after the target's single column; Party(1) and Party(2) already exist, so the next counter
    // is 3; in the first limit case only Column 3 matches, and one Yes drops both A and B.
    const std::vector<Case> cases = {
        {"same name and type",
         defaults,
         defaults,
         {},
         true,
         {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}},
         {},
         {},
         0},
        {"same name, other type: a new column Notes(1)",
         {Column("Notes", 9, kSingleLineText)},
         defaults,
         {PromptAnswer::Yes},
         true,
         {{9, 6}},
         {"Notes(1)"},
         {6},
         1},
        {"No drops the values",
         {Column("Mood", 2, kSingleLineText)},
         defaults,
         {PromptAnswer::No},
         true,
         {},
         {},
         {},
         1},
        {"Cancel fails",
         {Column("Mood", 2, kSingleLineText)},
         defaults,
         {PromptAnswer::Cancel},
         false,
         {},
         {},
         {},
         1},
        {"a 15-byte name keeps 12 bytes before its counter",
         {Column("ABCDEFGHIJKLMNO", 3, kDateTime)},
         {Column("ABCDEFGHIJKLMNO", 1, kSingleLineText)},
         {PromptAnswer::Yes},
         true,
         {{3, 2}},
         {"ABCDEFGHIJKL(1)"},
         {2},
         1},
        {"a counted name gets the next free counter",
         {Column("Party(1)", 3, kDateTime)},
         {Column("Party(1)", 1, kSingleLineText), Column("Party(2)", 2, kSingleLineText)},
         {PromptAnswer::Yes},
         true,
         {{3, 3}},
         {"Party(3)"},
         {3},
         1},
        {"identifier 254 is the last one",
         {Column("New", 1, kSingleLineText)},
         highest,
         {PromptAnswer::Yes},
         true,
         {{1, 254}},
         {"New"},
         {254},
         1},
        {"no identifier after 254",
         {Column("New", 1, kSingleLineText)},
         used,
         {PromptAnswer::Yes},
         false,
         {},
         {},
         {},
         1,
         std::string(kTooManyColumns)},
        {"15 columns: the limit is asked once, Yes drops every unmatched column",
         {Column("A", 1, kSingleLineText), Column("Column 3", 3, kSingleLineText),
          Column("B", 2, kSingleLineText)},
         FullColumns(),
         {PromptAnswer::Yes},
         true,
         {{3, 3}},
         {},
         {},
         1},
        {"15 columns: No fails",
         {Column("A", 1, kSingleLineText)},
         FullColumns(),
         {PromptAnswer::No},
         false,
         {},
         {},
         {},
         1},
    };
    // Both column lists are assigned again in every pass, so columns added by one case do not
    // carry over into the next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        source.catalogue.columns() = c.source;
        target.catalogue.columns() = c.target;
        // A fresh prompt for each case keeps shown() limited to this case's questions, and
        // pendingAnswers() == 0 confirms that every queued answer was used.
        ScriptedUserPrompt prompt;
        for (const PromptAnswer answer : c.answers)
            prompt.queue(answer);
        ColumnMapping mapping;
        std::string error;
        EXPECT_EQ(MatchColumns(source.catalogue, target.catalogue, prompt, mapping, error), c.ok);
        EXPECT_EQ(error, c.error);
        // The mapping is compared only on success; after a failure its contents are not checked.
        if (c.ok) {
            EXPECT_EQ(mapping, c.mapping);
        }
        EXPECT_EQ(prompt.shown().size(), c.questions);
        EXPECT_EQ(prompt.pendingAnswers(), 0u);
        const ColumnList &after = target.catalogue.columns();
        // This is an ASSERT so that after[c.target.size() + i] below stays in range; added columns
        // follow the target's own columns in order.
        ASSERT_EQ(after.size(), c.target.size() + c.addedNames.size());
        EXPECT_LE(after.size(), kMaxColumns);
        for (std::size_t i = 0; i < c.addedNames.size(); ++i) {
            const ColumnDefinition &added = after[c.target.size() + i];
            EXPECT_EQ(added.name, c.addedNames[i]);
            EXPECT_EQ(added.identifier, c.addedIdentifiers[i]);
        }
    }
}

// The target keeps its default columns, so an unknown column Mood (7) raises the ordinary
// Yes/No/Cancel question.
TEST_F(ColumnMatchTest, QuestionsNameTheColumnAndTheSourceFile)
{
    source.catalogue.columns() = {Column("Mood", 7, kSingleLineText)};
    ScriptedUserPrompt prompt;
    prompt.queue(PromptAnswer::Yes);
    ColumnMapping mapping;
    std::string error;
    ASSERT_TRUE(MatchColumns(source.catalogue, target.catalogue, prompt, mapping, error));
    ASSERT_EQ(prompt.shown().size(), 1u);
    EXPECT_EQ(prompt.shown()[0].text,
              "New column name \"Mood\" and/or attributes found in " + sourcePath
                  + ".\nDo you wish to include new column in existing database?");
    EXPECT_EQ(prompt.shown()[0].buttons, PromptButtons::YesNoCancel);

    // With the target now full at 15 columns, the same column raises the limit question instead;
    // the prompt is reused, so back() is the question from this second call.
    target.catalogue.columns() = FullColumns();
    source.catalogue.columns() = {Column("Mood", 7, kSingleLineText)};
    prompt.queue(PromptAnswer::Yes);
    ASSERT_TRUE(MatchColumns(source.catalogue, target.catalogue, prompt, mapping, error));
    EXPECT_EQ(prompt.shown().back().text,
              "Mood cannot be added to current database\nLimit of 15 fields has been "
              "exceeded.\nDo you wish to continue with import of library?");
    EXPECT_EQ(prompt.shown().back().buttons, PromptButtons::YesNo);
}

} // namespace
} // namespace vmk::test
