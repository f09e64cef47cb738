#pragma once

// Pictures that come without a file (pasted, dropped as a picture, scanned): the name and date
// the add dialog proposes, which follow the last picture added this way, and the photo made from
// the picture in memory.

#include "store/DirectoryInfo.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vmk {

class Catalogue;
class CIDImage;
class ScannedOriginal;
class UserPrompt;

inline constexpr std::string_view kScannerTitle = "Image Input from TWAIN device";

// The add dialog's answers (the photo information dialog's numbers), and 0 when nothing could be
// added.
inline constexpr int kAddFailed = 0;
inline constexpr int kAddSaveAndExit = 1;
inline constexpr int kAddCancel = 2;
inline constexpr int kAddSaveAndNext = 3;

// What the main window keeps between added pictures until the program ends.
struct CapturedSeries
{
    bool used = false; // a name has been given in this run of the program
    std::string lastName;
    std::vector<std::uint8_t> lastDate; // the first date-and-time column's value; empty: none
};

// The name and column values of a picture to be added.
struct CapturedDefaults
{
    std::string name;
    std::vector<Attribute> values; // "$" + column identifier
};

// What the add dialog starts with: the next free number after the last name (see
// NextNumberedName) and the last date in the first date-and-time column.
CapturedDefaults ProposeCaptured(const Catalogue &catalogue, const CapturedSeries &series);

// Keeps the dialog's name and date for the next picture.
void RememberCaptured(const Catalogue &catalogue, CapturedSeries &series,
                      const CapturedDefaults &answer);

// Before the first scan of a run: "Scan-MMDDYY-000", so the first proposal ends in 001.
void SeedScanName(CapturedSeries &series, int year, int month, int day);
// The same with today's local date.
void SeedScanNameToday(CapturedSeries &series);

// Adds the picture as a new photo: the values are written first, then the original (as JPEG)
// when originals or high-resolution copies are kept, the full-screen copy when asked for and the
// thumbnail, each from the picture, which ends at thumbnail size. On failure the record is
// deleted again and nullptr is returned with the reason in error. scanned, when given, is the
// original already encoded while the picture was scanned; it is used when it matches.
DirectoryInfo *AddCapturedPhoto(Catalogue &catalogue, CIDImage &image,
                                const CapturedDefaults &photo, UserPrompt &prompt,
                                std::string &error, ScannedOriginal *scanned = nullptr);

std::string UnableToAddPictureText(const std::string &error);

} // namespace vmk
