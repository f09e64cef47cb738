/*
 * Tests the column dialogs' rules and the edits that add, change and delete columns in a
 * catalogue. FinishColumnForm turns an edited ColumnForm into a FormResult with an outcome, a
 * message and the finished column. AddColumn, ChangeColumn and DeleteColumn then apply such
 * columns to a Catalogue and its BlockFile. The Photos fixture writes attribute values on records
 * a, b and c and reopens the catalogue after each edit. The tests can therefore check what was
 * stored on disk, and that refused or failed edits leave both the memory and the file unchanged.
 */
#include "catalogue/ColumnEdits.h"

#include "CatalogueTestSupport.h"
#include "catalogue/ColumnForms.h"
#include "catalogue/DateTimeFormat.h"
#include "catalogue/Defaults.h"
#include "platform/Progress.h"

#include <chrono>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

namespace vmk {
namespace {

using test::CatalogueFixture;
using test::TextValue;

// Builds a column from the template with this label. A label that is not found fails the test with
// that label as the message.
ColumnDefinition Template(std::string_view label)
{
    const ColumnTemplate *entry = FindColumnTemplate(label);
    EXPECT_NE(entry, nullptr) << label;
    return ColumnFromTemplate(*entry);
}

// A new catalogue with photos a, b and c: a and b hold Notes, a holds an Event.
struct Photos : CatalogueFixture
{
    // Creates the catalogue and adds the three records. It then writes the text values the tests
    // look for later through holds.
    Photos()
    {
        EXPECT_TRUE(catalogue.create(path)) << catalogue.lastError();
        for (const char *name : {"a", "b", "c"})
            photos.push_back(file.VMK_AddRecord(name, false));
        EXPECT_TRUE(file.SetAttribute("$\x05", TextValue("first"), *photos[0], true));
        EXPECT_TRUE(file.SetAttribute("$\x05", TextValue("second"), *photos[1], true));
        EXPECT_TRUE(file.SetAttribute("$\x03", TextValue("Wedding"), *photos[0], true));
    }
    // Returns columns().size() when no column has this name, so callers can tell a miss from a
    // real index.
    std::size_t indexOf(std::string_view name) const
    {
        for (std::size_t i = 0; i < catalogue.columns().size(); ++i) {
            if (catalogue.columns()[i].name == name)
                return i;
        }
        return catalogue.columns().size();
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> result;
        for (const ColumnDefinition &column : catalogue.columns())
            result.push_back(column.name);
        return result;
    }
    // Closes the catalogue and opens it again, so later checks read what reached the file. The
    // record pointers are then looked up again in the reopened file instead of being kept.
    void reopen()
    {
        catalogue.close();
        ASSERT_TRUE(catalogue.open(path)) << catalogue.lastError();
        photos.clear();
        for (const char *name : {"a", "b", "c"})
            photos.push_back(file.VMK_FindRecord(name, false));
    }
    // True when the record still carries the attribute, whatever its value.
    bool holds(std::size_t photo, std::string_view attribute) const
    {
        return photos[photo]->findAttribute(attribute) != nullptr;
    }
    std::vector<DirectoryInfo *> photos;
};

TEST(ColumnFormsTest, EveryDialogAppliesItsRulesOnOk)
{
    // The default list's second column (Persons) serves as the original for the cases that edit an
    // existing column.
    const ColumnDefinition persons = DefaultColumns(MemorySettingsStore())[1];
    const ColumnList columns = DefaultColumns(MemorySettingsStore());
    // Each case names a dialog, a starting column and an edit of its form, and says whether the
    // database is read-only. It also gives the outcome and message expected and, optionally,
    // checks on the finished column.
    const struct Case
    {
        const char *what;
        ColumnDialog dialog;
        ColumnDefinition original;
        std::function<void(ColumnForm &)> edit;
        bool readOnly;
        FormResult::Outcome outcome;
        std::string_view message;
        std::function<void(const ColumnDefinition &)> expect;
    } cases[] = {
        {"no name",
         ColumnDialog::Text,
         Template("Notes (single line text)"),
         [](ColumnForm &f) { f.name.clear(); },
         false,
         FormResult::Stay,
         kColumnNameMissing,
         {}},
        {"text without field name",
         ColumnDialog::Text,
         Template("Notes (multiline text)"),
         [](ColumnForm &f) { f.field1.clear(); },
         false,
         FormResult::Stay,
         kFieldNameMissing,
         {}},
        {"name of another column",
         ColumnDialog::Text,
         Template("Notes (single line text)"),
         [](ColumnForm &f) { f.name = "Events"; },
         false,
         FormResult::Stay,
         kColumnNameUsed,
         {}},
        {"its own name is fine", ColumnDialog::TwoField, persons, [](ColumnForm &) {}, false,
         FormResult::Accepted, "",
         [](const ColumnDefinition &c) {
             // Keeping its own name is no clash, and the column keeps its identifier.
             EXPECT_EQ(c.identifier, 2);
         }},
        {"a change on a read-only database",
         ColumnDialog::TwoField,
         persons,
         [](ColumnForm &f) { f.name = "People"; },
         true,
         FormResult::Stay,
         kColumnsReadOnly,
         {}},
        {"no change on a read-only database",
         ColumnDialog::TwoField,
         persons,
         [](ColumnForm &) {},
         true,
         FormResult::Accepted,
         "",
         {}},
        {"single selection without field",
         ColumnDialog::SingleSelection,
         Template("Generic single field selection"),
         [](ColumnForm &f) { f.name = "Tags"; },
         false,
         FormResult::Stay,
         kFieldNameMissing,
         {}},
        {"two fields, one missing",
         ColumnDialog::TwoField,
         Template("Generic two field selection"),
         [](ColumnForm &f) {
             f.name = "Pair";
             f.field1 = "One";
         },
         false,
         FormResult::Stay,
         kBothFieldNamesMissing,
         {}},
        {"multi-line text", ColumnDialog::Text, Template("Notes (single line text)"),
         [](ColumnForm &f) {
             f.name = "A very long column name";
             f.multiLine = true;
         },
         false, FormResult::Accepted, "",
         [](const ColumnDefinition &c) {
             EXPECT_EQ(c.name, "A very long col"); // the edit box holds 15 characters
             EXPECT_EQ(c.type, kMultiLineText);
             EXPECT_EQ(c.displayFormat, "%1");
             EXPECT_EQ(c.inputFormat, "");
             EXPECT_EQ(c.field2, "");
             EXPECT_EQ(c.width, 150);
             EXPECT_EQ(c.identifier, 6); // highest in use + 1
         }},
        {"date format by example", ColumnDialog::DateTime, Template("Date/time column"),
         [](ColumnForm &f) {
             f.name = "Taken";
             f.dateFormat = 4;
         },
         false, FormResult::Accepted, "",
         [](const ColumnDefinition &c) {
             // The input format stores the example text of the chosen offered date format.
             EXPECT_EQ(c.inputFormat, "March 7, 2001");
             EXPECT_EQ(c.displayFormat, "%B%cm %d%cd,%cd %Y");
             EXPECT_EQ(c.width, 75);
             EXPECT_EQ(c.field1, "Date");
             EXPECT_EQ(c.field2, "Time");
         }},
        {"single selection", ColumnDialog::SingleSelection, Template("Groups"),
         [](ColumnForm &f) { f.multiple = false; }, false, FormResult::Accepted, "",
         [](const ColumnDefinition &c) {
             EXPECT_EQ(c.type, kSingleSelection);
             EXPECT_EQ(c.selectionMode, 0);
             EXPECT_EQ(c.displayFormat, "%1%s\", \"");
             EXPECT_EQ(c.inputFormat, "%1");
         }},
        {"two fields: requirement, empty formats", ColumnDialog::TwoField,
         Template("Generic two field selection"),
         [](ColumnForm &f) {
             f.name = "Pair";
             f.field1 = "One";
             f.field2 = "Two";
             f.display.clear();
             f.input = std::string(45, 'x');
             f.requirement = FieldRequirement::Field1IfField2;
         },
         false, FormResult::Accepted, "",
         [](const ColumnDefinition &c) {
             EXPECT_EQ(c.type, kTwoFieldNeedsField1);
             EXPECT_EQ(c.displayFormat, "%1 %2");
             // An empty display format becomes "%1 %2", and the 45-character input format is cut
             // to 39 characters.
             EXPECT_EQ(c.inputFormat, std::string(39, 'x'));
         }},
    };
    // SCOPED_TRACE tags each failure with the case's name. The column checks run only for cases
    // that give them, because the others stay open or are refused.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ColumnForm form = FormOf(c.original);
        c.edit(form);
        const FormResult result = FinishColumnForm(c.dialog, form, c.original, columns, c.readOnly);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.message, c.message);
        if (c.expect)
            c.expect(result.column);
    }
}

