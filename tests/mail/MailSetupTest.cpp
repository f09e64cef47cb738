/*
 * Tests the message-size estimate and its status line, and the warning given once above a
 * megabyte. It also tests when mail counts as available and the notes for each case. The last test
 * covers the options page model, which picks compose mode, empties addresses on attach or on empty
 * discovery, and stores a discovered account.
 */
#include "mail/MailSetup.h"

#include "mail/AccountDiscovery.h"

#include <gtest/gtest.h>

namespace vmk {
namespace {

TEST(MailSetupTest, EstimateTable)
{
    struct Case
    {
        const char *what;
        int textLength;
        std::vector<InlinePhotoSize> inlinePhotos;
        std::vector<std::string> attachments;
        int addedWidth;
        int addedHeight;
        int size;
        const char *status;
    };
    // The rows fit a base of 100 bytes plus 2 per text character, and 0.3 byte per pixel. An
    // attachment of 640x400 adds 76,800 and an inline 320x200 adds 19,200 plus 5. A pending
    // 320x200 photo adds 19,200, and shrinking by 160x100 takes off 4,800. Two 1600x1200
    // attachments add 1,152,000.
    const Case cases[] = {
        {"1,000 characters", 1000, {}, {}, 0, 0, 2100, "approximately 0.002MB."},
        {"an inline photo", 0, {{320, 200}}, {}, 0, 0, 100 + 19205, "approximately 0.019MB."},
        {"an attachment", 0, {}, {"harbour (640x400)"}, 0, 0, 100 + 76800, "0.077MB"},
        {"an entry without a size adds nothing", 0, {}, {"harbour"}, 0, 0, 100, "0.000MB"},
        {"a photo about to be added", 0, {}, {}, 320, 200, 100 + 19200, "0.019MB"},
        {"a photo made smaller", 0, {{320, 200}}, {}, -160, -100, 100 + 19205 - 4800, "0.01"},
        {"over a megabyte",
         10,
         {},
         {"a (1600x1200)", "b (1600x1200)"},
         0,
         0,
         120 + 1152000,
         "1.152MB"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const int size = EstimateMessageSize(c.textLength, c.inlinePhotos, c.attachments,
                                             c.addedWidth, c.addedHeight);
        EXPECT_EQ(size, c.size);
        const std::string status = MessageSizeStatus(size);
        // Only part of the status is compared per row: the size in megabytes shows three decimals,
        // so 19,205 bytes reads 0.019MB.
        EXPECT_NE(status.find(c.status), std::string::npos) << status;
        // rfind starting at 0 checks that the status begins with this text.
        EXPECT_EQ(status.rfind("E-Mail message size is now approximately ", 0), 0u);
        EXPECT_NE(status.find("MB. Limit is 1.0MB"), std::string::npos);
    }
}

TEST(MailSetupTest, SizeWarningOnceAboveOneMegabyte)
{
    // due() is true only the first time the size exceeds 1,000,000. Exactly 1,000,000 does not
    // count, and a later, larger size gives no second warning.
    MessageSizeWarning warning;
    EXPECT_FALSE(warning.due(1000000));
    EXPECT_TRUE(warning.due(1000001));
    EXPECT_FALSE(warning.due(2000000));
}

TEST(MailSetupTest, AvailabilityAndNotes)
{
    struct Case
    {
        bool compose;
        const char *from;
        const char *server;
        bool tool;
        bool available;
        const char *notes;
    };
    // In attach mode only the tool decides. In compose mode both addresses are needed, and the
    // tool is not, as the last row shows.
    const Case cases[] = {
        {false, "", "", true, true, "E-Mail Support should be functional"},
        {false, "", "", false, false,
         "Simple MAPI support is not installed. You must install MAPI support to use this "
         "feature"},
        {true, "", "", true, false, "From address is required.  Server address is required.  "},
        {true, "me@example.com", "", false, false, "Server address is required.  "},
        {true, "", "mail.example.com", true, false, "From address is required.  "},
        {true, "me@example.com", "mail.example.com", false, true,
         "From and server addresses are available and MAPI support is installed.   E-mail "
         "support should work"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.compose ? "compose" : "attach") + " from=" + c.from
                     + " server=" + c.server + (c.tool ? " tool" : " no tool"));
        MailOptionsPage page;
        page.settings.compose = c.compose;
        page.settings.fromAddress = c.from;
        page.settings.serverAddress = c.server;
        EXPECT_EQ(MailAvailable(page.settings, c.tool), c.available);
        EXPECT_EQ(page.notes(c.tool), c.notes);
        EXPECT_EQ(page.composeControlsEnabled(), c.compose);
    }
}

TEST(MailSetupTest, PageChoosesComposeWithBothAddressesAndAttachmentEmptiesThem)
{
    MemorySettingsStore store;
    store.setText(settings::kMain, mailkey::kFromAddress, "me@example.com");
    store.setText(settings::kMain, mailkey::kServerAddress, "mail.example.com");
    // Option 0 is stored, yet Load picks compose because both addresses are set.
    store.setInt(settings::kMain, mailkey::kPrimaryOption, 0);
    MailOptionsPage page = MailOptionsPage::Load(store);
    EXPECT_TRUE(page.settings.compose);

    page.choose(false);
    EXPECT_EQ(page.settings.fromAddress, "");
    EXPECT_EQ(page.settings.serverAddress, "");
    page.choose(true);
    DiscoveredAccount found;
    found.address = "tim@example.org";
    found.server = "smtp.example.org";
    found.port = 465;
    found.security = SmtpSecurity::Tls;
    found.user = "tim";
    page.takeDiscovered(found);
    page.store(store);

    const MailSettings stored = ReadMailSettings(store);
    EXPECT_TRUE(stored.compose);
    // Compose mode is stored as primary option 1.
    EXPECT_EQ(store.getInt(settings::kMain, mailkey::kPrimaryOption, 0), 1);
    EXPECT_EQ(stored.fromAddress, "tim@example.org");
    EXPECT_EQ(stored.serverAddress, "smtp.example.org");
    EXPECT_EQ(stored.port, 465);
    EXPECT_EQ(stored.security, SmtpSecurity::Tls);
    EXPECT_EQ(stored.logonUser, "tim");

    // Discovery that finds nothing empties the addresses too.
    page.takeDiscovered(DiscoveredAccount{});
    EXPECT_EQ(page.settings.fromAddress, "");
    EXPECT_EQ(page.settings.serverAddress, "");
    // The port keeps 465 from the earlier discovery.
    EXPECT_EQ(page.settings.port, 465);
}

} // namespace
} // namespace vmk
