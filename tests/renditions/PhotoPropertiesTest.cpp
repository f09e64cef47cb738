// The Photo Properties lines against other tools: upright picture sizes by ImageMagick on the
// extracted slots, the Exif listing by vmktool exif on the extracted original.

#include "renditions/PhotoProperties.h"

#include "RenditionTestSupport.h"
#include "VmkToolRun.h"

#include <cstdlib>
#include <ctime>

namespace vmk {
namespace {

using test::Quote;
using test::RenditionFixture;
using test::ShellOutput;

// Every stored slot gets this time, so each expected line can end with kStampText; the two only
// agree when the time is formatted under UTC.
constexpr std::uint32_t kStamp = 1058198709; // Mon Jul 14 16:05:09 2003 UTC
constexpr const char *kStampText = "Mon Jul 14 16:05:09 2003";

// Sets TZ to UTC and calls tzset, so local-time formatting gives the same text on any machine;
// each test calls it before formatting a time.
void UseUtc()
{
    ::setenv("TZ", "UTC", 1);
    ::tzset();
}

// Collects only text that ends in a newline: "a\nb" gives {"a"}, and empty input gives no lines.
// Program output can then be compared line by line without a trailing empty entry.
std::vector<std::string> SplitLines(const std::string &text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// Right-aligns the text in 30 columns with %30s: "Original Photo " has 15 characters and gets 15
// leading spaces. Longer texts are not cut until the 64-byte buffer fills.
std::string Label(const char *text)
{
    char padded[64];
    std::snprintf(padded, sizeof padded, "%30s", text);
    return padded;
}

TEST(PhotoPropertiesTest, TimeStampsHaveTheFixed24CharacterForm)
{
    UseUtc();
    // Covers a single-digit day padded with a space, the epoch, and the largest unsigned 32-bit
    // value. That value lies beyond the signed 32-bit range of seconds and must still print its
    // year.
    const std::pair<std::uint32_t, const char *> cases[] = {
        {kStamp, kStampText},
        {1057298709, "Fri Jul  4 06:05:09 2003"},
        {0, "Thu Jan  1 00:00:00 1970"},
        {4294967295u, "Sun Feb  7 06:28:15 2106"},
    };
    for (const auto &[seconds, text] : cases) {
        SCOPED_TRACE(seconds);
        EXPECT_EQ(LocalTimeStamp(seconds), text);
    }
}

struct PropertiesCase
{
    const char *name;
    const char *file; // the imported picture; its format by the ending
    int camera; // given camera Exif by exiftool with this orientation (0: none)
    bool keepOriginal; // the original is stored
    bool withSound; // a sound clip is stored too
    const char *type; // the original's type in its line
    bool listsExif; // lines from the Exif reader follow
};

// For each case, writes and tags a picture, imports it under the current original policy and gives
// every slot one time. It then builds the expected lines from the extracted slots and compares
// them with both the library's lines and the output of vmktool photo-info.
TEST_F(RenditionFixture, PropertiesLinesMatchImageMagickAndTheExifListing)
{
    UseUtc();
    const PropertiesCase cases[] = {
        {"camera JPEG", "camera.jpg", 1, true, false, "jpg", true},
        {"sideways camera JPEG", "turned.jpg", 6, true, false, "jpg", true},
        {"TIFF", "scan.tif", 0, true, false, "tif", true},
        {"PNG", "drawing.png", 0, true, false, "png", false},
        {"no original", "copy.png", 0, false, false, nullptr, false},
        {"with sound", "voice.jpg", 1, true, true, "jpg", true},
    };
    // Stored in slot 5 for the sound case; the Sound line reports its length, 11.
    const std::vector<std::uint8_t> sound = {'R', 'I', 'F', 'F', 1, 2, 3, 4, 5, 6, 7};
    for (const PropertiesCase &c : cases) {
        SCOPED_TRACE(c.name);
        const auto source = dir / c.file;
        // The format follows the ending; anything other than .jpg or .tif is written as PNG.
        const ImageFormat format = source.extension() == ".jpg" ? ImageFormat::Jpeg
            : source.extension() == ".tif"                      ? ImageFormat::Tiff
                                                                : ImageFormat::Png;
        test::WritePicture(source, 640, 480, format);
        // Zero skips exiftool; any other value is written as a number (-n) into Orientation, so 6
        // makes the stored picture sideways.
        if (c.camera) {
            ASSERT_EQ(test::Shell("exiftool -q -overwrite_original -Make=VellumarkTestCam "
                                  "-Model=M1 -DateTimeOriginal='2003:07:14 16:05:09' -FNumber=2.8 "
                                  "-n -Orientation="
                                  + std::to_string(c.camera) + " " + Quote(source)),
                      0);
        }
        // Set before Import, so slot 1 is filled only in cases with keepOriginal.
        catalogue.SetIntOption("SaveOriginalPictures", c.keepOriginal ? 1 : 0, HeaderWrite::Now);
        DirectoryInfo *photo = Import(source);
        ASSERT_NE(photo, nullptr);
        if (c.withSound) {
            // Slot memory is a 4-byte little-endian length followed by the data; one length byte
            // is enough because the clip is under 256 bytes.
            std::vector<std::uint8_t> memory = {static_cast<std::uint8_t>(sound.size()), 0, 0, 0};
            memory.insert(memory.end(), sound.begin(), sound.end());
            ASSERT_TRUE(file.VMK_PutFile(5, memory, *photo, kStamp)) << file.lastError();
        }
        // Every slot from 1 to 4 that holds data gets kStamp, so every expected line carries the
        // same date.
        for (int slot = 1; slot <= 4; ++slot) {
            if (photo->slot(slot) != 0) {
                ASSERT_TRUE(file.VMK_SetFileTime(slot, *photo, kStamp));
            }
        }

        std::vector<std::string> expected;
        // Labels of the non-original slots, looked up by slot number below; Label pads each one to
        // 30 columns.
        const std::pair<int, const char *> renditions[] = {
            {4, "Thumbnail Photo "}, {3, "Full Screen Photo "}, {2, "Modified Original Photo"}};
        std::filesystem::path original;
        // Descending order gives thumbnail, full screen and modified original, then the sound line
        // and the original's line.
        for (int slot : {4, 3, 2, 1}) {
            if (photo->slot(slot) == 0)
                continue;
            // The original keeps its stored type as its ending and the other slots are extracted
            // as .jpg, so convert reads each one in the right format.
            const auto out = dir / ("slot" + std::to_string(slot) + "." + OriginalType(*photo));
            const auto extracted = slot == 1 ? out : dir / ("slot" + std::to_string(slot) + ".jpg");
            ASSERT_TRUE(file.VMK_GetFile(slot, extracted.string(), *photo));
            const std::string size =
                ShellOutput("convert " + Quote(extracted) + " -auto-orient -format %wx%h info:");
            const std::string bytes = std::to_string(std::filesystem::file_size(extracted));
            const std::string stamp = std::string(", Last Modified on ") + kStampText;
            // Slot 1 adds the sound line first when there is one, then the original's line, and
            // remembers the file for the Exif listing.
            if (slot == 1) {
                if (c.withSound)
                    expected.push_back(Label("Sound file size ") + " = "
                                       + std::to_string(sound.size()) + stamp);
                expected.push_back(Label("Original Photo ") + " = " + size
                                   + ", Photo size = " + bytes + ", Type = " + c.type + stamp);
                original = extracted;
                continue;
            }
            // Only slots 2 to 4 reach this point, and each has an entry in renditions.
            const char *label = nullptr;
            for (const auto &[s, text] : renditions) {
                if (s == slot)
                    label = text;
            }
            expected.push_back(Label(label) + " = " + size + ", Photo size = " + bytes + stamp);
        }
        // The path is empty only when slot 1 was empty, and the case must agree with that; the
        // lines then end with the fixed no-Exif text.
        if (original.empty()) {
            ASSERT_FALSE(c.keepOriginal);
            expected.emplace_back(kNoExifData);
        } else if (c.listsExif) {
            const auto listing = test::RunVmkTool({"exif", original.string()});
            EXPECT_EQ(listing.exitCode, 0) << listing.err;
            EXPECT_GT(SplitLines(listing.out).size(), 2u);
            for (const std::string &line : SplitLines(listing.out))
                expected.push_back(line);
            if (c.camera) {
                EXPECT_NE(listing.out.find("VellumarkTestCam"), std::string::npos);
            }
        }

        RenditionStore s = store();
        EXPECT_EQ(PhotoPropertiesLines(s, *photo), expected);

        // vmktool prints the same lines.
        const std::string name = photo->name;
        // The catalogue is closed while vmktool reads the file and reopened before the next case;
        // the name is copied to a string before closing.
        catalogue.close();
        const auto printed = test::RunVmkTool({"photo-info", path, name});
        EXPECT_EQ(printed.exitCode, 0) << printed.err;
        EXPECT_EQ(SplitLines(printed.out), expected);
        ASSERT_TRUE(catalogue.open(path)) << catalogue.lastError();
    }
    // An unknown photo name makes the tool exit with 1.
    EXPECT_EQ(test::RunVmkTool({"photo-info", path, "missing"}).exitCode, 1);
}

// The Exif block of a JPEG file in memory: where its TIFF header starts and how it numbers.
struct ExifBlock
{
    // A reference to the whole file buffer, so put changes the very bytes that are written out
    // later.
    std::vector<std::uint8_t> &bytes;
    // Offset of the TIFF header in bytes; every at below counts from here.
    std::size_t tiff = 0;
    // True for the "MM" byte order.
    bool bigEndian = false;

    // Assembles size bytes from tiff + at in the block's byte order. For example, bytes 00 08 read
    // as 8 big-endian and as 0x0800 little-endian. at() throws when it runs past the buffer.
    std::uint32_t get(std::size_t at, int size) const
    {
        std::uint32_t value = 0;
        for (int i = 0; i < size; ++i) {
            const std::uint32_t byte = bytes.at(tiff + at + static_cast<std::size_t>(i));
            value |= bigEndian ? byte << (8 * (size - 1 - i)) : byte << (8 * i);
        }
        return value;
    }
    // The inverse of get: writes the low size bytes of value in the same byte order.
    void put(std::size_t at, int size, std::uint32_t value)
    {
        for (int i = 0; i < size; ++i) {
            const int shift = bigEndian ? 8 * (size - 1 - i) : 8 * i;
            bytes.at(tiff + at + static_cast<std::size_t>(i)) =
                static_cast<std::uint8_t>(value >> shift);
        }
    }
};

TEST_F(RenditionFixture, DamagedExifOfAnOriginalShowsTheReadersLinesAndNothingElse)
{
    UseUtc();
    struct Damage
    {
        const char *name;
        // Receives the IFD0 offset read from the header and edits the block in place.
        void (*apply)(ExifBlock &exif, std::size_t ifd0);
    };
    const Damage damages[] = {
        {"IFD0 links to itself",
         [](ExifBlock &exif, std::size_t ifd0) {
             // The next-IFD link follows count entries of 12 bytes each. With 2 entries it sits at
             // ifd0 + 26, and pointing it back at ifd0 makes a loop.
             const std::size_t count = exif.get(ifd0, 2);
             exif.put(ifd0 + 2 + 12 * count, 4, static_cast<std::uint32_t>(ifd0));
         }},
        {"more entries than the segment holds",
         [](ExifBlock &exif, std::size_t ifd0) {
             // 65535 entries need 786420 bytes, more than one segment can hold.
             exif.put(ifd0, 2, 0xFFFF);
         }},
        {"a value count far beyond the data",
         [](ExifBlock &exif, std::size_t ifd0) {
             // The first entry's value count sits 4 bytes into the entry, after its tag and type.
             exif.put(ifd0 + 2 + 4, 4, 0x7FFFFFFF);
         }},
        {"IFD0 beyond the segment",
         [](ExifBlock &exif, std::size_t) {
             // Bytes 4 to 7 of the TIFF header hold the IFD0 offset.
             exif.put(4, 4, 0x7FFFFFF0);
         }},
    };
    const auto camera = dir / "camera.jpg";
    test::WritePicture(camera, 320, 240, ImageFormat::Jpeg);
    // exiftool adds Make and Model, so every damaged file starts from a real IFD0.
    ASSERT_EQ(test::Shell("exiftool -q -overwrite_original -Make=VellumarkTestCam -Model=M1 "
                          + Quote(camera)),
              0);
    for (const Damage &damage : damages) {
        SCOPED_TRACE(damage.name);
        const auto source = dir / (std::string(damage.name) + ".jpg");
        std::vector<std::uint8_t> bytes = test::ReadFileBytes(camera);
        const std::string_view text(reinterpret_cast<const char *>(bytes.data()), bytes.size());
        // The TIFF header starts right after "Exif" and its two zero bytes.
        const std::size_t header = text.find(std::string_view("Exif\0\0", 6));
        ASSERT_NE(header, std::string_view::npos);
        ExifBlock exif{bytes, header + 6, bytes.at(header + 6) == 'M'};
        // Header offset 4 holds the IFD0 offset that is passed to the damage.
        damage.apply(exif, exif.get(4, 4));
        test::WriteBytes(source, bytes);

        DirectoryInfo *photo = Import(source);
        ASSERT_NE(photo, nullptr);
        RenditionStore s = store();
        const std::vector<std::string> lines = PhotoPropertiesLines(s, *photo);

        // The rendition lines and the original's line, then exactly what the reader lists for
        // the extracted original.
        const auto extracted = dir / "extracted.jpg";
        ASSERT_TRUE(file.VMK_GetFile(1, extracted.string(), *photo));
        // The stored original is the damaged file, byte for byte.
        EXPECT_EQ(test::ReadFileBytes(extracted), bytes);
        const std::vector<std::string> listing =
            SplitLines(test::RunVmkTool({"exif", extracted.string()}).out);
        // Import fills the thumbnail, full screen and original slots, so three lines come before
        // the listing.
        ASSERT_GE(lines.size(), 3 + listing.size());
        // Label pads "Original Photo " to 30 columns and " = " follows, which gives the two spaces
        // before the equals sign.
        EXPECT_NE(lines[2].find("Original Photo  = 320x240"), std::string::npos) << lines[2];
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 3, lines.end()), listing);
        // Keeps the listing short, so a looping chain or a huge count cannot turn into an endless
        // listing.
        EXPECT_LT(listing.size(), 40u);
    }
}

} // namespace
} // namespace vmk
