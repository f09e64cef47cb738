/*
 * Checks that an empty store reads as the defaults and that out-of-range stored values fall back
 * to them. It also checks that written settings read back, and how server address text splits into
 * host and port.
 */
#include "mail/MailSettings.h"

#include <gtest/gtest.h>

namespace vmk {
namespace {

TEST(MailSettingsTest, DefaultsAndOutOfRangeValues)
{
    MemorySettingsStore store;
    MailSettings read = ReadMailSettings(store);
    EXPECT_EQ(read.port, 587);
    EXPECT_EQ(read.security, SmtpSecurity::StartTls);
    EXPECT_EQ(read.timeoutSeconds, 60);
    EXPECT_FALSE(read.allowUnencryptedPassword);
    EXPECT_FALSE(read.blindCopyToSender);
    EXPECT_FALSE(read.log);
    EXPECT_EQ(read.attachmentSize, 0);

    // Port 70000 exceeds 65535, and the security value 7 and the timeout 0 are likewise replaced
    // by defaults. The Bcc flag 1 is kept.
    store.setInt(settings::kMain, mailkey::kServerPort, 70000);
    store.setInt(settings::kMain, mailkey::kSecurity, 7);
    store.setInt(settings::kMain, mailkey::kTimeout, 0);
    store.setInt(settings::kMain, mailkey::kBccOption, 1);
    // Attachment sizes run from 0 to 3, so 4 reads back as 0.
    store.setInt(settings::kMain, mailkey::kAttachmentSize, 4);
    read = ReadMailSettings(store);
    EXPECT_EQ(read.attachmentSize, 0);
    EXPECT_EQ(read.port, 587);
    EXPECT_EQ(read.security, SmtpSecurity::StartTls);
    EXPECT_EQ(read.timeoutSeconds, 60);
    EXPECT_TRUE(read.blindCopyToSender);

    MailSettings written;
    written.serverAddress = "mail.example.com";
    written.port = 465;
    written.security = SmtpSecurity::Tls;
    written.logonUser = "tim";
    written.attachmentSize = 3;
    WriteMailSettings(store, written);
    read = ReadMailSettings(store);
    EXPECT_EQ(read.serverAddress, "mail.example.com");
    EXPECT_EQ(read.port, 465);
    EXPECT_EQ(read.security, SmtpSecurity::Tls);
    // The password account is the logon user and the server address joined by @.
    EXPECT_EQ(read.passwordAccount(), "tim@mail.example.com");
    EXPECT_EQ(read.attachmentSize, 3);
}

TEST(MailSettingsTest, ServerAddressForms)
{
    struct Case
    {
        const char *text;
        bool ok;
        std::string host;
        int port;
    };
    // A bare IPv6 address is taken whole as the host, while brackets let a port follow. A port
    // must be all digits and lie from 1 to 65535, and the host must not be empty.
    const Case cases[] = {
        {"mail.example.com", true, "mail.example.com", 587},
        {"mail.example.com:25", true, "mail.example.com", 25},
        {"127.0.0.1:2525", true, "127.0.0.1", 2525},
        {"[::1]:465", true, "::1", 465},
        {"[::1]", true, "::1", 587},
        {"::1", true, "::1", 587},
        {"", false, "", 587},
        {":25", false, "", 587},
        {"mail.example.com:0", false, "", 587},
        {"mail.example.com:65536", false, "", 587},
        {"mail.example.com:25x", false, "", 587},
        {"[::1", false, "", 587},
        {"[::1]x", false, "", 587},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        std::string host;
        // The caller's value is the default and stays when the text names no port, as the 587 rows
        // show.
        int port = 587;
        EXPECT_EQ(ParseServerAddress(c.text, host, port), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(host, c.host) << c.text;
            EXPECT_EQ(port, c.port) << c.text;
        }
    }
}

} // namespace
} // namespace vmk
