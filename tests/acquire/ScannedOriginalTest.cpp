// The original encoded while a scan reads the picture is the file the catalogue would have
// encoded from the finished picture; the reader tells its rows in order, once, and lets go of
// them before a failed scan frees the picture.

#include "acquire/ScannedOriginal.h"

#include "FakeScanBackend.h"
#include "ImportFixture.h"
#include "acquire/ScannedPicture.h"
#include "images/CIDImage.h"
#include "renditions/Renditions.h"
#include "renditions/StoragePolicy.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace vmk {
namespace {

using test::FakeFrame;
using Bytes = std::vector<std::uint8_t>;

// The density handed to the reader and stamped on every good picture. RecordingSink expects begin
// to receive it, and setting the picture to another density after the scan makes take refuse the
// streamed file.
constexpr unsigned kDensity = 300;

// The braces follow the member order of the scan parameters, so bytes per line comes before width.
// chunk is how many bytes each read of the fake device hands over: 1000 unless a case asks for
// fewer.
FakeFrame Frame(ScanFrame kind, int depth, int width, int lines, int bytesPerLine, Bytes data,
                bool last = true, int chunk = 1000)
{
    FakeFrame frame;
    frame.parameters = {kind, last, bytesPerLine, width, lines, depth};
    frame.data = std::move(data);
    frame.chunk = chunk;
    return frame;
}

// Samples with detail everywhere, so that a misplaced row changes the encoded file.
Bytes Samples(std::size_t count, int bytesPerSample = 1)
{
    // The size is in bytes, so two bytes a sample doubles it: Samples(3 * 61 * 70, 2) gives 25620
    // bytes, exactly 70 lines of 366. Byte i holds i*37/5 + i/97 truncated to 8 bits, e.g. i = 100
    // gives 741, stored as 229.
    Bytes bytes(count * static_cast<std::size_t>(bytesPerSample));
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 37 / 5 + i / 97);
    return bytes;
}

// Only saveOriginal is set. A default-built policy serves as the case without originals.
StoragePolicy KeepingOriginals()
{
    StoragePolicy policy;
    policy.saveOriginal = true;
    return policy;
}

// Reads the frames as a scan does, with sink following the rows; the picture gets the scan's
// density at the end.
int Scan(std::vector<FakeFrame> frames, ScanRowSink &sink, CIDImage &picture, Progress &progress)
{
    test::FakeScanBackend backend;
    backend.frames = std::move(frames);
    std::string error;
    // The scripted device must be started before the reader asks it for parameters or data.
    EXPECT_EQ(backend.start(), kScanGood);
    const int status = ReadScannedPicture(backend, progress, picture, error, &sink, kDensity);
    // Only a good scan leaves a picture to stamp; the failing cases expect it empty.
    if (status == kScanGood)
        picture.SetResolution(kDensity, kDensity);
    return status;
}

