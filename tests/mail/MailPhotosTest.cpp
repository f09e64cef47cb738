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
        const std::optional<AttachmentEntry> parsed = ParseAttachmentEntry(c.entry);
        ASSERT_EQ(parsed.has_value(), c.parsed.has_value()) << c.entry;
        if (parsed) {
            EXPECT_EQ(parsed->name, c.parsed->name) << c.entry;
            EXPECT_EQ(parsed->width, c.parsed->width) << c.entry;
            EXPECT_EQ(parsed->height, c.parsed->height) << c.entry;
        }
    }
}

class FakePhotoSource final : public MailPhotoSource
{
public:
    std::map<std::string, MailBytes> photos;
    std::vector<std::string> requests;

    std::optional<MailBytes> fittedJpeg(std::string_view name, int width, int height,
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
    source.photos["harbour"] = {0xFF, 0xD8, 0xFF, 0xD9};
    const MailPhoto found = LoadMailPhoto(source, "harbour", 640, 400, MailPhotoUse::Attachment);
    EXPECT_EQ(found.name, "harbour");
    EXPECT_EQ(found.jpeg.size(), 4u);
    const MailPhoto missing = LoadMailPhoto(source, "gone", 320, 200, MailPhotoUse::Inline);
    EXPECT_TRUE(missing.jpeg.empty());
    EXPECT_EQ(source.requests,
              (std::vector<std::string>{"harbour 640x400 attachment", "gone 320x200 inline"}));
}

} // namespace
} // namespace vmk
