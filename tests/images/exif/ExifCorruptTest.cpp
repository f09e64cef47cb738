/*
 * Feeds broken JPEG and TIFF buffers to the three Exif readers and pins what each one gives back.
 * Cases() builds most inputs with a little-endian TiffBuilder, sometimes patching bytes of the
 * built output afterwards. It pairs each input with the container to parse it as, whether the
 * listing should succeed, and the complete expected listing. The single test runs each case
 * through ListBuffer for an exact line comparison. It then runs ReadExif and ReadExifEntries, and
 * the entries reading must agree with the listing about success.
 */
#include "ExifTestSupport.h"

#include <gtest/gtest.h>

namespace vmk::test {
namespace {

// These texts are compared whole, so any change to the reader's messages has to be made here too.
const std::string kCorrupt = "Error reading Exif data from file - possibly corrupted data";
const std::string kNoExif = "File(s) do not contain Exif data";
const std::string kNotJpeg = "Error - File is not a JPEG File";

struct CorruptCase
{
    const char *name;
    std::vector<std::uint8_t> file;
    // Chooses whether the bytes are parsed as a JPEG holding an Exif segment or as a bare TIFF.
    ExifContainer container;
    // Expected success flag of the listing; it is also the expected emptiness of the error from
    // ReadExifEntries.
    bool ok;
    std::vector<std::string> lines; // the whole listing
};

// Takes the first vector by value so the caller's copy stays untouched; used to put bytes in front
// of a built file.
std::vector<std::uint8_t> Concat(std::vector<std::uint8_t> a, const std::vector<std::uint8_t> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<CorruptCase> Cases()
{
    const TiffBuilder t(false);
    const std::string make = Label("Make") + "M";
    const std::string thumbHeader =
        "   Inbedded Camera Information<=>Image File Directory(\"IFD\") for Imbedded Thumbnail "
        "Image";
    const auto jpeg = [&](const std::vector<Directory> &directories) {
        return JpegWithExif(t.Build(directories));
    };

    // The builder is little-endian, so byte 4 is the low byte of the header's first-directory
    // offset; the hugeCount patch assumes that the first directory starts at byte 8, with its
    // entry count in bytes 8 and 9.
    std::vector<std::uint8_t> firstOutside = t.Build({{{t.Ascii(0x010F, "M")}}});
    firstOutside[4] = 0xF0; // the first directory at 240, past the end
    std::vector<std::uint8_t> firstZero = t.Build({{{t.Ascii(0x010F, "M")}}});
    // Offset zero points back at the header itself; the expected result is the corrupt message,
    // not an empty listing.
    firstZero[4] = 0;
    std::vector<std::uint8_t> hugeCount = t.Build({{{t.Ascii(0x010F, "M")}}});
    hugeCount[8] = 0xFF; // 65535 entries claimed, one present
    hugeCount[9] = 0xFF;
    // The reader is expected to clip the oversized segment to what the file holds and still list
    // Make from the bytes that remain.
    std::vector<std::uint8_t> truncated = JpegWithExif(t.Build({{{t.Ascii(0x010F, "M")}}}));
    truncated[2 + 18 + 2] = 0x10; // the Exif segment claims 4 KiB more than the file holds
    truncated.resize(truncated.size() - 7);

    Field outside = t.Ascii(0x010E, "a description that lies elsewhere");
    // A value offset far past the data; the listing drops this field and keeps the Make entry
    // after it.
    outside.rawOffset = 0x7FFFFFF0;
    Field hugeValue = t.Undefined(0x927C, "notes");
    hugeValue.count = 0xFFFFFFFF;
    Field badType = t.Shorts(0x0112, {1});
    // Type 13 is one the reader does not handle; the unknown-type case below shows it ends the
    // rest of its own directory.
    badType.type = 13;
    Field countOverflow = t.Rationals(0x829A, {{1, 2}});
    // 0x20000001 times 8 is 0x100000008, which cut to 32 bits is 8, a size that would seem to fit.
    countOverflow.count = 0x20000001; // count x 8 wraps around 32 bits

    // Built from no directories; below, only its bytes after the two-byte start marker are reused.
    const std::vector<std::uint8_t> empty = jpeg({});
    std::vector<Directory> deep;
    // Twelve directories each link on to the next through 0x8769, and a last one ends the chain:
    // thirteen levels, of which the expected listing keeps the main directory and four nested
    // ones, five Make lines.
    for (int i = 0; i < 12; ++i)
        deep.push_back({{t.Ascii(0x010F, "M"), t.Link(0x8769, i + 1)}});
    deep.push_back({{t.Ascii(0x010F, "M")}});

    // Failing cases give one message line; succeeding ones still list what could be read, so a
    // 65535-entry count, an offset past the end or a loop in the directory chain each leave Make
    // listed once. Two zero bytes before the start marker are passed over, while one zero byte
    // before a cut-short start is not a JPEG.
    return {
        {"empty file", {}, ExifContainer::Jpeg, false, {kNotJpeg}},
        {"text file", {'h', 'e', 'l', 'l', 'o'}, ExifContainer::Jpeg, false, {kNotJpeg}},
        {"start of image at an odd place",
         {0, 0xFF, 0xD8, 0xFF, 0xE1},
         ExifContainer::Jpeg,
         false,
         {kNotJpeg}},
        {"start of image after some bytes",
         Concat({0, 0}, jpeg({{{t.Ascii(0x010F, "M")}}})),
         ExifContainer::Jpeg,
         true,
         {kMainHeader, make}},
        {"quantisation table before the Exif segment",
         Concat({0xFF, 0xD8, 0xFF, 0xDB, 0, 2},
                std::vector<std::uint8_t>(empty.begin() + 2, empty.end())),
         ExifContainer::Jpeg,
         false,
         {kNoExif}},
        {"only a JFIF segment",
         {0xFF, 0xD8, 0xFF, 0xE0, 0, 4, 0, 0},
         ExifContainer::Jpeg,
         false,
         {kNoExif}},
        {"segment head cut short",
         {0xFF, 0xD8, 0xFF, 0xE1, 0, 40, 'E', 'x'},
         ExifContainer::Jpeg,
         false,
         {kNoExif}},
        {"Exif segment too short for a header",
         {0xFF, 0xD8, 0xFF, 0xE1, 0, 12, 'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0},
         ExifContainer::Jpeg,
         false,
         {kCorrupt}},
        {"Exif segment cut short by the end of the file",
         truncated,
         ExifContainer::Jpeg,
         true,
         {kMainHeader, make}},
        {"first directory outside",
         JpegWithExif(firstOutside),
         ExifContainer::Jpeg,
         false,
         {kCorrupt}},
        {"first directory at zero",
         JpegWithExif(firstZero),
         ExifContainer::Jpeg,
         false,
         {kCorrupt}},
        {"more entries claimed than present",
         JpegWithExif(hugeCount),
         ExifContainer::Jpeg,
         true,
         {kMainHeader, make}},
        {"chain back to the first directory",
         jpeg({{{t.Ascii(0x010F, "M")}, 1}, {{t.Shorts(0x0103, {6})}, 0}}),
         ExifContainer::Jpeg,
         true,
         {kMainHeader, make, " ", thumbHeader, Label("Compression") + "TIFF/JPEG compression"}},
        {"directory linked to itself",
         jpeg({{{t.Ascii(0x010F, "M")}, 0}}),
         ExifContainer::Jpeg,
         true,
         {kMainHeader, make}},
        {"Exif directory pointing back to the main one",
         jpeg({{{t.Ascii(0x010F, "M"), t.Link(0x8769, 0)}}}),
         ExifContainer::Jpeg,
         true,
         {kMainHeader, make}},
        {"next directory outside",
         jpeg({Directory{{t.Ascii(0x010F, "M")}, -1, 0x00FFFFFF}}),
         ExifContainer::Jpeg,
         true,
         {kMainHeader, make}},
        {"value outside",
         jpeg({{{outside, t.Ascii(0x010F, "M")}}}),
         ExifContainer::Jpeg,
         true,
         {kMainHeader, make}},
        {"value larger than the data",
         jpeg({{{hugeValue, t.Ascii(0x010F, "M")}}}),
         ExifContainer::Jpeg,
         true,
         {kMainHeader, make}},
        {"count whose size wraps around",
         jpeg({{{countOverflow, t.Ascii(0x010F, "M")}}}),
         ExifContainer::Jpeg,
         true,
         {kMainHeader, make}},
        {"unknown type ends its directory only",
         jpeg({{{t.Ascii(0x010F, "M"), badType, t.Ascii(0x0110, "hidden"), t.Link(0x8769, 2)}, 1},
               {{t.Shorts(0x0103, {6})}},
               {{t.Ascii(0x9003, "2000:01:01 00:00:00")}}}),
         ExifContainer::Jpeg,
         true,
         {kMainHeader, make, " ", thumbHeader, Label("Compression") + "TIFF/JPEG compression"}},
        {"sub-directories nested deeper than four",
         jpeg(deep),
         ExifContainer::Jpeg,
         true,
         {kMainHeader, make, make, make, make, make}},
        {"TIFF with a wrong signature",
         {'I', 'I', 43, 0, 8, 0, 0, 0},
         ExifContainer::Tiff,
         false,
         {kCorrupt}},
        {"TIFF with mixed signature",
         {'M', 'M', 42, 0, 0, 0, 0, 8},
         ExifContainer::Tiff,
         false,
         {kCorrupt}},
        {"TIFF cut inside its header",
         {'I', 'I', 42, 0, 8},
         ExifContainer::Tiff,
         false,
         {kCorrupt}},
        {"TIFF without directories",
         {'M', 'M', 0, 42, 0, 0, 0, 8},
         ExifContainer::Tiff,
         false,
         {kCorrupt}},
    };
}

TEST(ExifCorruptTest, BrokenStructuresGiveMessagesOrPartialListingsNeverACrash)
{
    for (const CorruptCase &c : Cases()) {
        SCOPED_TRACE(c.name);
        // ListBuffer gives the success flag and every listing line, and both are compared whole.
        const ListingResult result = ListBuffer(c.file, c.container);
        EXPECT_EQ(result.ok, c.ok) << c.name;
        EXPECT_EQ(result.lines, c.lines) << c.name;

        // The other two readings of the same bytes stay inside them too.
        std::string date;
        // The result is not checked; this call only has to complete on the same broken bytes.
        ReadExif(c.file, c.container, nullptr, &date);
        const ExifEntries entries = ReadExifEntries(c.file, c.container);
        // An entries error is expected exactly when the listing fails.
        EXPECT_EQ(entries.error.empty(), c.ok) << c.name;
    }
}

} // namespace
} // namespace vmk::test