TEST(ScannedOriginalTest, TheOriginalEncodedWhileScanningIsTheOneEncodedAfterwards)
{
    constexpr int kWidth = 61;
    constexpr int kLines = 70; // more than one band of rows, and not a whole number of them
    struct Case
    {
        const char *name;
        std::vector<FakeFrame> frames;
        bool followed; // whether the rows could be encoded while they came
    };
    // In the last two cases the sink cannot follow the rows, so take gives nothing, while encoding
    // the finished picture still has to work. The 16-bit case brings 6 bytes a pixel and keeps 3.
    // Padded grey sends lines of 64 bytes for 61 pixels. A chunk of 7 makes reads straddle row
    // ends.
    const Case kCases[] = {
        {"colour read straight into the picture",
         {Frame(ScanFrame::Rgb, 8, kWidth, kLines, 3 * kWidth, Samples(3 * kWidth * kLines))},
         true},
        {"colour in reads of a few bytes",
         {Frame(ScanFrame::Rgb, 8, kWidth, kLines, 3 * kWidth, Samples(3 * kWidth * kLines), true,
                7)},
         true},
        {"colour of 16 bits, converted line by line",
         {Frame(ScanFrame::Rgb, 16, kWidth, kLines, 6 * kWidth, Samples(3 * kWidth * kLines, 2))},
         true},
        {"grey with padding",
         {Frame(ScanFrame::Gray, 8, kWidth, kLines, kWidth + 3, Samples((kWidth + 3) * kLines))},
         true},
        {"three frames: no row is final before the last",
         {Frame(ScanFrame::Red, 8, kWidth, kLines, kWidth, Samples(kWidth * kLines), false),
          Frame(ScanFrame::Green, 8, kWidth, kLines, kWidth, Samples(kWidth * kLines), false),
          Frame(ScanFrame::Blue, 8, kWidth, kLines, kWidth, Samples(kWidth * kLines))},
         false},
        {"height known only at the end",
         {Frame(ScanFrame::Rgb, 8, kWidth, -1, 3 * kWidth, Samples(3 * kWidth * kLines))},
         false},
    };
    const StoragePolicy policy = KeepingOriginals();
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        ScannedOriginal original(policy);
        CIDImage picture;
        SilentProgress progress;
        ASSERT_EQ(Scan(c.frames, original, picture, progress), kScanGood);
        // The file encoded while the rows came in, asked for at the quality the policy gives
        // originals.
        const std::optional<Bytes> streamed =
            original.take(picture, policy.qualityOf(ImageRole::Original));
        // The reference: the finished picture encoded after the scan with the same policy and
        // role.
        const std::optional<Bytes> afterwards =
            EncodeRenditionFile(policy, picture, ImageRole::Original);
        ASSERT_TRUE(afterwards.has_value());
        // The two files must be equal byte for byte; a row told out of place or twice changes the
        // file, which is why Samples varies every byte.
        if (c.followed) {
            ASSERT_TRUE(streamed.has_value());
            EXPECT_EQ(*streamed, *afterwards);
        } else {
            EXPECT_FALSE(streamed.has_value());
        }
    }
}

TEST(ScannedOriginalTest, AnOriginalEncodedWithOtherSettingsIsNotUsed)
{
    const StoragePolicy policy = KeepingOriginals();
    // A fresh 20 x 20 colour frame for each case: 60 bytes a line, 1200 bytes in all.
    const auto frames = [] {
        return std::vector<FakeFrame>{Frame(ScanFrame::Rgb, 8, 20, 20, 60, Samples(1200))};
    };
    struct Case
    {
        const char *name;
        int quality;
        unsigned density;
        bool takenTwice;
    };
    const Case kCases[] = {
        {"another quality", 90, kDensity, false},
        {"another density", policy.qualityOf(ImageRole::Original), 72, false},
        {"taken a second time", policy.qualityOf(ImageRole::Original), kDensity, true},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        ScannedOriginal original(policy);
        CIDImage picture;
        SilentProgress progress;
        ASSERT_EQ(Scan(frames(), original, picture, progress), kScanGood);
        // Overrides the density Scan stamped. Only the 72 case differs from the density the sink
        // was begun with.
        picture.SetResolution(c.density, c.density);
        // The first take succeeds, so the second shows that the streamed file is handed out only
        // once.
        if (c.takenTwice) {
            ASSERT_TRUE(original.take(picture, c.quality).has_value());
        }
        EXPECT_FALSE(original.take(picture, c.quality).has_value());
    }
    {
        SCOPED_TRACE("a policy without originals");
        // The default policy leaves saveOriginal unset, so nothing is kept even after a good scan.
        ScannedOriginal original(StoragePolicy{});
        CIDImage picture;
        SilentProgress progress;
        ASSERT_EQ(Scan(frames(), original, picture, progress), kScanGood);
        EXPECT_FALSE(original.take(picture, kDefaultJpegQuality).has_value());
    }
}

