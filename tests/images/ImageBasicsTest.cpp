// Error texts, file-format lookup, memory operations, memory loading and saving, packed bitmaps.

#include "PeerTools.h"
#include "images/CIDImage.h"

#include <cstring>

#include <gtest/gtest.h>

namespace vmk {
namespace {

// Each known code maps to one fixed text; codes 16 and 17 only have a fixed prefix, and every
// other code falls back to a generated "Error #N!" text.
TEST(ImageBasicsTest, ErrorTextTable)
{
    const std::pair<CodecError, std::string> known[] = {
        {0, "no err"},
        {1, "out of memory"},
        {2, "error on file open"},
        {3, "error on file read"},
        {4, "error on file write"},
        {5, "bad user param"},
        {6, "bad BMP file"},
        {7, "some RLE variations are not supported"},
        {9, "bad JPG file"},
        {10, "error with device context"},
        {11, "problem with a GetDIBits call"},
        {13, "resource not found"},
        {14, "callback returned FALSE - operation aborted"},
        {15, "bad PNG file"},
        {18, "trouble creating a font object"},
        {19, "misc internal TIFF error"},
        {20, "invalid TIFF file"},
        {21, "this will not read TIFF-LZW images"},
        {22, "invalid PCX image"},
        {23, "a call to the fn CreateCompatibleBitmap failed"},
        {24, "end of an image while using single-line de/compression"},
        {25, "error during a call to GetDIBits"},
        {26, "device does not support an operation required by this function"},
        {27, "invalid windows metafile"},
        {28, "the file was not of the requested bit-depth"},
        {29, "a call to BitBlt failed."},
        {30, "output buffer is too small for this operation"},
        {31, "not enough room in the output palette to store the colors from this image"},
        {32, "bad TGA File"},
        {35, "a call to the fn CreateDIBitmap failed"},
        {36, "LZW de/compression is not permitted"},
    };
    for (const auto &[code, text] : known)
        EXPECT_EQ(ErrorText(code), text) << code;
    // Only the start of the text is checked for codes 16 and 17, since ErrorText adds more after
    // these prefixes.
    EXPECT_TRUE(ErrorText(16).starts_with("internal PNG lib behavior "));
    EXPECT_TRUE(ErrorText(17).starts_with("misc unexpected behavior error "));
    // Gaps in the table (8, 12, 33, 34), codes past the last one and the largest 32-bit value all
    // take the generated form.
    for (CodecError code : {8u, 12u, 33u, 34u, 37u, 38u, 1000u, 4294967295u})
        EXPECT_EQ(ErrorText(code), "Error #" + std::to_string(code) + "!");
}

TEST(ImageBasicsTest, FormatsFromExtensionsAndContent)
{
    const std::pair<const char *, ImageFormat> extensions[] = {
        {"photo.JPeG", ImageFormat::Jpeg}, {"a.jpg", ImageFormat::Jpeg},
        {"a.b.Tif", ImageFormat::Tiff},    {"x.tiff", ImageFormat::Tiff},
        {"x.png", ImageFormat::Png},       {"x.wbmp", ImageFormat::Wbmp},
        {"x.emf", ImageFormat::Emf},       {"png", ImageFormat::Png},
        {"x.jpg.txt", ImageFormat::None},  {"noextension", ImageFormat::None},
        {"x.", ImageFormat::None},         {"", ImageFormat::None},
    };
    // Only the last extension counts and case is ignored, so "x.jpg.txt" finds nothing and
    // "photo.JPeG" is JPEG; a bare "png" with no dot still maps to PNG, while a trailing dot or an
    // empty path gives None.
    for (const auto &[path, format] : extensions)
        EXPECT_EQ(FormatFromExtension(path), format) << path;
    // The stored-extension lookup takes the extension alone and accepts fewer formats than
    // FormatFromExtension: "wbmp" is refused here although "x.wbmp" maps to Wbmp above.
    EXPECT_EQ(FormatFromStoredExtension("JPEG"), ImageFormat::Jpeg);
    EXPECT_EQ(FormatFromStoredExtension("wbmp"), ImageFormat::None);

    const std::pair<std::string, ImageFormat> heads[] = {
        {"\xFF\xD8\xFF\xE0", ImageFormat::Jpeg},
        {"\x89PNG\r\n\x1A\n", ImageFormat::Png},
        {std::string("II*\0", 4), ImageFormat::Tiff},
        {std::string("MM\0*", 4), ImageFormat::Tiff},
        {"GIF89a", ImageFormat::Gif},
        {"8BPS", ImageFormat::Psd},
        {"hello", ImageFormat::None},
        {"", ImageFormat::None},
    };
    // The format is found from the leading bytes alone; unknown or empty input gives None.
    for (const auto &[head, format] : heads) {
        const auto *bytes = reinterpret_cast<const std::uint8_t *>(head.data());
        EXPECT_EQ(FormatFromContent(std::span(bytes, head.size())), format) << head;
    }
}

TEST(ImageBasicsTest, MemoryOperationsKeepTheInvariants)
{
    CIDImage image;
    EXPECT_TRUE(image.IsEmpty());
    EXPECT_EQ(image.ResolutionX(), 96u);
    EXPECT_EQ(image.EditSource(), -1);
    // A return of 0 means success for Allocate, CopyFrom and AdoptPixels alike.
    ASSERT_EQ(image.Allocate(4, 3), 0u);
    // Three bytes per pixel: 4 × 3 pixels × 3 = 36 bytes, all starting at zero.
    EXPECT_EQ(image.PixelBytes(), 36u);
    EXPECT_EQ(std::count(image.Pixels(), image.Pixels() + 36, 0), 36);
    image.SetName("holiday");
    image.SetResolution(300, 300);
    image.SetFormat(ImageFormat::Png);

    CIDImage copy;
    // CopyFrom also copies the name, resolution and format, and gives the copy its own pixel
    // buffer.
    ASSERT_EQ(copy.CopyFrom(image), 0u);
    EXPECT_EQ(copy.Name(), "holiday");
    EXPECT_EQ(copy.ResolutionX(), 300u);
    EXPECT_EQ(copy.Format(), ImageFormat::Png);
    EXPECT_NE(copy.Pixels(), image.Pixels());

    CIDImage taken;
    // TakeFrom moves the pixels and metadata, leaving the source empty with width 0.
    taken.TakeFrom(copy);
    EXPECT_TRUE(copy.IsEmpty());
    EXPECT_EQ(copy.Width(), 0);
    EXPECT_EQ(taken.Width(), 4);
    EXPECT_EQ(taken.Name(), "holiday");

    CIDImage empty;
    // Copying from an empty image fails with 1 and leaves the destination empty as well.
    EXPECT_EQ(taken.CopyFrom(empty), 1u);
    EXPECT_TRUE(taken.IsEmpty());

    // Clear drops the pixels, format and name.
    image.Clear();
    EXPECT_TRUE(image.IsEmpty());
    EXPECT_EQ(image.Format(), ImageFormat::None);
    EXPECT_TRUE(image.Name().empty());
    EXPECT_EQ(image.ResolutionX(), 300u); // left as it was

    // A zero side fails, and so does 100000 × 100000 (ten billion pixels); neither failure leaves
    // any pixels behind.
    EXPECT_EQ(image.Allocate(0, 5), 1u);
    EXPECT_EQ(image.Allocate(100000, 100000), 1u); // over the pixel limit
    EXPECT_TRUE(image.IsEmpty());

    MemoryHandle wrongSize = AllocateBlock(10);
    // A 2 × 2 picture needs 2 × 2 × 3 = 12 bytes, so a 10-byte block is refused with 5 and stays
    // with the caller to free.
    EXPECT_EQ(image.AdoptPixels(wrongSize, 2, 2), 5u);
    FreeBlock(wrongSize);
    MemoryHandle block = AllocateBlock(12);
    // On success the image holds the very block it was given, not a copy.
    ASSERT_EQ(image.AdoptPixels(block, 2, 2), 0u);
    EXPECT_EQ(image.PixelHandle(), block);
    // ReleasePixels hands the block back, ownership included, so the caller must free it.
    MemoryHandle released = image.ReleasePixels();
    EXPECT_EQ(released, block);
    EXPECT_TRUE(image.IsEmpty());
    FreeBlock(released);
}

TEST(ImageBasicsTest, StoredFilesLoadByExtensionAndContent)
{
    CIDImage image;
    test::FromRgb(test::TestPicture(20, 10), image);
    std::vector<std::uint8_t> png;
    ASSERT_EQ(image.SaveMemory(png, ImageFormat::Png, 0), 0u);
    std::vector<std::uint8_t> stored(4);
    const auto count = static_cast<std::uint32_t>(png.size());
    // Stored data begins with the PNG's byte count as a 4-byte little-endian length.
    for (int i = 0; i < 4; ++i)
        stored[i] = static_cast<std::uint8_t>(count >> (8 * i));
    stored.insert(stored.end(), png.begin(), png.end());

    CIDImage loaded;
    // LoadMemoryByExtension returns 1 on success, unlike the 0 that LoadFile returns.
    EXPECT_EQ(loaded.LoadMemoryByExtension(stored, "PNG"), 1);
    EXPECT_EQ(loaded.Width(), 20);
    // Content decides over the stated extension: data named "jpg" still loads, as PNG.
    EXPECT_EQ(loaded.LoadMemoryByExtension(stored, "jpg"), 1); // the extension lies
    EXPECT_EQ(loaded.Format(), ImageFormat::Png);
    // Raising the low byte of the length makes it claim one byte more than follows, and the load
    // fails with the image emptied.
    stored[0] += 1; // one byte more than there is
    EXPECT_EQ(loaded.LoadMemoryByExtension(stored, "png"), 0);
    EXPECT_TRUE(loaded.IsEmpty());
    // Three bytes cannot even hold the length prefix.
    EXPECT_EQ(loaded.LoadMemoryByExtension(std::span(stored.data(), 3), "png"), 0);
}

TEST(ImageBasicsTest, SaveMemoryNeedsRoomAndPixels)
{
    CIDImage image;
    std::vector<std::uint8_t> buffer(100000);
    // The buffer form of SaveMemory returns the bytes written, so 0 means failure, here from an
    // empty image.
    EXPECT_EQ(image.SaveMemory(buffer.data(), buffer.size(), ImageFormat::Jpeg, 80), 0u);
    EXPECT_EQ(image.SaveFile("/nonexistent/x.jpg", ImageFormat::Jpeg, 80), 4u);

    test::FromRgb(test::TestPicture(64, 48), image);
    std::vector<std::uint8_t> grown;
    ASSERT_EQ(image.SaveMemory(grown, ImageFormat::Jpeg, 80), 0u);
    // One byte short of the encoded size writes nothing and returns 0; the exact size returns the
    // full count, with the same bytes as the growing vector.
    EXPECT_EQ(image.SaveMemory(buffer.data(), grown.size() - 1, ImageFormat::Jpeg, 80), 0u);
    EXPECT_EQ(image.SaveMemory(buffer.data(), grown.size(), ImageFormat::Jpeg, 80), grown.size());
    EXPECT_EQ(std::memcmp(buffer.data(), grown.data(), grown.size()), 0);
    // With no format the vector form fails, with code 4.
    EXPECT_EQ(image.SaveMemory(grown, ImageFormat::None, 80), 4u);
    EXPECT_EQ(image.SaveFile("/nonexistent/x.jpg", ImageFormat::Jpeg, 80), 4u);
}

TEST(ImageBasicsTest, PackedBitmapsRoundTrip)
{
    CIDImage image;
    const test::Rgb picture = test::TestPicture(5, 3); // odd width: rows are padded
    test::FromRgb(picture, image);
    image.SetResolution(300, 300);
    MemoryHandle dib = image.CreateDib();
    ASSERT_NE(dib, nullptr);
    const std::uint8_t *bytes = BlockData(dib);
    // Each row is 5 × 3 = 15 bytes, rounded up to a multiple of 4, giving 16; the block is then 40
    // + 48 = 88 bytes.
    const std::size_t stride = 16; // 5 x 3 bytes rounded up to 4
    EXPECT_EQ(BlockSize(dib), 40 + stride * 3);
    EXPECT_EQ(bytes[0], 40);
    EXPECT_EQ(bytes[14], 24);
    EXPECT_EQ(bytes[20], stride * 3);
    // The last row comes first, blue before red.
    EXPECT_EQ(bytes[40], picture.pixels[2 * 15 + 2]);
    // Rows are 15 bytes in the RGB test picture, so index 30 is the red byte of the last row's
    // first pixel, and index 32 (checked above) is its blue byte.
    EXPECT_EQ(bytes[42], picture.pixels[2 * 15]);

    CIDImage back;
    ASSERT_EQ(back.LoadDib(dib), 1);
    EXPECT_EQ(test::MaxDifference(test::ToRgb(back), picture), 0);
    // The resolution survives the round trip through the bitmap header.
    EXPECT_EQ(back.ResolutionX(), 300u);
    FreeBlock(dib);

    // A top-down 32-bit bitmap with colour masks, as clipboards hand them over.
    MemoryHandle masked = AllocateBlock(40 + 12 + 2 * 4);
    // The block holds the header, then three 4-byte masks at 40, then two 4-byte pixels at 52.
    std::uint8_t *m = BlockData(masked);
    const std::uint8_t header[] = {40, 0, 0, 0, 2, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 32, 0, 3};
    std::memcpy(m, header, sizeof header);
    const std::uint8_t masks[] = {0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0};
    std::memcpy(m + 40, masks, sizeof masks);
    const std::uint8_t pixels[] = {1, 2, 3, 0, 4, 5, 6, 0};
    std::memcpy(m + 52, pixels, sizeof pixels);
    ASSERT_EQ(back.LoadDib(masked), 1);
    EXPECT_EQ(back.Width(), 2);
    EXPECT_EQ(back.Height(), 1);
    // The first pixel's bytes 1, 2, 3 come out reversed, putting 3 at index 0; from the second
    // pixel's 4, 5, 6, the 4 lands at index 5.
    EXPECT_EQ(back.Pixels()[0], 3);
    EXPECT_EQ(back.Pixels()[5], 4);

    // Damaged headers: too short, too tall for the block, unknown depth.
    std::uint8_t *h = BlockData(masked);
    // A failed load leaves the image empty.
    h[8] = 100; // height 100 (bottom-up) does not fit the block
    h[9] = h[10] = h[11] = 0;
    EXPECT_EQ(back.LoadDib(masked), 0);
    EXPECT_TRUE(back.IsEmpty());
    h[8] = 1;
    // Bitmaps of depth 16 are refused.
    h[14] = 16;
    EXPECT_EQ(back.LoadDib(masked), 0);
    FreeBlock(masked);
    MemoryHandle tiny = AllocateBlock(20);
    EXPECT_EQ(back.LoadDib(tiny), 0);
    // A block too short for the header fails, as does a null handle.
    EXPECT_EQ(back.LoadDib(nullptr), 0);
    FreeBlock(tiny);
}

} // namespace
} // namespace vmk
