#include "ExifTestSupport.h"
#include "images/exif/ExifTags.h"

#include <gtest/gtest.h>

namespace vmk::test {
namespace {

struct ValueCase
{
    Field field;
    // Label text for the tag, passed through Label to build the expected line.
    std::string name;
    std::string value; // the text after the label
};

TEST(ExifListingTest, DecodersShowValuesAsWritten)
{
    const TiffBuilder t(false);
    // Worked examples: 10/300 is reduced to 1/30; a ratio of one or more, as 2/1 or 10/10, becomes
    // seconds with three decimals; a zero denominator stays raw as 1/0; F Number 49/10 gives 4.9
    // and bias -2/3 gives -0.7. A code without a name, as Compression 7 or Flash 25, is shown as
    // its number.
    const ValueCase cases[] = {
        {t.Rationals(0x829A, {{1, 250}}), "Exposure Time", "1/250 of a second"},
        {t.Rationals(0x829A, {{2, 1}}), "Exposure Time", "2.000 seconds"},
        {t.Rationals(0x829A, {{10, 10}}), "Exposure Time", "1.000 seconds"},
        {t.Rationals(0x829A, {{10, 300}, {1, 2}}), "Exposure Time",
         "1/30 of a second, 1/2 of a second"},
        {t.Rationals(0x829A, {{0, 1}}), "Exposure Time", "0.000 seconds"},
        {t.Rationals(0x829A, {{1, 0}}), "Exposure Time", "1/0"},
        {t.Rationals(0x829D, {{49, 10}}), "F Number", "4.9"},
        {t.SRationals(0x9204, {{-2, 3}, {1, 3}}), "Exposure Bias Value", "-0.7, 0.3"},
        {t.Rationals(0x920A, {{7, 0}}), "Focal Length", "7/0"},
        {t.Shorts(0x0103, {6}), "Compression", "TIFF/JPEG compression"},
        {t.Shorts(0x0103, {7}), "Compression", "7"},
        {t.Shorts(0x0106, {32803}), "Photometric Interpretation", "CFA"},
        {t.Shorts(0x0112, {8}), "Orientation", "lower left"},
        {t.Shorts(0x0128, {3}), "Resolution Units", "centimeter"},
        {t.Shorts(0xA210, {1}), "Focal Plane Resolution Units", "no-unit"},
        {t.Shorts(0x0213, {2}), "YCbCr Positioning", "the datum point"},
        {t.Shorts(0x8822, {6}), "Exposure Program", "program action(high-speed program)"},
        {t.Shorts(0x9207, {2}), "Metering Mode", "center weighted average"},
        {t.Shorts(0x9208, {10}), "Light Source", "flash"},
        {t.Shorts(0x9209, {0}), "Flash", "flash was not used"},
        {t.Shorts(0x9209, {25}), "Flash", "25"},
        {t.Shorts(0xA217, {2}), "Sensing Method", "one chip color area sensor"},
        {t.Ascii(0x9212, "T"), "Security Classification", "T=Top Secret"},
        {t.Ascii(0x9212, "X"), "Security Classification", "X"},
        // By type: numbers keep a trailing blank, so a comma follows a blank.
        {t.Shorts(0x0102, {8, 8, 8}), "Bits per Sample", "8 , 8 , 8 "},
        {t.Longs(0xA002, {4000000000u}), "Exif Image Width", "4000000000 "},
        {t.SLongs(0xA003, {-5}), "Exif Image Length", "-5 "},
        {t.Rationals(0x011A, {{72, 1}}), "X Resolution", "72/1"},
        {t.SRationals(0x013E, {{-1, 2}, {3, 4}}), "White Point", "-1/2, 3/4"},
        {t.Ascii(0x010F, "  Leading blanks kept"), "Make", "  Leading blanks kept"},
        {t.Ascii(0x0131, "tab\tand\nbreak"), "Software", "tab and break"},
        {t.Undefined(0x9000, "0220"), "Exif Version", "0220"},
        {Field{0x8298, 11, 1, {0, 0, 0xC0, 0x3F}}, "Copyright", "1.5"},
    };
    // Each field is listed alone, so exactly the header and one value line are expected; control
    // characters in text, as in the Software case, come out as blanks.
    for (const ValueCase &c : cases) {
        SCOPED_TRACE(c.name);
        const ListingResult result = ListFields({c.field});
        ASSERT_TRUE(result.ok);
        ASSERT_EQ(result.lines.size(), 2u) << c.name;
        EXPECT_EQ(result.lines[1], Label(c.name) + c.value);
    }
}

TEST(ExifListingTest, EmptyAndHiddenValuesGiveNoLine)
{
    const TiffBuilder t(true);
    // None of these yields a line: a tag the table hides, empty or all-blank text, text whose zero
    // byte leaves only blanks, and an undefined comment of zeros and blanks.
    const Field hidden[] = {
        t.Longs(0x0111, {100}), // Strip Offset
        t.Ascii(0x010E, ""),
        t.Ascii(0x010E, "     "),
        t.Bytes(0x010E, 2, {' ', ' ', 0, 'x'}),
        t.Undefined(0x9286, std::string(8, '\0') + "    "),
    };
    for (const Field &field : hidden) {
        const ListingResult result = ListFields({field}, true);
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(result.lines, std::vector<std::string>{kMainHeader}) << field.tag;
    }
}

TEST(ExifListingTest, UndefinedBytesShowAsHexDumpWithPrintableCharacters)
{
    const TiffBuilder t(false);
    // 8 plus 25 is 33 bytes, filling two rows of 16 and a row of one, so the header is followed by
    // three lines.
    const std::string comment =
        std::string("ASCII\0\0\0", 8) + "A comment of 25 bytes!\x01\x80\x7F";
    const ListingResult result = ListFields({t.Undefined(0x9286, comment)});
    ASSERT_EQ(result.lines.size(), 4u);
    // Zero bytes, 0x01 and 0x80 show as blanks in the starred character column, while letters stay
    // as they are.
    EXPECT_EQ(result.lines[1],
              Label("User Comments")
                  + "[41.53.43.49.49.00.00.00.41.20.63.6F.6D.6D.65.6E]  *ASCII   A commen*");
    EXPECT_EQ(result.lines[2],
              kContinuation
                  + "[74.20.6F.66.20.32.35.20.62.79.74.65.73.21.01.80]  *t of 25 bytes!  *");
    // The short last row pads its hex part, [7F] plus 47 blanks, to the 51 columns a full row
    // takes with its two blanks, and its characters to 16.
    EXPECT_EQ(result.lines[3],
              kContinuation + "[7F]" + std::string(47, ' ') + "*\x7F" + std::string(15, ' ') + "*");
    // 33 label columns, 49 for the bracketed hex of 16 bytes, two blanks and 18 for the starred
    // characters make 102.
    EXPECT_EQ(result.lines[1].size(), 102u);
}

TEST(ExifListingTest, ShortHexDumpIsPaddedToTheSameColumns)
{
    const TiffBuilder t(false);
    const ListingResult result = ListFields({t.Undefined(0x9101, std::string("\1\2\3\0", 4))});
    ASSERT_EQ(result.lines.size(), 2u);
    // Four bytes give a 13-character hex part; 38 blanks bring it to the same 51 columns.
    EXPECT_EQ(result.lines[1],
              Label("Components Configuration") + "[01.02.03.00]" + std::string(38, ' ') + "*"
                  + std::string(16, ' ') + "*");
}

TEST(ExifListingTest, LongTextBreaksEvery80Characters)
{
    const TiffBuilder t(false);
    std::string text;
    // 170 letters split into 80, 80 and 10.
    for (int i = 0; i < 170; ++i)
        text.push_back(static_cast<char>('a' + i % 26));
    const ListingResult result = ListFields({t.Ascii(0x010E, text)});
    ASSERT_EQ(result.lines.size(), 4u);
    EXPECT_EQ(result.lines[1], Label("Image Description") + text.substr(0, 80));
    EXPECT_EQ(result.lines[2], kContinuation + text.substr(80, 80));
    EXPECT_EQ(result.lines[3], kContinuation + text.substr(160));
}

TEST(ExifListingTest, LongNumberListsContinueOnLinesOfTheirOwn)
{
    const TiffBuilder t(false);
    // Put16 appends each value in the builder's byte order; count is set afterwards to the 100
    // values written.
    Field transfer{0x012D, 3, 0, {}};
    for (int i = 0; i < 100; ++i)
        t.Put16(transfer.data, static_cast<std::uint16_t>(1000 + i));
    transfer.count = 100;
    const ListingResult result = ListFields({transfer});
    ASSERT_GT(result.lines.size(), 3u);
    std::string joined;
    for (std::size_t i = 1; i < result.lines.size(); ++i) {
        const std::string &line = result.lines[i];
        // Label and continuation prefix are both 33 characters wide, which is what substr(33)
        // strips below.
        EXPECT_TRUE(line.starts_with(i == 1 ? Label("Transfer Function") : kContinuation));
        // Each line is cut as soon as it passes 200 characters; a number is at most 7 more.
        EXPECT_LE(line.size(), 200u + 7u);
        // Only the last line may stop short of 200 characters.
        if (i + 1 < result.lines.size()) {
            EXPECT_GT(line.size(), 200u);
        }
        joined += line.substr(33);
    }
    std::string expected;
    for (int i = 0; i < 100; ++i)
        expected += std::to_string(1000 + i) + (i < 99 ? " , " : " ");
    EXPECT_EQ(joined, expected);
}

TEST(ExifListingTest, LinesFollowTheDisplayOrderAndUnknownTagsComeLast)
{
    // Big-endian here; the main directory's next link is 3, so the thumbnail comes after the
    // sub-directories.
    const TiffBuilder t(true);
    // Directory 0: main image, 1: Exif sub-directory, 2: interoperability, 3: thumbnail.
    const std::vector<Directory> directories = {
        {{t.Shorts(0x0112, {1}), t.Ascii(0x0132, "2003:07:14 16:05:09"), t.Ascii(0x010F, "Maker"),
          t.Shorts(0xC000, {7}), t.Link(0x8769, 1), t.Ascii(0x0110, "Model X")},
         3},
        {{t.Rationals(0x829A, {{1, 60}}), t.Ascii(0x9004, "2003:07:14 16:05:08"),
          t.Ascii(0x9003, "2003:07:14 16:05:07"), t.Shorts(0x8827, {200}),
          t.Rationals(0x829D, {{28, 10}}), t.Shorts(0xC001, {9}), t.Link(0xA005, 2)}},
        {{t.Ascii(0x0001, "R98")}},
        {{t.Shorts(0x0103, {6}), t.Shorts(0xC002, {1})}},
    };
    const ListingResult result = ListBuffer(JpegWithExif(t.Build(directories)));
    ASSERT_TRUE(result.ok);
    // Lines follow the table's display order, not file order. Exif and interoperability entries
    // are listed under the main header, and the link tags themselves give no line. Unknown tags
    // from every directory, the thumbnail's included, come after everything else in the order met.
    const std::vector<std::string> expected = {
        kMainHeader,
        Label("Make") + "Maker",
        Label("Model") + "Model X",
        Label("Date/Time") + "2003:07:14 16:05:09",
        Label("Date Time Digitized") + "2003:07:14 16:05:08",
        Label("Date Time Original") + "2003:07:14 16:05:07",
        // Equal display orders keep the order in which the tags were met.
        Label("ISO Speed Rating") + "200 ",
        Label("F Number") + "2.8",
        Label("Exposure Time") + "1/60 of a second",
        Label("Orientation") + "upper left",
        Label("Interoperability Index") + "R98",
        " ",
        "   Inbedded Camera Information<=>Image File Directory(\"IFD\") for Imbedded Thumbnail "
        "Image",
        Label("Compression") + "TIFF/JPEG compression",
        "            Unknown Tag 0XC000 = 7 ",
        "            Unknown Tag 0XC001 = 9 ",
        "            Unknown Tag 0XC002 = 1 ",
    };
    EXPECT_EQ(result.lines, expected);
}

TEST(ExifListingTest, TiffFilesNumberTheirDirectories)
{
    for (bool bigEndian : {false, true}) {
        const TiffBuilder t(bigEndian);
        // Three directories chained 0 to 1 to 2; each gets a header numbered from 1, with a blank
        // line between.
        const std::vector<Directory> directories = {{{t.Shorts(0x0100, {640})}, 1},
                                                    {{t.Shorts(0x0100, {64})}, 2},
                                                    {{t.Shorts(0x0100, {8})}}};
        const ListingResult result = ListBuffer(t.Build(directories), ExifContainer::Tiff);
        ASSERT_TRUE(result.ok);
        const std::string header =
            "   Inbedded Camera Information<=>Image File Directory(\"IFD\") for Image #";
        EXPECT_EQ(result.lines,
                  (std::vector<std::string>{header + "1", Label("Image Width") + "640 ", " ",
                                            header + "2", Label("Image Width") + "64 ", " ",
                                            header + "3", Label("Image Width") + "8 "}));
    }
}

TEST(ExifListingTest, TableHoldsEveryTagOnceWithShortNames)
{
    // Adding or removing a table entry changes this count.
    EXPECT_EQ(TagCount(), 87u);
    EXPECT_EQ(FindTag(0x9003)->name, "Date Time Original");
    EXPECT_EQ(FindTag(0xA005)->decoder, TagDecoder::NotListed);
    EXPECT_EQ(FindTag(0x0002)->order, 700);
    EXPECT_EQ(FindTag(0x8825)->decoder, TagDecoder::ByType);
    // Tags outside the table give nullptr, which the listing shows as Unknown Tag lines.
    EXPECT_EQ(FindTag(0xC000), nullptr);
}

} // namespace
} // namespace vmk::test