// What the reader tells a sink, checked against the picture it fills.
class RecordingSink final : public ScanRowSink
{
public:
    // Holds a reference, so the picture must outlive the sink. Each check compares against the
    // picture as it stands at the moment of the call.
    explicit RecordingSink(const CIDImage &picture)
        : m_picture(picture)
    { }
    // By the time begin is called the picture must already have its final size, since width and
    // height are compared with it.
    void begin(int width, int height, unsigned density) override
    {
        ++begun;
        EXPECT_EQ(width, m_picture.Width());
        EXPECT_EQ(height, m_picture.Height());
        EXPECT_EQ(density, kDensity);
    }
    // Rows arrive as the half-open range [first, end), and told is the next row expected. The
    // pointer must be the picture's own buffer at row first, three bytes a pixel, so the sink
    // reads the rows where they lie.
    void rows(const std::uint8_t *pixels, int first, int end) override
    {
        EXPECT_EQ(first, told); // in order, each row once
        EXPECT_GT(end, first);
        EXPECT_EQ(pixels,
                  m_picture.Pixels() + static_cast<std::size_t>(first) * 3 * m_picture.Width());
        told = end;
    }
    // Counted so the test can check that it comes exactly once, and only for a scan that fails.
    void abandon() override
    {
        ++abandoned;
        EXPECT_FALSE(m_picture.IsEmpty()); // the rows are still there
    }
    int begun = 0;
    int told = 0;
    int abandoned = 0;

private:
    const CIDImage &m_picture;
};

TEST(ScannedOriginalTest, TheReaderTellsEveryRowOnceAndLetsGoBeforeAFailedScanFreesThem)
{
    // 1200 bytes: 40 lines of 30 bytes for 10 colour pixels. shortOfRows keeps the first 750
    // bytes, which is 25 lines.
    const Bytes rgb = Samples(3 * 10 * 40);
    Bytes shortOfRows(rgb.begin(), rgb.begin() + 3 * 10 * 25);
    struct Case
    {
        const char *name;
        FakeFrame frame;
        int cancelAfterReports; // 0: never
        int status;
        int told;
        int abandoned;
    };
    // A chunk of 90 is three lines a read, and a chunk of 30 is one. The scan that ends early
    // receives 25 lines but expects only 18 told. Both failing cases expect exactly one abandon.
    const Case kCases[] = {
        {"a whole scan", Frame(ScanFrame::Rgb, 8, 10, 40, 30, rgb, true, 90), 0, kScanGood, 40, 0},
        {"a scan that ends early", Frame(ScanFrame::Rgb, 8, 10, 40, 30, shortOfRows, true, 90), 0,
         kScanIoError, 18, 1},
        {"a cancelled scan", Frame(ScanFrame::Rgb, 8, 10, 40, 30, rgb, true, 30), 30,
         kScanCancelled, 16, 1},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        CIDImage picture;
        RecordingSink sink(picture);
        // Built in every case but used only when a case cancels. The cast gives both branches of
        // the conditional the common type Progress &.
        test::CancelAfter cancelling(static_cast<std::size_t>(c.cancelAfterReports));
        SilentProgress quiet;
        Progress &progress = c.cancelAfterReports > 0 ? static_cast<Progress &>(cancelling) : quiet;
        EXPECT_EQ(Scan({c.frame}, sink, picture, progress), c.status);
        // begin comes once, even when the scan fails.
        EXPECT_EQ(sink.begun, 1);
        EXPECT_EQ(sink.told, c.told);
        EXPECT_EQ(sink.abandoned, c.abandoned);
    }
}

TEST(ScannedOriginalTest, AFailedScanStopsTheEncodingBeforeThePictureIsFreed)
{
    // Run under the address sanitizer, an encoder still reading the freed rows is caught here.
    const Bytes rgb = Samples(3 * 200 * 120);
    // A 200 x 120 colour frame of 600-byte lines. The data holds only 90 of the 120 lines, so the
    // read fails part way, with rows already handed to the encoder.
    const Bytes shortOfRows(rgb.begin(), rgb.begin() + 3 * 200 * 90);
    const StoragePolicy policy = KeepingOriginals();
    ScannedOriginal original(policy);
    CIDImage picture;
    SilentProgress progress;
    EXPECT_EQ(
        Scan({Frame(ScanFrame::Rgb, 8, 200, 120, 600, shortOfRows)}, original, picture, progress),
        kScanIoError);
    // The failed scan has freed the picture, and the encoder that followed its rows yields
    // nothing.
    EXPECT_TRUE(picture.IsEmpty());
    EXPECT_FALSE(original.take(picture, policy.qualityOf(ImageRole::Original)).has_value());
}

} // namespace
} // namespace vmk
