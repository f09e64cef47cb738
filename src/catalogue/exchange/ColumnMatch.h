#pragma once

// The columns of one exchange between two catalogues: each source column is matched to the
// target column its values go to, and a column the target lacks is added to it when the user
// wants it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vmk {

class Catalogue;
struct ColumnDefinition;
class UserPrompt;

// A source column whose values are carried, and the target column they go to.
struct ColumnLink
{
    std::uint8_t source = 0;
    std::uint8_t target = 0;
    bool operator==(const ColumnLink &) const = default;
};
using ColumnMapping = std::vector<ColumnLink>;

inline constexpr std::string_view kTooManyColumns =
    "Too many columns have been created, operation aborted";

std::string NewColumnQuestion(std::string_view column, std::string_view sourcePath);
std::string ColumnLimitQuestion(std::string_view column);

// The name a column added beside columns gets: name itself when no column has it; otherwise the
// name cut before its last "(" followed by "(1)", "(2)", ... (the first that is free), the text
// cut on a character boundary so that the whole fits a column name's 15 bytes.
std::string UniqueColumnName(std::string_view name, const std::vector<ColumnDefinition> &columns);

// Matches each source column, in order, to the target column of the same type and name. For a
// column without a match the user is asked whether to add it (Yes: it is appended to the
// target's columns in memory, the caller writes the header; No: its values are dropped); once
// the target has 15 columns, the limit question is asked once and Yes drops the values of this
// and every later unmatched column. False for Cancel, No to the limit question, or no free
// identifier left (error then holds kTooManyColumns; it is empty for the user's answers).
bool MatchColumns(const Catalogue &source, Catalogue &target, UserPrompt &prompt,
                  ColumnMapping &mapping, std::string &error);

} // namespace vmk
