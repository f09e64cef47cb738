#pragma once

// The header record image at block 0: the column records and the option records of a database.

#include "catalogue/ColumnDefinition.h"
#include "catalogue/DatabaseOptions.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vmk {

using ColumnList = std::vector<ColumnDefinition>;

inline constexpr std::string_view kInvalidColumnInformation =
    "Invalid Column Information\n Please attempt to recover database or use your backup";
inline constexpr std::string_view kInvalidOptionsInformation =
    "Invalid database options information\n Please attempt to recover database or use your backup";
inline constexpr std::string_view kOptionsCorrupted =
    "Database options information has been corrupted.";

// Reads the columns and options of an image. Every offset, count and record is checked against
// the image; on failure error holds one of the two "Invalid ..." texts and the lists are empty.
bool ParseHeaderImage(std::span<const std::uint8_t> image, ColumnList &columns,
                      DatabaseOptions &options, std::string &error);

// The checks made before every write; error receives the text of the first fault.
bool ValidateHeader(const ColumnList &columns, const DatabaseOptions &options, std::string &error);

// The image as written: the header fields, the columns, the option count and the options.
std::vector<std::uint8_t> BuildHeaderImage(const ColumnList &columns,
                                           const DatabaseOptions &options);

} // namespace vmk
