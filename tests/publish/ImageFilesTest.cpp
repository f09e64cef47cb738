/*
 * Exercises the image-file step of web generation: parsing ImageFiles statements into sizes, the
 * order and sources WritePhotoSizes uses for the sizes, and GenerateImageFiles over a set of
 * photos. Sizes drives WritePhotoSizes with a loader that allocates a blank picture of a given
 * size and counts its calls, and a writer that records each prefix and resulting size.
 * MemoryPictures supplies in-memory JPEG renditions in the stored layout. CountingProgress records
 * the progress reports and can cancel after a set number of them.
 */
#include "publish/ImageFiles.h"

#include "TempDir.h"
#include "images/CIDImage.h"
#include "platform/Progress.h"

#include <gtest/gtest.h>

namespace vmk::publish {
namespace {

// Returns the writes in call order as prefix:WxH entries, and reports through loads how many times
// the loader ran. Every writer call returns true, so any failure comes from parsing or loading.
std::string Sizes(const std::vector<std::string> &statements, int width, int height,
                  int *loads = nullptr)
{
    std::string out;
    std::string error;
    int count = 0;
    const bool ok = WritePhotoSizes(
        ImageSizeSpecs(statements), false,
        [&](CIDImage &image) {
            ++count;
            return image.Allocate(width, height) == codec::kOk;
        },
        [&](CIDImage &image, const ImageFileSize &size) {
            out += size.prefix + ":" + std::to_string(image.Width()) + "x"
                + std::to_string(image.Height()) + " ";
            return true;
        },
        error);
    EXPECT_TRUE(ok) << error;
    if (loads != nullptr)
        *loads = count;
    return out;
}

TEST(ImageFiles, SizesFollowTheSpecsOnAFakeLoader)
{
    // Builds one statement with quality 80, placing any extra attributes just before the closing
    // slash.
    const auto size = [](int w, int h, std::string prefix, std::string more = {}) {
        return "ImageFiles Width=\"" + std::to_string(w) + "\" Height=\"" + std::to_string(h)
            + "\" Quality=\"80\" Prefix=\"" + prefix + "\" " + more + "/";
    };
    // Eleven square sizes from 10 to 110. Only the first ten are expected to be used, so s11 never
    // appears.
    std::vector<std::string> eleven;
    for (int i = 1; i <= 11; ++i)
        eleven.push_back(size(i * 10, i * 10, "s" + std::to_string(i)));
    // Sizes are written largest first, each made from the one before, so one load usually covers a
    // whole list. A new load is counted when a size cannot come from the previous result: after an
    // enlarged size, for a UseOriginal size, and for the size after it. A height alone fits by
    // height only, so 1000 by 500 becomes 400 by 200.
    const struct
    {
        std::string label;
        std::vector<std::string> statements;
        int width;
        int height;
        std::string sizes;
        int loads;
    } cases[] = {
        {"640x480 into 800x600", {size(800, 600, "a")}, 640, 480, "a:640x480 ", 1},
        {"640x480 into 800x600 enlarged",
         {size(800, 600, "a", "Enlarge=\"Yes\"")},
         640,
         480,
         "a:800x600 ",
         1},
        {"1000x500 into 640x640", {size(640, 640, "a")}, 1000, 500, "a:1000x500 ", 1},
        {"largest first, each from the one before",
         {size(100, 75, "t"), size(800, 600, "f")},
         1600,
         1200,
         "f:800x600 t:100x75 ",
         1},
        // Equal areas: the exchange rule puts the later "b" before "a" once "c" moved away;
        // "a" is wider than "b"'s result, so it starts from the rendition again.
        {"equal areas",
         {size(100, 100, "c"), size(200, 300, "b"), size(300, 200, "a")},
         600,
         600,
         "b:200x200 a:200x200 c:100x100 ",
         2},
        {"eleven sizes, ten used", eleven, 1000, 1000,
         "s10:100x100 s9:90x90 s8:80x80 s7:70x70 s6:60x60 s5:50x50 s4:40x40 s3:30x30 s2:20x20 "
         "s1:10x10 ",
         1},
        // No Width and Height: area 0, last, and written at the rendition's size.
        {"area 0",
         {"ImageFiles Prefix=\"o\"/", size(320, 240, "m")},
         1000,
         750,
         "m:320x240 o:1000x750 ",
         2},
        {"height only", {size(0, 200, "h")}, 1000, 500, "h:400x200 ", 1},
        // After an enlarged size the rendition is loaded again for its own size.
        {"area 0 after enlarging",
         {size(800, 600, "e", "Enlarge=\"Yes\""), "ImageFiles Prefix=\"o\"/"},
         640,
         480,
         "e:800x600 o:640x480 ",
         2},
        {"UseOriginal",
         {size(800, 600, "f"), size(400, 300, "u", "UseOriginal=\"Yes\""), size(200, 150, "t")},
         1600,
         1200,
         "f:800x600 u:400x300 t:200x150 ",
         3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        int loads = 0;
        EXPECT_EQ(Sizes(c.statements, c.width, c.height, &loads), c.sizes);
        EXPECT_EQ(loads, c.loads);
    }
}

// A non-numeric or negative width or height reads as 0. Enlarge accepts Yes, but UseOriginal given
// as lowercase yes stays false. The 120-character prefix comes back 102 characters long.
TEST(ImageFiles, SpecsReadTheirAttributes)
{
    const auto sizes = ImageSizeSpecs({"ImageFiles Width=\"x\" Height=\"-5\" Quality=\"90\" "
                                       "Enlarge=\"Yes\" UseOriginal=\"yes\" Prefix=\""
                                       + std::string(120, 'p') + "\"/"});
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].width, 0);
    EXPECT_EQ(sizes[0].height, 0);
    EXPECT_EQ(sizes[0].quality, 90);
    EXPECT_TRUE(sizes[0].enlarge);
    EXPECT_FALSE(sizes[0].useOriginal);
    EXPECT_EQ(sizes[0].prefix.size(), 102u);
}

// Photos whose renditions are JPEGs made in memory; an empty size has none.
class MemoryPictures final : public PhotoPictures
{
public:
    struct Photo
    {
        std::uint32_t id;
        int width;
        int height;
    };
    explicit MemoryPictures(std::vector<Photo> photos)
        : m_photos(std::move(photos))
    { }
    std::size_t count() const override { return m_photos.size(); }
    std::uint32_t id(std::size_t index) const override { return m_photos[index].id; }
    std::string name(std::size_t index) const override
    {
        return "photo " + std::to_string(m_photos[index].id);
    }
    // A width of 0 marks a photo with no rendition, and an empty StoredRendition is returned.
    // Otherwise a blank picture is encoded as JPEG at quality 80 and preceded by its length in
    // four bytes, lowest byte first.
    StoredRendition read(std::size_t index) override
    {
        StoredRendition stored;
        const Photo &photo = m_photos[index];
        if (photo.width == 0)
            return stored;
        CIDImage image;
        EXPECT_EQ(image.Allocate(photo.width, photo.height), codec::kOk);
        std::vector<std::uint8_t> jpeg;
        EXPECT_EQ(image.SaveMemory(jpeg, ImageFormat::Jpeg, 80), codec::kOk);
        // As stored: the byte count, then the bytes.
        const auto size = static_cast<std::uint32_t>(jpeg.size());
        stored.bytes = {static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8),
                        static_cast<std::uint8_t>(size >> 16),
                        static_cast<std::uint8_t>(size >> 24)};
        stored.bytes.insert(stored.bytes.end(), jpeg.begin(), jpeg.end());
        stored.extension = "jpg";
        return stored;
    }

private:
    std::vector<Photo> m_photos;
};

