/*
 * Checks the date lookup of ReadExif: where it looks for the date taken and in what order, across
 * both byte orders and both containers, how a file path picks its container, and that only the tag
 * structure is read. Picture turns a DateCase into TIFF bytes, and CountingSource wraps the bytes
 * to total what the reader asks for.
 */
#include "ExifTestSupport.h"
#include "TempDir.h"
#include "images/exif/ByteSource.h"

#include <fstream>

#include <gtest/gtest.h>

namespace vmk::test {
namespace {

// The tags the listings label Date/Time and Date Time Original.
constexpr std::uint16_t kDateTime = 0x0132;
constexpr std::uint16_t kOriginal = 0x9003;

struct DateCase
{
    const char *name;
    std::vector<Field> main; // the main image directory, without its Exif link
    std::vector<Field> exif; // the Exif sub-directory; none when empty
    std::string expected; // empty: no date
};

// Appends the Exif link after the main fields and makes the sub-directory directory 1, the index
// the link names.
std::vector<std::uint8_t> Picture(const TiffBuilder &t, const DateCase &c)
{
    std::vector<Directory> directories = {{c.main}};
    if (!c.exif.empty()) {
        directories[0].fields.push_back(t.Link(0x8769, 1));
        directories.push_back({c.exif});
    }
    return t.Build(directories);
}

TEST(ExifDateTest, OriginalDateIsSearchedInTheMainDirectoryThenExifThenDateTime)
{
    for (bool bigEndian : {false, true}) {
        const TiffBuilder t(bigEndian);
        // The order shown: Date Time Original in the main directory, then in the Exif
        // sub-directory, then the main Date/Time. An empty original is skipped, the digitized date
        // 0x9004 is never used, and a value lacking its zero byte is taken to its count, seven
        // bytes giving 2005:05.
        const DateCase cases[] = {
            {"original in the main directory wins",
             {t.Ascii(kDateTime, "2001:01:01 01:01:01"), t.Ascii(kOriginal, "2002:02:02 02:02:02")},
             {t.Ascii(kOriginal, "2003:03:03 03:03:03")},
             "2002:02:02 02:02:02"},
            {"original only in the Exif directory",
             {t.Ascii(kDateTime, "2001:01:01 01:01:01")},
             {t.Ascii(0x9004, "2004:04:04 04:04:04"), t.Ascii(kOriginal, "2003:03:03 03:03:03")},
             "2003:03:03 03:03:03"},
            {"only the date/time",
             {t.Ascii(kDateTime, "2001:01:01 01:01:01")},
             {},
             "2001:01:01 01:01:01"},
            {"digitized date is not the date taken",
             {t.Ascii(0x010F, "Maker")},
             {t.Ascii(0x9004, "2004:04:04 04:04:04")},
             ""},
            {"an empty original date does not hide the next place",
             {t.Ascii(kOriginal, ""), t.Ascii(kDateTime, "2001:01:01 01:01:01")},
             {},
             "2001:01:01 01:01:01"},
            {"a date without its zero byte ends with its count",
             {t.Bytes(kOriginal, 2, {'2', '0', '0', '5', ':', '0', '5'})},
             {},
             "2005:05"},
            {"no dates at all", {t.Shorts(0x0112, {1})}, {}, ""},
        };
        for (const DateCase &c : cases) {
            SCOPED_TRACE(c.name);
            const std::vector<std::uint8_t> tiff = Picture(t, c);
            // Each case is read both as a bare TIFF and wrapped in a JPEG Exif segment.
            for (const auto &[container, file] :
                 {std::pair{ExifContainer::Tiff, tiff},
                  std::pair{ExifContainer::Jpeg, JpegWithExif(tiff)}}) {
                // Seeded with text so the test sees that a failed lookup leaves the date empty
                // rather than untouched.
                std::string date = "stale";
                const bool found = ReadExif(file, container, nullptr, &date);
                EXPECT_EQ(found, !c.expected.empty()) << c.name;
                EXPECT_EQ(date, c.expected) << c.name << (bigEndian ? " (MM)" : " (II)");
            }
        }
    }
}

TEST(ExifDateTest, PathChoosesTheContainerByItsEndingWithoutRegardToCase)
{
    const TempDir dir;
    const TiffBuilder t(false);
    const std::vector<std::uint8_t> tiff = t.Build({{{t.Ascii(kOriginal, "2002:02:02 02:02:02")}}});
    const auto write = [&](const char *name, const std::vector<std::uint8_t> &bytes) {
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.data()), static_cast<long>(bytes.size()));
        return dir / name;
    };
    // Endings are matched without regard to case and without needing a dot, so cjpg counts as a
    // JPEG.
    for (const char *name : {"a.jpg", "b.JPEG", "cjpg", "d.Jpg"}) {
        std::string date;
        EXPECT_TRUE(ReadExif(write(name, JpegWithExif(tiff)), nullptr, &date)) << name;
        EXPECT_EQ(date, "2002:02:02 02:02:02");
    }
    for (const char *name : {"e.tif", "f.TIFF"}) {
        std::string date;
        EXPECT_TRUE(ReadExif(write(name, tiff), nullptr, &date)) << name;
        EXPECT_EQ(date, "2002:02:02 02:02:02");
    }

    // Any other ending fails without a line; a missing file says so.
    ExifListing listing;
    EXPECT_FALSE(ReadExif(write("g.png", JpegWithExif(tiff)), &listing, nullptr));
    EXPECT_TRUE(listing.empty());
    EXPECT_FALSE(ReadExif(dir / "missing.jpg", &listing, nullptr));
    EXPECT_EQ(listing.Lines(), std::vector<std::string>{"Error - Cannot open file"});
    std::string date;
    EXPECT_FALSE(ReadExif(dir / "missing.jpg", nullptr, &date));
    // With neither output asked for, the call fails even on a good file.
    EXPECT_FALSE(ReadExif(write("h.jpg", JpegWithExif(tiff)), nullptr, nullptr));
}

// Counts the bytes the reader asks for.
class CountingSource final : public ByteSource
{
public:
    explicit CountingSource(std::span<const std::uint8_t> bytes)
        : m_memory(bytes)
    { }
    std::uint64_t size() const override { return m_memory.size(); }
    bool Read(std::uint64_t offset, std::span<std::uint8_t> out) const override
    {
        // Counts every request, so bytes read twice count twice; the counter is mutable because
        // Read is const.
        m_read += out.size();
        return m_memory.Read(offset, out);
    }
    std::uint64_t bytesRead() const { return m_read; }

private:
    MemorySource m_memory;
    mutable std::uint64_t m_read = 0;
};

TEST(ExifDateTest, OnlyTheTagStructureIsReadNeverThePicture)
{
    for (ExifContainer container : {ExifContainer::Jpeg, ExifContainer::Tiff}) {
        const TiffBuilder t(true);
        std::vector<std::uint8_t> file = t.Build({{{t.Ascii(kOriginal, "2002:02:02 02:02:02")}}});
        if (container == ExifContainer::Jpeg)
            file = JpegWithExif(file);
        // Eight MiB of filler after the tag structure; reading it would pass the 16 KiB limit
        // below by far.
        file.resize(file.size() + 8 * 1024 * 1024, 0x55); // the picture data
        const CountingSource source(file);
        std::string date;
        ExifListing listing;
        // A listing is asked for too, so the limit covers a full listing, not only the date.
        EXPECT_TRUE(ReadExif(source, container, &listing, &date));
        EXPECT_EQ(date, "2002:02:02 02:02:02");
        EXPECT_LT(source.bytesRead(), 16u * 1024u);
    }
}

} // namespace
} // namespace vmk::test
