#pragma once

// The four column dialogs without widgets: the ten templates a new column starts from, what
// each dialog edits of a column, and the rules its OK applies before the column is stored.

#include "catalogue/ColumnDefinition.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vmk {

// A column a user can add, before its dialog adjusts it.
struct ColumnTemplate
{
    std::string_view label;
    std::string_view field1;
    std::string_view field2;
    std::string_view display;
    std::string_view input;
    std::uint8_t type = kSingleLineText;
    std::uint8_t selectionMode = 0;
};
std::span<const ColumnTemplate> ColumnTemplates();
// By its label, ignoring case; nullptr when none has it.
const ColumnTemplate *FindColumnTemplate(std::string_view label);
// A new column from a template: no identifier yet, width 75 for a date/time column, else 150.
ColumnDefinition ColumnFromTemplate(const ColumnTemplate &entry);

// The dialog that edits a column of a type.
enum class ColumnDialog { Text, DateTime, SingleSelection, TwoField };
ColumnDialog DialogFor(std::uint8_t type);

// Which field a two-field selection requires: types 4 to 7.
enum class FieldRequirement { Either, Field1IfField2, Field2IfField1, Both };

// What a dialog shows and the user edits. Each dialog uses its part: Text the name, field 1 and
// multiLine; DateTime the name and dateFormat; SingleSelection the name, field 1 and multiple;
// TwoField all but dateFormat and multiLine.
struct ColumnForm
{
    std::string name;
    std::string field1;
    std::string field2;
    std::string display;
    std::string input;
    std::size_t dateFormat = 0; // index in OfferedDateFormats()
    bool multiLine = false;
    bool multiple = false;
    FieldRequirement requirement = FieldRequirement::Either;
};
ColumnForm FormOf(const ColumnDefinition &column);

// Edit-box limits: names of columns and fields, and the two formats of the two-field dialog.
inline constexpr std::size_t kColumnNameChars = 15;
inline constexpr std::size_t kTwoFieldFormatChars = 39;

inline constexpr std::string_view kOnly15Columns = "Only 15 columns are allowed";
inline constexpr std::string_view kColumnNameMissing = "Column Name must be specified";
inline constexpr std::string_view kFieldNameMissing = "Field Name must be specified";
inline constexpr std::string_view kBothFieldNamesMissing = "Both field names must be specified";
inline constexpr std::string_view kColumnsReadOnly =
    "Database is read only, Column Properties may not be changed";
inline constexpr std::string_view kColumnNameUsed =
    "Column name is already being used, please select another";
inline constexpr std::string_view kTooManyColumns =
    "Too many columns have been created, operation aborted";

// The answer to a dialog's OK: the column to store, or a message and whether the dialog stays
// open (Stay) or ends as if cancelled (Abort).
struct FormResult
{
    enum Outcome { Accepted, Stay, Abort } outcome = Accepted;
    std::string message;
    ColumnDefinition column;
};

// Applies the dialog's form to original (a template-filled column without identifier when
// adding, else the column as stored) and checks it against the other columns of the database.
FormResult FinishColumnForm(ColumnDialog dialog, const ColumnForm &form,
                            const ColumnDefinition &original,
                            std::span<const ColumnDefinition> columns, bool readOnly);

} // namespace vmk
