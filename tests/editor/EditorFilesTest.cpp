/*
 * Checks the editor's file helpers. These cover the JPEG quality setting kept in a settings store,
 * the save format picked from a path's extension, and a save that replaces its target through a
 * temporary file. They also cover the size, memory, title and error texts, the panel values that
 * become operations, and the memory-in-use counter.
 */
#include "editor/EditorFiles.h"

#include "TempDir.h"
#include "editor/FunctionPanels.h"
#include "platform/SettingsStore.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <gtest/gtest.h>

namespace vmk::editor {
namespace {

TEST(EditorFiles, JpegQualityOutsideItsRangeReadsAsTheDefault)
{
    const struct
    {
        std::optional<int> stored;
        int read;
    } cases[] = {{std::nullopt, 75}, {50, 50}, {100, 100}, {49, 75}, {101, 75}, {-5, 75}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
        MemorySettingsStore settings;
        if (c.stored)
            settings.setInt(kEditorSection, kJpegQualityKey, *c.stored);
        EXPECT_EQ(JpegQuality(settings), c.read);
    }
    MemorySettingsStore settings;
    // SetJpegQuality refuses values outside that range and stores the valid ones.
    EXPECT_FALSE(SetJpegQuality(settings, 101));
    EXPECT_TRUE(SetJpegQuality(settings, 90));
    EXPECT_EQ(JpegQuality(settings), 90);
}

TEST(EditorFiles, AnUnknownExtensionSavesAsJpeg)
{
    const struct
    {
        const char *path;
        ImageFormat format;
    } cases[] = {{"/p/a.png", ImageFormat::Png}, {"/p/a.TIF", ImageFormat::Tiff},
                 {"/p/a.bmp", ImageFormat::Bmp}, {"/p/a.xyz", ImageFormat::Jpeg},
                 {"/p/a", ImageFormat::Jpeg},    {"/p/a.gif", ImageFormat::Gif}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(SaveFormat(c.path), c.format);
    }
}

std::string Bytes(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(EditorFiles, ASaveReplacesTheFileWholeOrNotAtAll)
{
    test::TempDir dir;
    CIDImage image;
    ASSERT_EQ(image.Allocate(8, 6), codec::kOk);
    const auto target = dir / "picture.unknown";
    {
        std::ofstream(target) << "old";
    }
    ASSERT_EQ(SavePicture(image, target, 75), codec::kOk);
    // Every JPEG file opens with the bytes FF D8, so the unknown extension was written as JPEG,
    // and the temporary .saving file must be gone after the save.
    EXPECT_EQ(Bytes(target).substr(0, 2), "\xFF\xD8"); // JPEG
    EXPECT_FALSE(std::filesystem::exists(dir / "picture.unknown.saving"));

    CIDImage empty;
    // A failed save of an empty picture leaves the earlier file with its JPEG bytes, and a save
    // into a folder that does not exist also fails.
    EXPECT_NE(SavePicture(empty, target, 75), codec::kOk);
    EXPECT_EQ(Bytes(target).substr(0, 2), "\xFF\xD8");
    EXPECT_NE(SavePicture(image, dir / "missing" / "a.jpg", 75), codec::kOk);
    // GIF is never written; with no one to offer PNG instead nothing is.
    EXPECT_EQ(SavePicture(image, dir / "a.gif", 75), codec::kAborted);
    // Only picture.unknown remains: no temporary file and no a.gif were left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(EditorFiles, Texts)
{
    // The width is right-aligned in five characters, while the height is not padded.
    EXPECT_EQ(SizeText(4000, 3000), " 4000x3000");
    EXPECT_EQ(SizeText(12, 5), "   12x5");
    // The byte count is shown in millions with three decimals, so 12345678 gives 12.346.
    EXPECT_EQ(MemoryText(12345678), "  12.346MB");
    EXPECT_EQ(MemoryText(0), "  0.000MB");

    EXPECT_EQ(EditorTitle(""), "VMK Retouch");
    EXPECT_EQ(EditorTitle("/p/a.jpg"), "VMK Retouch - /p/a.jpg");
    EXPECT_EQ(OpenFailedText("/p/a.jpg"),
              "Unable to open /p/a.jpg\nEither file does not exist or file is not a valid image "
              "file");
}

TEST(FunctionPanels, ValuesMakeTheOperationAndOkRecordsOnlyAChange)
{
    const int autoValues[] = {10, -20}; // the panel's brightness, then saturation
    // Panel values come in slider order and fill the parameters by position.
    const EditOperation automatic = MakeOperation(FunctionId::AutoAdjust, autoValues);
    EXPECT_EQ(std::get<AutoAdjustParams>(automatic.params).brightness, 10);
    EXPECT_EQ(std::get<AutoAdjustParams>(automatic.params).saturation, -20);
    EXPECT_EQ(automatic.name, "Auto Adjust Photo");
    EXPECT_EQ(std::get<RotateParams>(MakeOperation(FunctionId::RotateLeft).params).degrees, -90);

    const int zeros[] = {0, 0, 0};
    const int one[] = {0, 1, 0};
    // Hue/saturation/lightness records only when a value is nonzero, while auto adjust and rotate
    // to angle record even at zero.
    EXPECT_FALSE(RecordsOnOk(FunctionId::HueSaturationLightness, zeros));
    EXPECT_TRUE(RecordsOnOk(FunctionId::HueSaturationLightness, one));
    EXPECT_TRUE(RecordsOnOk(FunctionId::AutoAdjust, std::span(zeros, 2)));
    EXPECT_TRUE(RecordsOnOk(FunctionId::RotateAngle, std::span(zeros, 1)));
    EXPECT_EQ(PanelSliders(FunctionId::RotateAngle).front().min, -360);
    EXPECT_TRUE(PanelSliders(FunctionId::Crop).empty());
}

TEST(EditorFiles, TheMemoryPaneCountsABlockHeld)
{
    const std::size_t before = MemoryInUse();
    if (before == 0)
        GTEST_SKIP() << "this allocator (a sanitizer's) does not report its blocks";
    auto held = std::make_unique<std::uint8_t[]>(1 << 20);
    held[0] = 1;
    // A 1 MiB block that is still held must raise the count by at least its size.
    EXPECT_GE(MemoryInUse(), before + (1 << 20));
}

} // namespace
} // namespace vmk::editor