// Reports are counted; Cancel comes after the given number of them.
class CountingProgress final : public Progress
{
public:
    // The default of -1 never cancels.
    explicit CountingProgress(int cancelAfter = -1)
        : m_cancelAfter(cancelAfter)
    { }
    void report(const std::string &text) override { reports.push_back(text); }
    // Reports cancelled once more reports than cancelAfter have arrived. With 1, it turns true
    // after the second report.
    bool cancelled() override
    {
        return m_cancelAfter >= 0 && static_cast<int>(reports.size()) > m_cancelAfter;
    }
    std::vector<std::string> reports;

private:
    int m_cancelAfter;
};

// Sixteen photos, with ids 17 to 32, get two sizes each. The 320 by 240 rendition has the same 4:3
// shape as both boxes, so thumb files are 60 wide and full files 150 high. Files are named from
// the job prefix, the size prefix, the id and .jpg. One progress report per photo is expected, the
// first naming photo 17.
TEST(ImageFiles, EveryPhotoIsWrittenInEverySizeOnWorkers)
{
    test::TempDir dir;
    WebGenerationJob job;
    job.outputFolder = dir.path();
    job.fileNamePrefix = "p_";
    job.imageSizes = {"ImageFiles Width=\"60\" Height=\"45\" Quality=\"70\" Prefix=\"thumb\"/",
                      "ImageFiles Width=\"200\" Height=\"150\" Quality=\"80\" Prefix=\"full\"/"};
    std::vector<MemoryPictures::Photo> photos;
    for (std::uint32_t id = 1; id <= 16; ++id)
        photos.push_back({id + 16, 320, 240});
    MemoryPictures pictures(photos);
    CountingProgress progress;
    std::string error;
    ASSERT_TRUE(GenerateImageFiles(job, pictures, progress, true, 3, error)) << error;
    ASSERT_EQ(progress.reports.size(), 16u);
    EXPECT_EQ(progress.reports[0], "Generating image files for photo 17");
    for (std::uint32_t id = 17; id <= 32; ++id) {
        SCOPED_TRACE(id);
        CIDImage image;
        ASSERT_EQ(image.LoadFile(dir / ("p_thumb" + std::to_string(id) + ".jpg")), codec::kOk);
        EXPECT_EQ(image.Width(), 60);
        ASSERT_EQ(image.LoadFile(dir / ("p_full" + std::to_string(id) + ".jpg")), codec::kOk);
        EXPECT_EQ(image.Height(), 150);
    }
}

