/*
 * Holds the fixed table of tags the listing knows, plus the word lists for coded values, and
 * answers lookups on them. FindTag scans the tag table for a row by tag number. That row's decoder
 * decides how a value is shown, and for the decoders that map numbers to words, NamedValue reaches
 * the matching list through WordsOf. Both lookups return the first match. A miss gives nullptr or
 * an empty view, which marks the tag or the number as unknown.
 */
#include "images/exif/ExifTags.h"

#include <array>
#include <span>
#include <utility>

namespace vmk {
namespace {

using enum TagDecoder;

// Tag numbers are matched without regard to the directory they come from, so 0x0001 is named
// Interoperability Index wherever it appears. The rows are not sorted by tag number, and lookups
// scan the whole table. The order column ranks a line inside its directory's block, and ranks
// repeat freely (420 and 470 are shared by many rows). NotListed marks the strip offset and the
// two sub-directory links: they are known by name but carry that decoder instead of a display one.
constexpr std::array<TagInfo, 87> kTags = {{
    {0x0100, "Image Width", 250, ByType},
    {0x0101, "Image Length", 260, ByType},
    {0x0102, "Bits per Sample", 420, ByType},
    {0x0103, "Compression", 420, Compression},
    {0x0106, "Photometric Interpretation", 210, Photometric},
    {0x010A, "Fill Order", 420, ByType},
    {0x010D, "Document Name", 220, ByType},
    {0x010E, "Image Description", 230, ByType},
    {0x010F, "Make", 10, ByType},
    {0x0110, "Model", 20, ByType},
    {0x0111, "Strip Offset", 420, NotListed},
    {0x0112, "Orientation", 380, Orientation},
    {0x0115, "Samples per Pixel", 420, ByType},
    {0x0116, "Rows per Strip", 420, ByType},
    {0x0117, "Strip Byte Count", 420, ByType},
    {0x011A, "X Resolution", 410, ByType},
    {0x011B, "Y Resolution", 410, ByType},
    {0x011C, "Planar Configuration", 420, ByType},
    {0x0128, "Resolution Units", 410, ResolutionUnit},
    {0x012D, "Transfer Function", 440, ByType},
    {0x0131, "Software", 450, ByType},
    {0x0132, "Date/Time", 30, ByType},
    {0x013B, "Artist", 300, ByType},
    {0x013E, "White Point", 310, ByType},
    {0x013F, "Primary Chromaticities", 320, ByType},
    {0x0156, "Transfer Range", 460, ByType},
    {0x0200, "JPEG Proc", 470, ByType},
    {0x0201, "JPEG Interchange Format", 470, ByType},
    {0x0202, "JPEG Interchange Fmt Length", 470, ByType},
    {0x0211, "YCbCr Coefficients", 430, ByType},
    {0x0212, "YCbCr Sub Sampling", 430, ByType},
    {0x0213, "YCbCr Positioning", 430, YCbCrPositioning},
    {0x828D, "CFA Repeat Pattern Dim.", 610, ByType},
    {0x828E, "CFA Pattern", 610, ByType},
    {0x828F, "Battery Level", 250, ByType},
    {0x8298, "Copyright", 250, ByType},
    {0x829A, "Exposure Time", 70, ExposureTime},
    {0x829D, "F Number", 50, Decimal},
    {0x83BB, "IPTC/NAA", 600, ByType},
    {0x8769, "Exif Offset", 700, NotListed},
    {0x8773, "Inter Color Profile", 450, ByType},
    {0x8822, "Exposure Program", 60, ExposureProgram},
    {0x8824, "Spectral Sensitivity", 200, ByType},
    {0x8825, "GPS Information", 460, ByType},
    {0x8827, "ISO Speed Rating", 50, ByType},
    {0x8828, "OECF", 590, ByType},
    {0x9000, "Exif Version", 580, ByType},
    {0x9003, "Date Time Original", 30, ByType},
    {0x9004, "Date Time Digitized", 30, ByType},
    {0x9101, "Components Configuration", 400, ByType},
    {0x9102, "Compressed Bits/Pixel", 420, ByType},
    {0x9201, "Shutter Speed Value", 100, Decimal},
    {0x9202, "Aperture Value", 108, Decimal},
    {0x9203, "Brightness Value", 120, Decimal},
    {0x9204, "Exposure Bias Value", 80, Decimal},
    {0x9205, "Max Aperture Value", 110, Decimal},
    {0x9206, "Subject Distance", 130, ByType},
    {0x9207, "Metering Mode", 140, MeteringMode},
    {0x9208, "Light Source", 150, LightSource},
    {0x9209, "Flash", 160, Flash},
    {0x920A, "Focal Length", 51, Decimal},
    {0x9212, "Security Classification", 470, SecurityClassification},
    {0x927C, "Maker Notes", 500, ByType},
    {0x9286, "User Comments", 510, ByType},
    {0x9290, "Sub Sec Time", 40, ByType},
    {0x9291, "Sub Sec Time Original", 40, ByType},
    {0x9292, "Sub Sec Time Digitized", 40, ByType},
    {0xA000, "Flash Pix Version", 480, ByType},
    {0xA001, "Color Space", 210, ByType},
    {0xA002, "Exif Image Width", 230, ByType},
    {0xA003, "Exif Image Length", 240, ByType},
    {0xA005, "Interoperability Offset", 700, NotListed},
    {0xA20B, "Flash Energy", 170, ByType},
    {0xA20C, "Spatial Frequency Response", 140, ByType},
    {0xA20E, "Focal Plane X Resolution", 490, ByType},
    {0xA20F, "Focal Plane Y Resolution", 490, ByType},
    {0xA210, "Focal Plane Resolution Units", 490, FocalPlaneUnit},
    {0xA214, "Subject Location", 190, ByType},
    {0xA215, "Exposure Index", 90, ByType},
    {0xA217, "Sensing Method", 200, SensingMethod},
    {0xA300, "File Source", 520, ByType},
    {0xA301, "Scene Type", 530, ByType},
    {0x0001, "Interoperability Index", 700, ByType},
    {0x0002, "Interoperability Version", 700, ByType},
    {0x1000, "Related Image File Format", 290, ByType},
    {0x1001, "Related Image Width", 270, ByType},
    {0x1002, "Related Image Length", 280, ByType},
}};

using Word = std::pair<int, std::string_view>;

// Each word list pairs a stored number with its display text. A number missing from a list gives
// an empty view from NamedValue, for example Orientation 2 or 4, which kOrientation does not hold.
constexpr Word kCompression[] = {{1, "no compression"}, {6, "TIFF/JPEG compression"}};
constexpr Word kPhotometric[] = {
    {1, "Black Is Zero"}, {2, "RGB"}, {6, "YCbCr color space"}, {32803, "CFA"}};
constexpr Word kOrientation[] = {
    {1, "upper left"}, {3, "lower right"}, {6, "upper right"}, {8, "lower left"}, {9, "undefined"}};
constexpr Word kResolutionUnit[] = {{1, "no unit"}, {2, "inch"}, {3, "centimeter"}};
constexpr Word kFocalPlaneUnit[] = {{1, "no-unit"}, {2, "inch"}, {3, "centimeter"}};
constexpr Word kYCbCrPositioning[] = {{1, "center of pixel array"}, {2, "the datum point"}};
constexpr Word kExposureProgram[] = {
    {1, "manual control"},
    {2, "program normal"},
    {3, "aperture priority"},
    {4, "shutter priority"},
    {5, "program creative (slow program)"},
    {6, "program action(high-speed program)"},
    {7, "portrait mode"},
    {8, "landscape mode"},
};
constexpr Word kMeteringMode[] = {{1, "average"},
                                  {2, "center weighted average"},
                                  {3, "spot"},
                                  {4, "multi-spot"},
                                  {5, "multi-segment"}};
// Zero is a real entry here, so a LightSource value of 0 yields "auto" rather than the empty view
// used for unknown numbers.
constexpr Word kLightSource[] = {
    {0, "auto"}, {1, "daylight"}, {2, "fluorescent"}, {3, "tungsten"}, {10, "flash"}};
constexpr Word kFlash[] = {{0, "flash was not used"}, {1, "flash was used"}};
constexpr Word kSensingMethod[] = {{2, "one chip color area sensor"}};
// This classification is stored as a character. The char literals convert to their int codes, so a
// value compared as a number matches the code of its letter.
constexpr Word kSecurityClassification[] = {{'C', "C=Confidential"},
                                            {'R', "R=Restricted"},
                                            {'S', "S=Secret"},
                                            {'T', "T=Top Secret"},
                                            {'U', "U=Unrestricted"}};

// Maps each word-list decoder to its array. ByType, NotListed, Decimal and ExposureTime fall to
// the default and get an empty span, so NamedValue returns an empty view for them whatever the
// value.
std::span<const Word> WordsOf(TagDecoder decoder)
{
    switch (decoder) {
    case Compression:
        return kCompression;
    case Photometric:
        return kPhotometric;
    case Orientation:
        return kOrientation;
    case ResolutionUnit:
        return kResolutionUnit;
    case FocalPlaneUnit:
        return kFocalPlaneUnit;
    case YCbCrPositioning:
        return kYCbCrPositioning;
    case ExposureProgram:
        return kExposureProgram;
    case MeteringMode:
        return kMeteringMode;
    case LightSource:
        return kLightSource;
    case Flash:
        return kFlash;
    case SensingMethod:
        return kSensingMethod;
    case SecurityClassification:
        return kSecurityClassification;
    default:
        return {};
    }
}

} // namespace

// Linear scan in which the first row with the tag wins. The pointer refers to the static table, so
// it stays valid for the life of the program.
const TagInfo *FindTag(std::uint16_t tag)
{
    for (const TagInfo &info : kTags) {
        if (info.tag == tag)
            return &info;
    }
    return nullptr;
}

// Size of the fixed table, counting every row, the NotListed ones included.
std::size_t TagCount()
{
    return kTags.size();
}

// The 64-bit value is compared with each word's int key after promotion, so a negative or very
// large number simply finds no match. Example: Flash with 1 gives "flash was used", while Flash
// with 5 gives an empty view.
std::string_view NamedValue(TagDecoder decoder, std::int64_t value)
{
    for (const Word &word : WordsOf(decoder)) {
        if (word.first == value)
            return word.second;
    }
    return {};
}

} // namespace vmk