TEST(ColumnFormsTest, TheLastIdentifierIsRefusedAndEndsTheDialog)
{
    ColumnList columns = DefaultColumns(MemorySettingsStore());
    // With 253 as the highest identifier in use, the new column gets 254. Once 254 is in use, no
    // identifier is left, so the dialog ends with Abort instead of Stay.
    columns.back().identifier = 253;
    const ColumnDefinition added = Template("Events");
    ColumnForm form = FormOf(added);
    form.name = "More";
    EXPECT_EQ(FinishColumnForm(ColumnDialog::SingleSelection, form, added, columns, false)
                  .column.identifier,
              254);
    columns.back().identifier = 254;
    const FormResult result =
        FinishColumnForm(ColumnDialog::SingleSelection, form, added, columns, false);
    EXPECT_EQ(result.outcome, FormResult::Abort);
    EXPECT_EQ(result.message, kTooManyColumns);
}

TEST(ColumnFormsTest, TheDateDialogPreselectsTheStoredExample)
{
    ColumnDefinition column = Template("Date/time column");
    const auto formats = OfferedDateFormats();
    ASSERT_EQ(formats.size(), 36u);
    // Storing an offered example as the input format makes FormOf preselect that format's index.
    for (std::size_t i = 0; i < formats.size(); ++i) {
        column.inputFormat = std::string(formats[i].example);
        EXPECT_EQ(FormOf(column).dateFormat, i);
    }
    column.inputFormat = "something else";
    // Input matching no example falls back to the first offered format.
    EXPECT_EQ(FormOf(column).dateFormat, 0u);
    EXPECT_EQ(ColumnTemplates().size(), 10u);
}