TEST(ImageFiles, AMissingPictureOrCancelEndsTheStep)
{
    test::TempDir dir;
    WebGenerationJob job;
    job.outputFolder = dir.path();
    job.imageSizes = {"ImageFiles Width=\"100\" Height=\"100\" Prefix=\"t\"/"};
    std::string error;
    {
        // The second photo has no rendition, so the step fails with this error, while the file
        // already written for photo 1 remains.
        MemoryPictures pictures({{1, 200, 200}, {2, 0, 0}, {3, 200, 200}});
        CountingProgress progress;
        EXPECT_FALSE(GenerateImageFiles(job, pictures, progress, false, 2, error));
        EXPECT_EQ(error, "Error saving images, operation aborted");
        EXPECT_TRUE(std::filesystem::exists(dir / "t1.jpg"));
    }
    {
        // Cancelling after one report returns false with an empty error, and exactly two reports
        // are made.
        MemoryPictures pictures({{4, 200, 200}, {5, 200, 200}, {6, 200, 200}});
        CountingProgress progress(1);
        EXPECT_FALSE(GenerateImageFiles(job, pictures, progress, false, 2, error));
        EXPECT_EQ(error, "");
        EXPECT_EQ(progress.reports.size(), 2u);
    }
    // A prefix that would leave the folder is refused.
    job.fileNamePrefix = "../";
    MemoryPictures pictures({{7, 200, 200}});
    CountingProgress progress;
    // The ../ prefix makes the call fail, and no file appears in the parent of the output folder.
    EXPECT_FALSE(GenerateImageFiles(job, pictures, progress, false, 1, error));
    EXPECT_FALSE(std::filesystem::exists(dir.path().parent_path() / "t7.jpg"));
}

} // namespace
} // namespace vmk::publish
