// The picture reader over a scripted scanner: every kind of frame becomes the same 24-bit
// picture, and bad replies end the scan with a reason, an empty picture and the device told.

#include "acquire/ScannedPicture.h"

#include "FakeScanBackend.h"
#include "ImportFixture.h"
#include "images/CIDImage.h"

#include <gtest/gtest.h>

namespace vmk {
namespace {

using test::FakeFrame;
using Bytes = std::vector<std::uint8_t>;

// Same helper as the streaming test's, but chunk keeps FakeFrame's default.
FakeFrame Frame(ScanFrame kind, int depth, int width, int lines, int bytesPerLine, Bytes data,
                bool last = true)
{
    FakeFrame frame;
    frame.parameters = {kind, last, bytesPerLine, width, lines, depth};
    frame.data = std::move(data);
    return frame;
}

// Starts the device, reads the whole picture and returns its pixel bytes, three a pixel, or an
// empty vector when the picture is empty. A status other than the expected one prints the reader's
// error.
Bytes Read(test::FakeScanBackend &backend, int expectedStatus = kScanGood)
{
    CIDImage picture;
    SilentProgress progress;
    std::string error;
    EXPECT_EQ(backend.start(), kScanGood);
    EXPECT_EQ(ReadScannedPicture(backend, progress, picture, error), expectedStatus) << error;
    if (picture.IsEmpty())
        return {};
    return Bytes(picture.Pixels(), picture.Pixels() + picture.PixelBytes());
}

// Concatenates times copies of line: a 6-byte line twice gives 12 bytes, two lines of two colour
// pixels.
Bytes Repeat(Bytes line, int times)
{
    Bytes all;
    for (int i = 0; i < times; ++i)
        all.insert(all.end(), line.begin(), line.end());
    return all;
}

// The high byte is the value the 8-bit picture should show. The low byte 0x5a is noise the reader
// must drop: 10 becomes 0x0a5a and must read back as 10.
std::uint16_t Sample16(std::uint8_t high)
{
    return static_cast<std::uint16_t>(high << 8 | 0x5a);
}

// memcpy lays each 16-bit value out in this machine's byte order, which is the order the reader
// must take 16-bit samples in.
Bytes HostOrder16(std::initializer_list<std::uint8_t> highs)
{
    Bytes bytes;
    for (const std::uint8_t high : highs) {
        const std::uint16_t value = Sample16(high);
        std::uint8_t two[2];
        std::memcpy(two, &value, 2);
        bytes.insert(bytes.end(), two, two + 2);
    }
    return bytes;
}

TEST(ScannedPictureTest, EveryKindOfFrameGivesTheSamePicture)
{
    // Two pixels a line, two lines: (10, 20, 30) (40, 50, 60), then the same again.
    const Bytes rgb = Repeat({10, 20, 30, 40, 50, 60}, 2);
    struct Case
    {
        const char *name;
        std::vector<FakeFrame> frames;
        Bytes expected;
    };
    // Each case must produce the same pixels. The three frames come green first, so each
    // one-colour frame must land by its kind, not by its place. Padded lines carry 9 bytes, of
    // which the last 3 are dropped. Lines of -1 leave the height to the end, and one case mixes a
    // 16-bit frame between two 8-bit ones. In line art, 0b10100000 blackens pixels 0 and 2, and
    // 0b01000000 blackens pixel 9. In one-bit colour, 0b10001100 gives bits 1,0,0 then 0,1,1:
    // (255,0,0) and (0,255,255).
    const Case kCases[] = {
        {"colour, 8 bits", {Frame(ScanFrame::Rgb, 8, 2, 2, 6, rgb)}, rgb},
        {"colour in one-byte reads",
         {[&] {
             FakeFrame frame = Frame(ScanFrame::Rgb, 8, 2, 2, 6, rgb);
             frame.chunk = 1;
             return frame;
         }()},
         rgb},
        {"colour with 3 bytes of padding a line",
         {Frame(ScanFrame::Rgb, 8, 2, 2, 9, Repeat({10, 20, 30, 40, 50, 60, 1, 2, 3}, 2))},
         rgb},
        {"colour, 16 bits in host order",
         {Frame(ScanFrame::Rgb, 16, 2, 2, 12, Repeat(HostOrder16({10, 20, 30, 40, 50, 60}), 2))},
         rgb},
        {"three frames",
         {Frame(ScanFrame::Green, 8, 2, 2, 2, {20, 50, 20, 50}, false),
          Frame(ScanFrame::Red, 8, 2, 2, 2, {10, 40, 10, 40}, false),
          Frame(ScanFrame::Blue, 8, 2, 2, 2, {30, 60, 30, 60}, true)},
         rgb},
        {"height known at the end", {Frame(ScanFrame::Rgb, 8, 2, -1, 6, rgb)}, rgb},
        {"three frames of unknown height",
         {Frame(ScanFrame::Red, 8, 2, -1, 2, {10, 40, 10, 40}, false),
          Frame(ScanFrame::Green, 16, 2, -1, 4, HostOrder16({20, 50, 20, 50}), false),
          Frame(ScanFrame::Blue, 8, 2, -1, 2, {30, 60, 30, 60}, true)},
         rgb},
        {"grey, 8 bits", {Frame(ScanFrame::Gray, 8, 2, 1, 2, {7, 200})}, {7, 7, 7, 200, 200, 200}},
        {"grey, 16 bits",
         {Frame(ScanFrame::Gray, 16, 2, 1, 4, HostOrder16({7, 200}))},
         {7, 7, 7, 200, 200, 200}},
        // A set bit is black; ten pixels take two bytes, the rest of the second is padding.
        {"line art",
         {Frame(ScanFrame::Gray, 1, 10, 1, 2, {0b10100000, 0b01000000})},
         {0,   0,   0,   255, 255, 255, 0,   0,   0,   255, 255, 255, 255, 255, 255,
          255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 0,   0,   0}},
        // In a colour frame of one bit a set bit is full on.
        {"colour, 1 bit",
         {Frame(ScanFrame::Rgb, 1, 2, 1, 1, {0b10001100})},
         {255, 0, 0, 0, 255, 255}},
    };
    // Each case gets a fresh backend, since the device records reads and cancellation.
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        test::FakeScanBackend backend;
        backend.frames = c.frames;
        EXPECT_EQ(Read(backend), c.expected);
        // A good read ends without cancelling the device.
        EXPECT_FALSE(backend.cancelled);
    }
}

TEST(ScannedPictureTest, BadRepliesEndTheScanWithAReason)
{
    // One line of two colour pixels, 6 bytes, reused where a frame announces more lines than it
    // gets.
    const Bytes line = {1, 2, 3, 4, 5, 6};
    struct Case
    {
        const char *name;
        std::vector<FakeFrame> frames;
        int status;
        const char *reason;
    };
    // The device hands over more bytes than the reader asked for.
    FakeFrame overfill = Frame(ScanFrame::Rgb, 8, 2, 1, 6, line);
    overfill.overfill = true;
    FakeFrame jammed = Frame(ScanFrame::Rgb, 8, 2, 2, 6, line);
    // Announces two lines but holds one, and then ends its data with a jam status instead of the
    // normal end.
    jammed.endStatus = kScanJammed;
    FakeFrame silent = Frame(ScanFrame::Rgb, 8, 2, 1, 6, line);
    silent.chunk = 0; // Good with nothing, for ever
    // 1 << 20 squared is 2^40 pixels. Two colour pixels need 6 bytes, so a line of 5 is too short.
    // Three grey bytes at 2 a line are one whole line and a stray byte, hence "1 of 1". Four bytes
    // at 2 a line are two lines where one was announced. Four red frames, none last, never
    // complete the colours. A frame that is not last, with no next one, gets kScanNoDocs.
    const Case kCases[] = {
        {"no width", {Frame(ScanFrame::Rgb, 8, 0, 1, 0, {})}, kScanInvalid, "picture of 0 x 1"},
        {"no height", {Frame(ScanFrame::Rgb, 8, 2, 0, 6, {})}, kScanInvalid, "picture of 2 x 0"},
        {"height below -1", {Frame(ScanFrame::Rgb, 8, 2, -5, 6, {})}, kScanInvalid, "2 x -5"},
        {"more pixels than taken",
         {Frame(ScanFrame::Rgb, 8, 1 << 20, 1 << 20, 3 << 20, {})},
         kScanInvalid,
         "larger than this program takes"},
        {"4 bits a sample", {Frame(ScanFrame::Gray, 4, 2, 1, 1, {})}, kScanInvalid, "4 bits"},
        {"lines shorter than their pixels",
         {Frame(ScanFrame::Rgb, 8, 2, 1, 5, {})},
         kScanInvalid,
         "lines of 5 bytes"},
        {"lines of a negative length",
         {Frame(ScanFrame::Rgb, 8, 2, 1, -6, {})},
         kScanInvalid,
         "lines of -6 bytes"},
        {"a short frame",
         {Frame(ScanFrame::Rgb, 8, 2, 2, 6, line)},
         kScanIoError,
         "after 1 of 2 lines"},
        {"half a line at the end",
         {Frame(ScanFrame::Gray, 8, 2, -1, 2, {1, 2, 3})},
         kScanIoError,
         "after 1 of 1 lines"},
        {"nothing at all",
         {Frame(ScanFrame::Gray, 8, 2, -1, 2, {})},
         kScanIoError,
         "after 0 of 0 lines"},
        {"more lines than announced",
         {Frame(ScanFrame::Rgb, 8, 2, 1, 6, Repeat(line, 2))},
         kScanIoError,
         "more lines than it announced"},
        {"more lines than announced, padded",
         {Frame(ScanFrame::Gray, 8, 2, 1, 2, {1, 2, 3, 4})},
         kScanIoError,
         "more lines than it announced"},
        {"more bytes than asked for", {overfill}, kScanIoError, "more than was asked for"},
        {"a failing read", {jammed}, kScanJammed, "The scanner stopped: Document feeder jammed."},
        {"no data, for ever", {silent}, kScanIoError, "sends no picture data"},
        {"second frame of another width",
         {Frame(ScanFrame::Red, 8, 2, 1, 2, {1, 2}, false),
          Frame(ScanFrame::Green, 8, 3, 1, 3, {1, 2, 3}, false)},
         kScanInvalid,
         "do not belong to one picture"},
        {"second frame of another height",
         {Frame(ScanFrame::Red, 8, 2, 1, 2, {1, 2}, false),
          Frame(ScanFrame::Green, 8, 2, 2, 2, {1, 2, 3, 4}, false)},
         kScanInvalid,
         "do not belong to one picture"},
        {"a colour missing",
         {Frame(ScanFrame::Red, 8, 2, 1, 2, {1, 2}, true)},
         kScanInvalid,
         "all three colours"},
        {"frames for ever",
         {Frame(ScanFrame::Red, 8, 1, 1, 1, {1}, false),
          Frame(ScanFrame::Red, 8, 1, 1, 1, {1}, false),
          Frame(ScanFrame::Red, 8, 1, 1, 1, {1}, false),
          Frame(ScanFrame::Red, 8, 1, 1, 1, {1}, false)},
         kScanInvalid,
         "all three colours"},
        {"the next frame does not start",
         {Frame(ScanFrame::Red, 8, 1, 1, 1, {1}, false)},
         kScanNoDocs,
         "did not start its next frame"},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        test::FakeScanBackend backend;
        backend.frames = c.frames;
        CIDImage picture;
        SilentProgress progress;
        std::string error;
        ASSERT_EQ(backend.start(), kScanGood);
        EXPECT_EQ(ReadScannedPicture(backend, progress, picture, error), c.status);
        // The reason only has to appear somewhere in the error text.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_TRUE(picture.IsEmpty());
        EXPECT_TRUE(backend.cancelled); // the device is told the scan is over
        // Caps the reads, so the device that never sends data must be given up on instead of being
        // read for ever.
        EXPECT_LT(backend.reads, 2 * kScanEmptyReadLimit);
    }
}

TEST(ScannedPictureTest, CancelStopsReadingAndTellsTheDevice)
{
    test::FakeScanBackend backend;
    // 100 lines of 4 grey pixels, 400 bytes, delivered one line per read.
    FakeFrame frame = Frame(ScanFrame::Gray, 8, 4, 100, 4, Bytes(400, 9));
    frame.chunk = 4;
    backend.frames = {frame};
    test::CancelAfter progress(10); // a report a line
    CIDImage picture;
    std::string error;
    ASSERT_EQ(backend.start(), kScanGood);
    EXPECT_EQ(ReadScannedPicture(backend, progress, picture, error), kScanCancelled);
    EXPECT_TRUE(backend.cancelled);
    EXPECT_TRUE(picture.IsEmpty());
    // With cancel asked after ten reports, reading stops early: at most 12 of the 100 lines are
    // read.
    EXPECT_LE(backend.reads, 12);
    // After the first of 100 lines the progress shows 1%.
    EXPECT_EQ(progress.reports.front(), "Scanning... 1%");
}

} // namespace
} // namespace vmk