TEST(ColumnEditsTest, RenamingKeepsValuesAndDeletingRemovesThem)
{
    Photos f;
    std::string message;
    const std::size_t notes = f.indexOf("Notes");
    ColumnDefinition renamed = f.catalogue.columns()[notes];
    renamed.name = "Remarks";
    // A rename leaves the values stored under the attribute, so records a and b still hold them
    // after reopening.
    ASSERT_TRUE(ChangeColumn(f.catalogue, notes, renamed, message)) << message;
    f.reopen();
    EXPECT_EQ(f.names(),
              (std::vector<std::string>{"Date", "Persons", "Events", "Locations", "Remarks"}));
    EXPECT_TRUE(f.holds(0, "$\x05"));
    EXPECT_TRUE(f.holds(1, "$\x05"));

    SilentProgress progress;
    // Deleting the column removes its attribute from every record, the same step that fails in
    // AFailedPhotoWriteKeepsTheColumn.
    ASSERT_TRUE(DeleteColumn(f.catalogue, f.indexOf("Remarks"), progress, message)) << message;
    f.reopen();
    EXPECT_EQ(f.names(), (std::vector<std::string>{"Date", "Persons", "Events", "Locations"}));
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_FALSE(f.holds(i, "$\x05")) << i;
    // Values of other columns stay in place, and the file still passes its own verification
    // afterwards.
    EXPECT_TRUE(f.holds(0, "$\x03"));
    EXPECT_TRUE(f.file.VMK_VerifyDatabase(progress)) << f.file.lastError();

    // The next column takes the freed identifier and starts without values.
    ColumnForm form = FormOf(Template("Notes (single line text)"));
    const FormResult again =
        FinishColumnForm(ColumnDialog::Text, form, Template("Notes (single line text)"),
                         f.catalogue.columns(), false);
    ASSERT_EQ(again.outcome, FormResult::Accepted);
    // After the deletion the highest identifier in use is 4, so the new column gets 4 + 1 = 5. The
    // new column's records start without the old values.
    EXPECT_EQ(again.column.identifier, 5);
    ASSERT_TRUE(AddColumn(f.catalogue, again.column, message)) << message;
    f.reopen();
    EXPECT_EQ(f.names().back(), "Notes (single l"); // the label, cut to 15
    EXPECT_FALSE(f.holds(0, "$\x05"));
}

