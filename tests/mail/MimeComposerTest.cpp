/*
 * Tests ComposeMessage and its helpers on drafts built in code, using a fixed clock so every id,
 * boundary and date is the same on each run. Three golden drafts (alternative, related, mixed) are
 * each composed and checked three ways: byte for byte against a stored .eml file, line by line for
 * CR LF endings and length, and through a Python parse whose summary must match the expected text.
 * The other tests cover the header block, ids, the date header and boundaries, header injection,
 * the recipient question, an address book that cannot log on, and a photo without data.
 */
#include "mail/MimeComposer.h"

#include "MailTestSupport.h"
#include "TempDir.h"

#include <cstdlib>

#include <gtest/gtest.h>

namespace vmk {
namespace {

using test::FixedReading;
using test::MailData;
using test::ParseWithPython;
using test::ReadFileText;
using test::TestPhoto;

// Each of these takes one character in the draft, although it is three bytes here, which is why
// the inline positions count characters.
const std::string kObject = "\xEF\xBF\xBC"; // the character an embedded photo occupies

// The two To addresses are separated by "; ". In the parsed output they appear joined with ", ".
MailDraft BaseDraft()
{
    MailDraft draft;
    draft.from = "vellumark@example.com";
    draft.to = "anna@example.com; bob@example.org";
    draft.subject = "Harbour at dusk";
    draft.senderAddress = "vellumark@example.com";
    return draft;
}

// The three structures: alternative, related with inline photos, mixed with attachments.
struct Golden
{
    // The name of the golden file under MailData. With VMK_UPDATE_GOLDEN set, this file is
    // rewritten.
    const char *file;
    MailDraft draft;
    std::string parsed; // what Python's email package reads
};

std::vector<Golden> Goldens()
{
    std::vector<Golden> goldens;

    MailDraft alternative = BaseDraft();
    // This body covers escaping. A leading dot and "From" at the start of a line survive. A double
    // space becomes "&#160; " in the HTML. "<" and "&" are escaped but ">" is not. The plain text
    // gains a final newline.
    alternative.body = "Hello Anna,\n.see  the photos\nFrom the harbour <b>&</b> ";
    goldens.push_back({"alternative.eml", alternative,
                       "From: vellumark@example.com\n"
                       "To: anna@example.com, bob@example.org\n"
                       "Subject: Harbour at dusk\n"
                       "multipart/alternative\n"
                       "  text/plain utf-8\n"
                       "    'Hello Anna,\\n.see  the photos\\nFrom the harbour <b>&</b> \\n'\n"
                       "  text/html utf-8\n"
                       "    'Hello Anna,<br />.see&#160; the photos<br />From the harbour "
                       "&lt;b>&amp;&lt;/b> '\n"
                       "defects: none\n"
                       "cid links: 0, unresolved: 0\n"});

    MailDraft related = BaseDraft();
    related.to = "anna@example.com";
    related.cc = "carl@example.net";
    related.subject = "Gr\xC3\xBC\xC3\x9F"
                      "e aus K\xC3\xB6ln";
    // Positions count characters: "Look:" puts the first object at 5. Then the object, CR LF and
    // "and" take 1 + 2 + 3 places, putting the second at 11. The literal img tag is escaped in the
    // HTML, so it adds no cid link.
    related.body = "Look:" + kObject + "\r\nand" + kObject + "<img SRC=\"cid:x\">";
    // Each content id is "Image-", then the clock's unique id "1213260102034", then the position:
    // "...5" and "...11".
    related.inlinePhotos = {{TestPhoto("harbour", 64, 40), 5}, {TestPhoto("market", 32, 20), 11}};
    goldens.push_back(
        {"related.eml", related,
         "From: vellumark@example.com\n"
         "To: anna@example.com\n"
         "Cc: carl@example.net\n"
         "Subject: Gr\xC3\xBC\xC3\x9F"
         "e aus K\xC3\xB6ln\n"
         "multipart/alternative\n"
         "  text/plain utf-8\n"
         "    'Look:"
             + kObject + "[Image]\\nand" + kObject
             + "[Image]<img SRC=\"cid:x\">\\n'\n"
               "  multipart/related\n"
               "    text/html utf-8\n"
               "      'Look:<img SRC=\"cid:Image-12132601020345\" border=0><br />and<img "
               "SRC=\"cid:Image-121326010203411\" border=0>&lt;img SRC=\"cid:x\">'\n"
               "    image/jpeg inline harbour.jpg 64x40\n"
               "    image/jpeg inline market.jpg 32x20\n"
               "defects: none\n"
               "cid links: 2, unresolved: 0\n"});

    MailDraft mixed = BaseDraft();
    mixed.body = "Two attached, one inline: " + kObject;
    // "Two attached, one inline: " is 26 characters, so the object sits at 26. Its content id ends
    // in 26.
    mixed.inlinePhotos = {{TestPhoto("market", 32, 20), 26}};
    mixed.attachments = {TestPhoto("harbour", 64, 40), TestPhoto("market", 32, 20)};
    // The accented, quoted name survives the parse with ".jpg" appended, as the second attachment
    // shows.
    mixed.attachments[1].name = "Caf\xC3\xA9 \"Zur Post\"";
    goldens.push_back({"mixed.eml", mixed,
                       "From: vellumark@example.com\n"
                       "To: anna@example.com, bob@example.org\n"
                       "Subject: Harbour at dusk\n"
                       "multipart/mixed\n"
                       "  multipart/alternative\n"
                       "    text/plain utf-8\n"
                       "      'Two attached, one inline: "
                           + kObject
                           + "[Image]\\n'\n"
                             "    multipart/related\n"
                             "      text/html utf-8\n"
                             "        'Two attached, one inline: <img "
                             "SRC=\"cid:Image-121326010203426\" border=0>'\n"
                             "      image/jpeg inline market.jpg 32x20\n"
                             "  image/jpeg inline harbour.jpg 64x40\n"
                             "  image/jpeg inline Caf\xC3\xA9 \"Zur Post\".jpg 32x20\n"
                             "defects: none\n"
                             "cid links: 1, unresolved: 0\n"});
    return goldens;
}

// The function-local static clock gives every composition in this file the same reading, so ids,
// boundaries and dates match the golden text.
ComposedMessage Compose(const MailDraft &draft, UserPrompt &prompt, AddressBook &book)
{
    static const FixedMailClock clock(FixedReading());
    return ComposeMessage(draft, clock, ClockIdSource(clock), book, prompt);
}

TEST(MimeComposerTest, GoldenMessagesAndAnIndependentParserAgree)
{
    // In update mode each golden file is overwritten before the comparison. That comparison then
    // passes, while the line checks and the Python parse still run.
    const bool update = std::getenv("VMK_UPDATE_GOLDEN") != nullptr;
    test::TempDir dir;
    for (const Golden &golden : Goldens()) {
        SCOPED_TRACE(golden.file);
        ScriptedUserPrompt prompt;
        NoAddressBook book;
        const ComposedMessage message = Compose(golden.draft, prompt, book);
        EXPECT_TRUE(prompt.shown().empty());
        if (update)
            test::WriteFile(MailData(golden.file), message.text);
        EXPECT_EQ(message.text, ReadFileText(MailData(golden.file)));

        // Every line ends with CR LF and none is longer than 78 characters.
        std::size_t start = 0;
        // Walks the message line by line. A final line without "\n" fails the ASSERT_NE, and a
        // bare "\n" fails ASSERT_GT. Length is measured without the CR, so a line of 78 characters
        // plus CR LF passes.
        while (start < message.text.size()) {
            const std::size_t end = message.text.find('\n', start);
            ASSERT_NE(end, std::string::npos);
            ASSERT_GT(end, start);
            EXPECT_EQ(message.text[end - 1], '\r');
            EXPECT_LE(end - 1 - start, 78u) << message.text.substr(start, end - start);
            start = end + 1;
        }

        const auto file = dir / golden.file;
        test::WriteFile(file, message.text);
        // The Python parse checks the structure independently of the stored text. It also counts
        // cid links that have no matching part.
        EXPECT_EQ(ParseWithPython(file), golden.parsed);
    }
}

TEST(MimeComposerTest, HeaderBlockLayout)
{
    ScriptedUserPrompt prompt;
    NoAddressBook book;
    const ComposedMessage message = Compose(BaseDraft(), prompt, book);
    // The Message-Id joins the unique id and the sender address. The To list is folded after the
    // comma onto a continuation line. A delimiter line adds "--" to the boundary, giving five
    // leading dashes.
    const std::string expectedStart = "Message-Id: <1213260102034vellumark@example.com>\r\n"
                                      "From: vellumark@example.com\r\n"
                                      "To: anna@example.com,\r\n"
                                      "         bob@example.org\r\n"
                                      "Subject: Harbour at dusk\r\n"
                                      "Date: Sun, 13 Dec 2026 00:02:03 -0000 (CET)\r\n"
                                      "MIME-Version: 1.0\r\n"
                                      "Content-Type: multipart/alternative;\r\n"
                                      "        boundary=\"---BoundaryAltern--1213260102034\"\r\n"
                                      "X-Priority: 3\r\n"
                                      "\r\n"
                                      "This is a multi-part message in MIME format\r\n"
                                      "\r\n"
                                      "-----BoundaryAltern--1213260102034\r\n";
    EXPECT_EQ(message.text.substr(0, expectedStart.size()), expectedStart);
    // The sender comes first in the address list, followed by the To recipients in order.
    EXPECT_EQ(
        message.addressList,
        (std::vector<std::string>{"vellumark@example.com", "anna@example.com", "bob@example.org"}));
}

TEST(MimeComposerTest, UniqueIdsAndDates)
{
    MailClockReading reading = FixedReading();
    EXPECT_EQ(MakeUniqueId(reading), "1213260102034");
    reading.millisecond = 999;
    reading.local.year = 2005;
    EXPECT_EQ(MakeUniqueId(reading),
              "12130501020399"
              "9");
    // With no zone name, the trailing parenthesised zone is left off.
    reading.zoneName = "";
    EXPECT_EQ(MakeDateHeader(reading), "Date: Sun, 13 Dec 2026 00:02:03 -0000\r\n");
    // Parentheses inside the zone name are removed, so they cannot end the header comment early.
    reading.zoneName = "W. Europe (Summer)";
    EXPECT_EQ(MakeDateHeader(reading),
              "Date: Sun, 13 Dec 2026 00:02:03 -0000 (W. Europe Summer)\r\n");

    int counter = 0;
    // The id source is called once per boundary in this order: mixed, alternative, related, then
    // the content-id prefix. The first three boundaries have the same width of 19 characters.
    const MimeBoundaries boundaries = MakeBoundaries([&] { return std::to_string(++counter); });
    EXPECT_EQ(boundaries.mixed, "---BoundaryMixed---1");
    EXPECT_EQ(boundaries.alternative, "---BoundaryAltern--2");
    EXPECT_EQ(boundaries.related, "---BoundaryRelated-3");
    EXPECT_EQ(boundaries.contentIdPrefix, "Image-4");
}

TEST(MimeComposerTest, HeaderValuesCannotCarryExtraHeaders)
{
    MailDraft draft = BaseDraft();
    draft.subject = "Hi\r\nBcc: eve@example.com";
    draft.to = "anna@example.com\r\nBcc: eve@example.com";
    ScriptedUserPrompt prompt;
    // The Yes answers the question about the entry that is not an address. The message then goes
    // to the remaining address.
    prompt.queue(PromptAnswer::Yes);
    NoAddressBook book;
    const ComposedMessage message = Compose(draft, prompt, book);
    EXPECT_EQ(message.text.find("\r\nBcc:"), std::string::npos);
    EXPECT_NE(message.text.find("Subject: HiBcc: eve@example.com\r\n"), std::string::npos);
    // "Bcc: eve@example.com" is no address: asked about and left out.
    EXPECT_EQ(message.addressList,
              (std::vector<std::string>{"vellumark@example.com", "anna@example.com"}));
}

TEST(MimeComposerTest, RecipientQuestionAndMissingRecipients)
{
    struct Case
    {
        const char *why;
        std::string from;
        std::string to;
        std::vector<PromptAnswer> answers;
        bool declined;
        std::vector<std::string> addressList;
    };
    // Each case queues the answers it expects to be asked. pendingAnswers() of 0 then shows the
    // question was asked exactly as often as answers were given. An empty To asks nothing, and No
    // declines with an empty list.
    const Case cases[] = {
        {"Yes sends to the address only",
         "me@example.com",
         "anna@example.com;Uncle Bob",
         {PromptAnswer::Yes},
         false,
         {"me@example.com", "anna@example.com"}},
        {"No sends nothing",
         "me@example.com",
         "anna@example.com;Uncle Bob",
         {PromptAnswer::No},
         true,
         {}},
        {"no recipient", "me@example.com", "", {}, false, {"me@example.com"}},
        {"no From: the sender setting is the sender",
         "",
         "anna@example.com",
         {},
         false,
         {"vellumark@example.com", "anna@example.com"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        MailDraft draft = BaseDraft();
        draft.from = c.from;
        draft.to = c.to;
        ScriptedUserPrompt prompt;
        for (const PromptAnswer answer : c.answers)
            prompt.queue(answer);
        NoAddressBook book;
        const ComposedMessage message = Compose(draft, prompt, book);
        EXPECT_EQ(message.declined, c.declined) << c.why;
        EXPECT_EQ(message.addressList, c.addressList) << c.why;
        EXPECT_EQ(prompt.pendingAnswers(), 0u) << c.why;
    }
}

// Claims it can resolve names but fails to log on, and resolves nothing.
class UnreachableAddressBook final : public AddressBook
{
public:
    bool logon() override { return false; }
    bool canResolve() const override { return true; }
    std::optional<Recipient> resolve(std::string_view, bool) override { return std::nullopt; }
};

TEST(MimeComposerTest, UnreachableAddressBookLeavesNoRecipients)
{
    ScriptedUserPrompt prompt;
    UnreachableAddressBook book;
    const ComposedMessage message = Compose(BaseDraft(), prompt, book);
    // Not even the sender is listed, and the failure is reported by a single prompt.
    EXPECT_TRUE(message.addressList.empty());
    ASSERT_EQ(prompt.shown().size(), 1u);
    EXPECT_EQ(prompt.shown()[0].text, "Address Book is not available");
}

TEST(MimeComposerTest, MissingPhotoIsReportedAndTheMessageStaysWellFormed)
{
    MailDraft draft = BaseDraft();
    draft.body = "Photos";
    // The middle photo has no image data. Both it and market, which comes after it, are missing
    // from the parsed message, and the message is still multipart/mixed with no defects.
    draft.attachments = {TestPhoto("harbour", 64, 40), MailPhoto{"gone", 64, 40, {}},
                         TestPhoto("market", 32, 20)};
    ScriptedUserPrompt prompt;
    NoAddressBook book;
    const ComposedMessage message = Compose(draft, prompt, book);
    ASSERT_EQ(prompt.shown().size(), 1u);
    EXPECT_EQ(prompt.shown()[0].text, "Error retreiving photo(s) for message");
    test::TempDir dir;
    test::WriteFile(dir / "m.eml", message.text);
    EXPECT_EQ(ParseWithPython(dir / "m.eml"),
              "From: vellumark@example.com\n"
              "To: anna@example.com, bob@example.org\n"
              "Subject: Harbour at dusk\n"
              "multipart/mixed\n"
              "  multipart/alternative\n"
              "    text/plain utf-8\n"
              "      'Photos\\n'\n"
              "    text/html utf-8\n"
              "      'Photos'\n"
              "  image/jpeg inline harbour.jpg 64x40\n"
              "defects: none\n"
              "cid links: 0, unresolved: 0\n");
}

} // namespace
} // namespace vmk
