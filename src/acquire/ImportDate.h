#pragma once

// The date an imported photo gets in the first date-and-time column: the date the picture was
// taken from its Exif data, else the file's time stamp when the catalogue asks for it.

#include "catalogue/PhotoValues.h"

#include <filesystem>
#include <optional>
#include <string_view>

namespace vmk {

class DatabaseOptions;

struct ImportDateOptions
{
    bool useFileTime = true; // "OptionFileCreationDate"
    bool creationTime = true; // "OptionUseFileCreationDate": creation, else last-write time
};

ImportDateOptions ReadImportDateOptions(const DatabaseOptions &options);

// An Exif date text "YYYY:MM:DD hh:mm:ss". Nothing for an empty text, one that begins with
// "0000", lacks a ":" at 4, 7, 13 or 16, holds no number where one belongs, or names a date or
// time that does not exist (month 13, 31 April, hour 24).
std::optional<DateTimeValue> ParseExifDate(std::string_view text);

// The file's creation time (where the file system records one; else its last-write time), or
// its last-write time, in local time. Nothing when the file cannot be read.
std::optional<DateTimeValue> FileTimeStamp(const std::filesystem::path &path, bool creationTime);

// The date and time for a photo imported from path; all zero when none is known.
DateTimeValue ImportDateTime(const std::filesystem::path &path, const ImportDateOptions &options);

} // namespace vmk