TEST(ColumnEditsTest, AFailedPhotoWriteKeepsTheColumn)
{
    Photos f;
    const std::size_t notes = f.indexOf("Notes");
    // The hook refuses every write, so removing the values from the records fails.
    f.file.setWriteHook([](std::uint64_t) { return false; });
    SilentProgress progress;
    std::string message;
    EXPECT_FALSE(DeleteColumn(f.catalogue, notes, progress, message));
    // The hook is cleared before reopening, so closing and opening the catalogue can write again.
    f.file.setWriteHook({});
    // rfind with position 0 checks that the message starts with this text.
    EXPECT_EQ(message.rfind("Unable to delete the values of column Notes from a", 0), 0u)
        << message;
    EXPECT_EQ(f.catalogue.columns().size(), 5u);
    f.reopen();
    EXPECT_EQ(f.catalogue.columns().size(), 5u);
    EXPECT_TRUE(f.holds(1, "$\x05"));
}

TEST(ColumnEditsTest, ARefusedChangeIsUndoneInMemory)
{
    Photos f;
    // The raw header bytes are kept, so later checks prove that a refused edit wrote nothing to
    // the header.
    const auto before = f.file.headerImage();
    const std::size_t notes = f.indexOf("Notes");
    ColumnDefinition broken = f.catalogue.columns()[notes];
    broken.field1.clear();
    std::string message;
    EXPECT_FALSE(ChangeColumn(f.catalogue, notes, broken, message));
    EXPECT_EQ(message, "Field name\"\" for column Notes is invalid");
    // The column in memory is put back to its old field name after the refusal.
    EXPECT_EQ(f.catalogue.columns()[notes].field1, "notes");
    EXPECT_EQ(f.file.headerImage(), before);

    ColumnDefinition added = Template("Notes (single line text)");
    added.identifier = 9;
    added.field1.clear();
    // An added column with an empty field name is refused the same way and leaves both the list
    // and the header as they were.
    EXPECT_FALSE(AddColumn(f.catalogue, added, message));
    EXPECT_EQ(f.catalogue.columns().size(), 5u);
    EXPECT_EQ(f.file.headerImage(), before);
}

TEST(ColumnEditsTest, FifteenColumnsAreTheMost)
{
    Photos f;
    std::string message;
    // Starting from the five default columns, this adds ten with identifiers 6 to 15 until the
    // list holds kMaxColumns.
    for (std::uint8_t id = 6; f.catalogue.columns().size() < kMaxColumns; ++id) {
        ColumnDefinition column = Template("Notes (single line text)");
        column.name = "N" + std::to_string(id);
        column.identifier = id;
        ASSERT_TRUE(AddColumn(f.catalogue, column, message)) << message;
    }
    // CanAddColumn reports the limit before any dialog is opened.
    EXPECT_FALSE(CanAddColumn(f.catalogue, message));
    EXPECT_EQ(message, kOnly15Columns);
    ColumnDefinition column = Template("Groups");
    // A free identifier makes no difference: AddColumn still refuses once the list is full.
    column.identifier = 40;
    EXPECT_FALSE(AddColumn(f.catalogue, column, message));
    EXPECT_EQ(f.catalogue.columns().size(), kMaxColumns);
}

TEST(ColumnEditsTest, TheValueListFollowsTheColumn)
{
    Photos f;
    // Polls for up to 500 rounds of 2 ms for the background builders to finish. It then goes on
    // either way, and the size checks decide.
    const auto waitForBuilders = [&] {
        for (int i = 0; i < 500 && !f.catalogue.buildersFinished(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    };
    std::string message;
    const std::size_t events = f.indexOf("Events");
    ColumnDefinition renamed = f.catalogue.columns()[events];
    renamed.name = "Occasions";
    ASSERT_TRUE(ChangeColumn(f.catalogue, events, renamed, message));
    waitForBuilders();
    // The renamed Events column's list holds one entry, the single value set on record a.
    EXPECT_EQ(f.catalogue.columns()[events].values->size(), 1u);

    // A selection column turned into text keeps no list.
    const std::size_t notes = f.indexOf("Notes");
    ColumnDefinition asSelection = Template("Groups");
    asSelection.identifier = 5;
    ASSERT_TRUE(ChangeColumn(f.catalogue, notes, asSelection, message)) << message;
    waitForBuilders();
    // With identifier 5 the selection column reads the two values written on a and b, so its list
    // holds two entries.
    EXPECT_EQ(f.catalogue.columns()[notes].values->size(), 2u);
}

} // namespace
} // namespace vmk
