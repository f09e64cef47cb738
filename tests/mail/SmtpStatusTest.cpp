/*
 * Checks two things. SmtpErrorText maps each listed status code to its fixed text, and codes not
 * in its table get "Unknown error". FormatSendError builds a send-failure report from an
 * SmtpStatus made of a code, a description of the step and the message content, and cuts that
 * content at 40 bytes.
 */
#include "mail/SmtpStatus.h"

#include <gtest/gtest.h>

namespace vmk {
namespace {

TEST(SmtpStatusTest, ErrorTexts)
{
    // Codes 2 and 10000 fall between known codes and -1 is negative, and all three must reach the
    // fallback text, so a lookup that matched ranges rather than exact codes would fail here.
    const std::pair<int, std::string_view> cases[] = {
        {1, "Wrong SMTP server response"},
        {3, "SMTP server error response"},
        {8, "No Recipients specified, send not possible"},
        {16, "Authentication infos not supplied"},
        {17, "Authentication failed"},
        {10040, "Message to long"},
        {10048, "Adress already in use - please wait"},
        {10060, "Connection timed out"},
        {10061, "Connection refused"},
        {10067, ""},
        {11001, "Mail Server not found"},
        {11004, "Valid name, no data record of requested type"},
        {2, "Unknown error"},
        {10000, "Unknown error"},
        {-1, "Unknown error"},
    };
    for (const auto &[code, text] : cases) {
        SCOPED_TRACE(code);
        EXPECT_EQ(SmtpErrorText(code), text) << code;
    }
}

TEST(SmtpStatusTest, ErrorMessageCutsContentAt40Characters)
{
    // Forty bytes is the cut point: content of exactly that length is shown whole, and one byte
    // more replaces the tail with "...".
    const std::string forty(40, 'c');
    struct Case
    {
        std::string content;
        std::string shown;
    };
    const Case cases[] = {
        {"", ""},
        {forty, forty},
        {forty + "d", forty + "..."},
        // Never inside a character: the euro sign at 39..41 is left out whole.
        {std::string(39, 'c') + "\xE2\x82\xAC", std::string(39, 'c') + "..."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.content);
        // Code 3 always gives the description "SMTP server error response", so only the content
        // line differs across the cases.
        const SmtpStatus status{3, "sending message text", c.content};
        // The report has four lines in fixed order: the step as a sentence ending in a period, the
        // description, the shown content, and the abort notice.
        EXPECT_EQ(FormatSendError(status),
                  "An error occurred during sending message text.\nError Description=SMTP server "
                  "error response\nMessage content="
                      + c.shown + "\nSend operation aborted");
    }
}

} // namespace
} // namespace vmk
