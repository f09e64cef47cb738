/*
 * Tests entries of the form name (WIDTHxHEIGHT), the box that each attachment-size setting
 * selects, and LoadMailPhoto. LoadMailPhoto asks a photo source for a fitted JPEG and keeps the
 * picture's own size rather than the box.
 */
#include "mail/MailPhotos.h"

#include <map>

#include <gtest/gtest.h>

namespace vmk {
namespace {

TEST(MailPhotosTest, AttachmentEntries)
{
    EXPECT_EQ(FormatAttachmentEntry({"harbour", 640, 400}), "harbour (640x400)");
    struct Case
    {
        const char *entry;
        std::optional<AttachmentEntry> parsed;
    };
    // The size comes from the last bracketed group, so a name may itself hold brackets, and the
    // blank before it is optional. An entry is refused when the name is empty, a number is zero,
    // missing, not all digits, too large or overflowing, or there is no bracketed group.
    const Case cases[] = {
        {"harbour (640x400)", AttachmentEntry{"harbour", 640, 400}},
        {"Trip (2) (1600x1200)", AttachmentEntry{"Trip (2)", 1600, 1200}},
        {"no blank(320x200)", AttachmentEntry{"no blank", 320, 200}},
        {"harbour", std::nullopt},
        {"harbour (640x)", std::nullopt},
        {"harbour (x400)", std::nullopt},
        {"harbour (0x400)", std::nullopt},
        {"harbour (640x400000)", std::nullopt},
        {"harbour (99999999999999999999x1)", std::nullopt},
        {"harbour (64ax40)", std::nullopt},
        {" (640x400)", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        const std::optional<AttachmentEntry> parsed = ParseAttachmentEntry(c.entry);
        // ASSERT stops the test here so the dereferences below never run on an empty result.
        ASSERT_EQ(parsed.has_value(), c.parsed.has_value()) << c.entry;
        if (parsed) {
            EXPECT_EQ(parsed->name, c.parsed->name) << c.entry;
            EXPECT_EQ(parsed->width, c.parsed->width) << c.entry;
            EXPECT_EQ(parsed->height, c.parsed->height) << c.entry;
        }
    }
}

TEST(MailPhotosTest, AttachmentSizesBySetting)
{
    // Settings 0 to 3 pick growing boxes; 4 and -1 fall back to the setting 0 box of 320x200.
    const std::pair<int, std::string> cases[] = {{0, "(320x200)"}, {1, "(640x400)"},
                                                 {2, "(800x600)"}, {3, "(1600x1200)"},
                                                 {4, "(320x200)"}, {-1, "(320x200)"}};
    for (const auto &[setting, text] : cases) {
        SCOPED_TRACE(setting);
        // The entry has an empty name, so the formatted text starts with the blank before the
        // size.
        EXPECT_EQ(FormatAttachmentEntry(AttachmentSize(setting)), " " + text) << setting;
    }
}

// Serves JPEGs from a map and logs every request as "name WxH use", including those for names it
// lacks.
class FakePhotoSource final : public MailPhotoSource
{
public:
    std::map<std::string, FittedJpeg> photos;
    std::vector<std::string> requests;

    std::optional<FittedJpeg> fittedJpeg(std::string_view name, int width, int height,
                                         MailPhotoUse use) override
    {
        requests.push_back(std::string(name) + " " + std::to_string(width) + "x"
                           + std::to_string(height)
                           + (use == MailPhotoUse::Inline ? " inline" : " attachment"));
        const auto found = photos.find(std::string(name));
        if (found == photos.end())
            return std::nullopt;
        return found->second;
    }
};

TEST(MailPhotosTest, PhotosComeFromTheSourceAtTheirSendSize)
{
    FakePhotoSource source;
    // The stored picture is 640x320 while the box asked for below is 640x400.
    source.photos["harbour"] = {{0xFF, 0xD8, 0xFF, 0xD9}, 640, 320};
    const MailPhoto found = LoadMailPhoto(source, "harbour", 640, 400, MailPhotoUse::Attachment);
    EXPECT_EQ(found.name, "harbour");
    EXPECT_EQ(found.jpeg.size(), 4u);
    EXPECT_EQ(found.width, 640); // the size the picture has, not the box
    EXPECT_EQ(found.height, 320);
    // A photo the source lacks yields a MailPhoto with no bytes instead of an error.
    const MailPhoto missing = LoadMailPhoto(source, "gone", 320, 200, MailPhotoUse::Inline);
    EXPECT_TRUE(missing.jpeg.empty());
    EXPECT_EQ(source.requests,
              (std::vector<std::string>{"harbour 640x400 attachment", "gone 320x200 inline"}));
}

} // namespace
} // namespace vmk
