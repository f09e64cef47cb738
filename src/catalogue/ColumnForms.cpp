/*
 * Turns the column dialogs' input into column definitions without any widgets. A new column starts
 * from a template through ColumnFromTemplate, FormOf loads a column into the form a dialog edits,
 * and FinishColumnForm applies the edited form back onto the column. It then checks the read-only
 * state, the names and the identifier, and returns either the column to store or a message.
 * DialogFor, FormOf and TypeOf map type codes, dialogs and field requirements onto one another, so
 * a change to the type codes touches all three.
 */
#include "catalogue/ColumnForms.h"

#include "catalogue/DateTimeFormat.h"
#include "platform/Text.h"

#include <algorithm>

namespace vmk {
namespace {

constexpr std::string_view kTwoFieldDisplay = "%1%c12\" \"%2%s\", \"";
constexpr std::string_view kTwoFieldInput = "%2%c12\",\"%c1\" \"%1";
constexpr std::string_view kEmptyTwoFieldFormat = "%1 %2";

// Only ASCII letters are folded, and the four-iterator std::equal also requires equal lengths:
// "events" matches "Events", "Event" does not.
bool SameLabel(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lower = [](char c) {
            return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
        };
        return lower(x) == lower(y);
    });
}

std::string Cut(std::string_view text, std::size_t bytes)
{
    return std::string(CutToByteLimit(text, bytes));
}

std::uint8_t TypeOf(FieldRequirement requirement)
{
    switch (requirement) {
    case FieldRequirement::Both:
        return kTwoFieldBoth;
    case FieldRequirement::Field1IfField2:
        return kTwoFieldNeedsField1;
    case FieldRequirement::Field2IfField1:
        return kTwoFieldNeedsField2;
    case FieldRequirement::Either:
        break;
    }
    // Either, and any value outside the four named cases, ends here as type 4.
    return kTwoFieldEither;
}

} // namespace

std::span<const ColumnTemplate> ColumnTemplates()
{
    // Static storage, so the returned span and the pointers FindColumnTemplate hands out stay
    // valid for the whole program.
    static constexpr ColumnTemplate kTemplates[] = {
        {"Date/time column", "Date", "Time", "%m%cm/%d%cd/%Y%s\"%n\"%h%ct:%M%ct:%S %p", "",
         kDateTime, 0},
        {"Notes (single line text)", "Notes", "", "%1", "%1", kSingleLineText, 0},
        {"Notes (multiline text)", "Notes", "", "%1", "%1", kMultiLineText, 0},
        {"Persons", "First Name", "Last Name", kTwoFieldDisplay, kTwoFieldInput, kTwoFieldEither,
         1},
        {"Events", "Event", "", "%1", "%1", kSingleSelection, 1},
        {"Locations (City, State)", "City", "State", kTwoFieldDisplay, kTwoFieldInput,
         kTwoFieldNeedsField2, 0},
        {"Locations (City, Country)", "City", "Country", kTwoFieldDisplay, kTwoFieldInput,
         kTwoFieldNeedsField2, 0},
        {"Groups", "Group", "", "%1", "%1", kSingleSelection, 1},
        {"Generic single field selection", "", "", "%1", "%1", kSingleSelection, 1},
        {"Generic two field selection", "", "", kTwoFieldDisplay, kTwoFieldInput, kTwoFieldEither,
         1},
    };
    return kTemplates;
}

const ColumnTemplate *FindColumnTemplate(std::string_view label)
{
    for (const ColumnTemplate &entry : ColumnTemplates()) {
        // The first label that matches, ignoring case, wins.
        if (SameLabel(entry.label, label))
            return &entry;
    }
    return nullptr;
}

ColumnDefinition ColumnFromTemplate(const ColumnTemplate &entry)
{
    ColumnDefinition column;
    column.width = entry.type == kDateTime ? 75 : 150;
    // The label is cut to 15 bytes: "Date/time column" has 16 and becomes "Date/time colum", while
    // "Persons" stays whole.
    column.name = std::string(entry.label.substr(0, kColumnNameChars));
    // Zero marks a column not yet stored; FinishColumnForm assigns the real identifier.
    column.identifier = 0;
    column.type = entry.type;
    column.selectionMode = entry.selectionMode;
    column.displayFormat = std::string(entry.display);
    column.inputFormat = std::string(entry.input);
    column.field1 = std::string(entry.field1);
    column.field2 = std::string(entry.field2);
    return column;
}

ColumnDialog DialogFor(std::uint8_t type)
{
    if (type == kDateTime)
        return ColumnDialog::DateTime;
    if (type == kSingleSelection)
        return ColumnDialog::SingleSelection;
    if (type >= kTwoFieldEither && type <= kTwoFieldBoth)
        return ColumnDialog::TwoField;
    // Types 0 and 1, and any code above 7, use the text dialog.
    return ColumnDialog::Text;
}

