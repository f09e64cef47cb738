/*
 * Matches a source catalogue's columns to a target's for a record exchange, and builds the
 * source-to-target identifier mapping that the record copy later reads. MatchColumns walks the
 * source columns in order and maps each one to a target column of equal type and name. Otherwise
 * it asks the user, and an accepted column is appended to the target's in-memory column list with
 * the next free identifier and a name UniqueColumnName keeps distinct. The two text functions
 * build the question texts, so every caller asks the same words.
 */
#include "catalogue/exchange/ColumnMatch.h"

#include "catalogue/Catalogue.h"
#include "catalogue/ColumnDefinition.h"
#include "platform/Text.h"
#include "platform/UserPrompt.h"
#include "store/BlockFile.h"

#include <algorithm>

namespace vmk {
namespace {

// Byte budget of a column name; UniqueColumnName cuts the base so that base plus counter fit
// within it.
constexpr std::size_t kColumnNameBytes = 15;
// Identifier 255 is never given: the "$" + identifier keys of a record stop at 254.
constexpr int kLastIdentifier = 254;

// Compares names only, ignoring type, so a name held by a column of another type still counts as
// taken.
bool NameTaken(const std::vector<ColumnDefinition> &columns, std::string_view name)
{
    return std::any_of(columns.begin(), columns.end(),
                       [&](const ColumnDefinition &column) { return column.name == name; });
}

const ColumnDefinition *FindMatch(const std::vector<ColumnDefinition> &columns,
                                  const ColumnDefinition &wanted)
{
    for (const ColumnDefinition &column : columns) {
        if (column.type == wanted.type && column.name == wanted.name)
            return &column;
    }
    return nullptr;
}

// Zero for an empty list, so the first column added to a catalogue without columns gets identifier
// 1; identifiers free below the highest are not reused.
int HighestIdentifier(const std::vector<ColumnDefinition> &columns)
{
    int highest = 0;
    for (const ColumnDefinition &column : columns)
        highest = std::max<int>(highest, column.identifier);
    return highest;
}

} // namespace

std::string NewColumnQuestion(std::string_view column, std::string_view sourcePath)
{
    return "New column name \"" + std::string(column) + "\" and/or attributes found in "
        + std::string(sourcePath) + ".\nDo you wish to include new column in existing database?";
}

std::string ColumnLimitQuestion(std::string_view column)
{
    return std::string(column)
        + " cannot be added to current database\nLimit of 15 fields has been exceeded.\nDo you "
          "wish to continue with import of library?";
}

std::string UniqueColumnName(std::string_view name, const std::vector<ColumnDefinition> &columns)
{
    if (!NameTaken(columns, name))
        return std::string(name);
    std::string_view base = name;
    // Drops an earlier counter, so a taken "Place(1)" works from base "Place" and tries
    // "Place(1)", "Place(2)", ... rather than "Place(1)(1)".
    if (const std::size_t open = name.rfind('('); open != std::string_view::npos)
        base = name.substr(0, open);
    for (int n = 1;; ++n) {
        const std::string counter = "(" + std::to_string(n) + ")";
        // Example: base "Place", n = 1, counter "(1)" is 3 bytes, so the base is cut to at most 12
        // bytes, giving "Place(1)"; a 14-byte base loses its tail on a character boundary so the
        // result still fits 15.
        std::string candidate(CutToByteLimit(base, kColumnNameBytes - counter.size()));
        candidate += counter;
        if (!NameTaken(columns, candidate))
            return candidate;
    }
}

bool MatchColumns(const Catalogue &source, Catalogue &target, UserPrompt &prompt,
                  ColumnMapping &mapping, std::string &error)
{
    mapping.clear();
    error.clear();
    bool limitAnswered = false;
    for (const ColumnDefinition &column : source.columns()) {
        // Taken afresh on each pass since the loop appends to it; later source columns can match
        // columns added for earlier ones.
        std::vector<ColumnDefinition> &targetColumns = target.columns();
        if (const ColumnDefinition *match = FindMatch(targetColumns, column)) {
            mapping.push_back({column.identifier, match->identifier});
            continue;
        }
        // Reached only by unmatched columns, so matches are still mapped once the target is full.
        // After the first Yes, each later unmatched column is passed over without asking and left
        // out of the mapping, so its values are not copied.
        if (targetColumns.size() >= kMaxColumns) {
            if (limitAnswered)
                continue;
            if (prompt.ask(ColumnLimitQuestion(column.name), PromptButtons::YesNo)
                != PromptAnswer::Yes)
                return false;
            limitAnswered = true;
            continue;
        }
        const PromptAnswer answer = prompt.ask(NewColumnQuestion(column.name, source.file().path()),
                                               PromptButtons::YesNoCancel);
        if (answer == PromptAnswer::Cancel)
            return false;
        if (answer != PromptAnswer::Yes)
            continue;
        // One more than the highest identifier in use; past 254 no "$" key byte is left, so the
        // whole match fails with kTooManyColumns.
        const int identifier = HighestIdentifier(targetColumns) + 1;
        if (identifier > kLastIdentifier) {
            error = std::string(kTooManyColumns);
            return false;
        }
        ColumnDefinition added = column;
        // A fresh, empty selection list, so the target column does not share the source column's
        // list.
        added.values = std::make_shared<SelectionList>();
        added.identifier = static_cast<std::uint8_t>(identifier);
        // Can differ from the source name when a target column of another type holds it, e.g.
        // "Place" becomes "Place(1)"; the mapping links by identifier, so values still arrive.
        added.name = UniqueColumnName(column.name, targetColumns);
        targetColumns.push_back(std::move(added));
        mapping.push_back({column.identifier, static_cast<std::uint8_t>(identifier)});
    }
    return true;
}

} // namespace vmk