ColumnForm FormOf(const ColumnDefinition &column)
{
    ColumnForm form;
    form.name = column.name;
    form.field1 = column.field1;
    form.field2 = column.field2;
    form.display = column.displayFormat;
    form.input = column.inputFormat;
    const auto formats = OfferedDateFormats();
    // The date format is found by matching the stored input format against each offered example,
    // the value FinishColumnForm stores; with no match, entry 0 is selected.
    const auto offered = std::find_if(formats.begin(), formats.end(), [&](const auto &f) {
        return f.example == column.inputFormat;
    });
    form.dateFormat =
        offered == formats.end() ? 0 : static_cast<std::size_t>(offered - formats.begin());
    form.multiLine = column.type == kMultiLineText;
    form.multiple = column.selectionMode != 0;
    // The inverse of TypeOf; any type outside 5 to 7 shows Either.
    switch (column.type) {
    case kTwoFieldBoth:
        form.requirement = FieldRequirement::Both;
        break;
    case kTwoFieldNeedsField1:
        form.requirement = FieldRequirement::Field1IfField2;
        break;
    case kTwoFieldNeedsField2:
        form.requirement = FieldRequirement::Field2IfField1;
        break;
    default:
        form.requirement = FieldRequirement::Either;
        break;
    }
    return form;
}

FormResult FinishColumnForm(ColumnDialog dialog, const ColumnForm &form,
                            const ColumnDefinition &original,
                            std::span<const ColumnDefinition> columns, bool readOnly)
{
    const auto stay = [](std::string_view message) {
        return FormResult{FormResult::Stay, std::string(message), {}};
    };
    FormResult result;
    ColumnDefinition &column = result.column;
    // Starting from original carries over the identifier, which no dialog changes.
    column = original;
    column.name = Cut(form.name, kColumnNameChars);
    if (column.name.empty())
        return stay(kColumnNameMissing);

    switch (dialog) {
    case ColumnDialog::Text:
        // An empty field name would be refused by the header check after the dialog closed.
        column.field1 = Cut(form.field1, kColumnNameChars);
        if (column.field1.empty())
            return stay(kFieldNameMissing);
        column.type = form.multiLine ? kMultiLineText : kSingleLineText;
        column.displayFormat = "%1";
        column.inputFormat.clear();
        column.field2.clear();
        column.selectionMode = 0;
        column.width = 150;
        break;
    case ColumnDialog::DateTime: {
        const auto formats = OfferedDateFormats();
        // An index past the end picks the last offered format: with four formats, index 9 selects
        // index 3.
        const OfferedDateFormat &chosen = formats[std::min(form.dateFormat, formats.size() - 1)];
        column.type = kDateTime;
        column.width = 75;
        column.field1 = "Date";
        column.field2 = "Time";
        column.displayFormat = std::string(chosen.format);
        // The example text is stored as the input format, which is what FormOf matches to find
        // this entry again.
        column.inputFormat = std::string(chosen.example);
        column.selectionMode = 0;
        break;
    }
    case ColumnDialog::SingleSelection:
        column.field1 = Cut(form.field1, kColumnNameChars);
        if (column.field1.empty())
            return stay(kFieldNameMissing);
        column.type = kSingleSelection;
        column.displayFormat = "%1%s\", \"";
        column.inputFormat = "%1";
        column.field2.clear();
        column.selectionMode = form.multiple ? 1 : 0;
        column.width = 150;
        break;
    case ColumnDialog::TwoField: {
        column.field1 = Cut(form.field1, kColumnNameChars);
        column.field2 = Cut(form.field2, kColumnNameChars);
        if (column.field1.empty() || column.field2.empty())
            return stay(kBothFieldNamesMissing);
        const std::string display = Cut(form.display, kTwoFieldFormatChars);
        const std::string input = Cut(form.input, kTwoFieldFormatChars);
        // An empty format falls back to the default pair, so the column is never stored without a
        // format.
        column.displayFormat = display.empty() ? std::string(kEmptyTwoFieldFormat) : display;
        column.inputFormat = input.empty() ? std::string(kEmptyTwoFieldFormat) : input;
        column.selectionMode = form.multiple ? 1 : 0;
        column.type = TypeOf(form.requirement);
        column.width = 150;
        break;
    }
    }

    // On a read-only database OK passes only when no stored field changed, so confirming a dialog
    // left unchanged still works.
    if (readOnly && !column.sameRecord(original))
        return stay(kColumnsReadOnly);
    for (const ColumnDefinition &other : columns) {
        // A new column (identifier 0) is compared with every existing column, while an edited one
        // skips itself by identifier; names compare exactly, case included.
        const bool itself = original.identifier != 0 && other.identifier == original.identifier;
        if (!itself && other.name == column.name)
            return stay(kColumnNameUsed);
    }
    if (column.identifier == 0) {
        // The new identifier is one above the highest in use, and gaps are not reused: columns 1
        // and 5 give 6, and no columns give 1. When the highest is 254, the next would be 255,
        // outside 1 to 254, so the dialog aborts.
        int highest = 0;
        for (const ColumnDefinition &other : columns)
            highest = std::max<int>(highest, other.identifier);
        if (highest + 1 >= 255)
            return {FormResult::Abort, std::string(kTooManyColumns), {}};
        column.identifier = static_cast<std::uint8_t>(highest + 1);
    }
    return result;
}

} // namespace vmk
