/*
 * Tests of address handling for outgoing mail. IsPlausibleAddress checks a bare address, and
 * FormatMailbox writes a recipient as a mailbox. ResolveRecipients splits a ";"-separated line,
 * resolves each piece through an AddressBook and appends Recipients with the requested class. It
 * asks once, through a UserPrompt, whether to send without the names it could not resolve.
 * ScriptedUserPrompt answers from queued answers and records each prompt shown.
 */
#include "mail/Addresses.h"

#include <map>

#include <gtest/gtest.h>

namespace vmk {
namespace {

// An address book that knows a few names and can be made unreachable.
class FakeAddressBook final : public AddressBook
{
public:
    bool reachable = true;
    std::map<std::string, Recipient> known;

    bool logon() override { return reachable; }
    bool canResolve() const override { return true; }
    // Exact, case-sensitive lookup in known. The bool argument is ignored.
    std::optional<Recipient> resolve(std::string_view name, bool) override
    {
        const auto found = known.find(std::string(name));
        if (found == known.end())
            return std::nullopt;
        return found->second;
    }
};

TEST(AddressesTest, PlausibleAddresses)
{
    for (const char *good : {"anna@example.com", "a.b+c@mail.example.org", "x@y.z"})
        EXPECT_TRUE(IsPlausibleAddress(good)) << good;
    // The refused forms include a domain with no dot or a doubled dot, a second "@", angle
    // brackets, quotes, ";", spaces and a CRLF that could start another header line.
    for (const char *bad : {"", "anna", "anna@", "@example.com", "anna@example", "anna@.com",
                            "anna@example.", "anna@exa..mple.com", "an na@example.com",
                            "anna@example.com>", "a@b@example.com", "anna@example.com\r\nRCPT",
                            "<anna@example.com>", "anna@exam;ple.com", "anna\"@example.com"})
        EXPECT_FALSE(IsPlausibleAddress(bad)) << bad;
}

// BareAddress strips an "SMTP:" prefix. A name that equals the address, or is empty, gives the
// bare address. A comma or quote forces a quoted name with backslash escapes, and non-ASCII names
// become a UTF-8 Base64 encoded word. CR and LF are removed from the name.
TEST(AddressesTest, MailboxFormsAndPrefixes)
{
    EXPECT_EQ(BareAddress("SMTP:anna@example.com"), "anna@example.com");
    EXPECT_EQ(BareAddress("anna@example.com"), "anna@example.com");
    const std::pair<Recipient, std::string> cases[] = {
        {{RecipientClass::To, "anna@example.com", "anna@example.com"}, "anna@example.com"},
        {{RecipientClass::To, "", "anna@example.com"}, "anna@example.com"},
        {{RecipientClass::To, "Anna Berg", "SMTP:anna@example.com"},
         "Anna Berg <anna@example.com>"},
        {{RecipientClass::To, "Berg, Anna", "anna@example.com"},
         "\"Berg, Anna\" <anna@example.com>"},
        {{RecipientClass::To, "Say \"hi\"", "anna@example.com"},
         "\"Say \\\"hi\\\"\" <anna@example.com>"},
        {{RecipientClass::To, "J\xC3\xB6rg", "j@example.com"},
         "=?UTF-8?B?SsO2cmc=?= <j@example.com>"},
        {{RecipientClass::To, "Anna\r\nBcc: eve@example.com", "anna@example.com"},
         "\"AnnaBcc: eve@example.com\" <anna@example.com>"},
    };
    for (const auto &[recipient, text] : cases) {
        SCOPED_TRACE(recipient.displayName);
        EXPECT_EQ(FormatMailbox(recipient), text) << recipient.displayName;
    }
}

TEST(AddressesTest, WithoutAddressBookAddressesStandForThemselves)
{
    NoAddressBook book;
    ScriptedUserPrompt prompt;
    std::vector<Recipient> recipients;
    // Surrounding whitespace, line ends and empty pieces are skipped. Each address becomes its own
    // display name and takes the Cc class passed in.
    EXPECT_EQ(ResolveRecipients("  anna@example.com;\nbob@example.org\r\n;;", RecipientClass::Cc,
                                true, book, prompt, recipients),
              ResolveResult::Resolved);
    ASSERT_EQ(recipients.size(), 2u);
    EXPECT_EQ(recipients[0].address, "anna@example.com");
    EXPECT_EQ(recipients[0].displayName, "anna@example.com");
    EXPECT_EQ(recipients[0].recipientClass, RecipientClass::Cc);
    EXPECT_EQ(recipients[1].address, "bob@example.org");
    EXPECT_TRUE(prompt.shown().empty());
}

// Both unresolved names are listed in one prompt, each followed by "; ". Yes keeps the one
// resolved address; No returns Declined and adds no recipients.
TEST(AddressesTest, UnresolvedNamesAreAskedAbout)
{
    struct Case
    {
        PromptAnswer answer;
        ResolveResult result;
        std::size_t recipients;
    };
    for (const Case &c : {Case{PromptAnswer::Yes, ResolveResult::Resolved, 1},
                          Case{PromptAnswer::No, ResolveResult::Declined, 0}}) {
        NoAddressBook book;
        ScriptedUserPrompt prompt;
        prompt.queue(c.answer);
        std::vector<Recipient> recipients;
        EXPECT_EQ(ResolveRecipients("anna@example.com; Uncle Bob;carl", RecipientClass::To, true,
                                    book, prompt, recipients),
                  c.result);
        EXPECT_EQ(recipients.size(), c.recipients);
        ASSERT_EQ(prompt.shown().size(), 1u);
        EXPECT_EQ(prompt.shown()[0].text,
                  "The following names could not be resolved:\nUncle Bob; carl; \nEnter Yes to "
                  "send without these names or No to cancel");
        EXPECT_EQ(prompt.shown()[0].buttons, PromptButtons::YesNo);
    }
}

// The book's Originator class gives way to the requested To, and "SMTP:" is stripped. Broken
// resolves, but its address fails the plausibility check, so it is listed in the prompt like an
// unknown name.
TEST(AddressesTest, AddressBookResolvesNamesAndItsAddressesAreChecked)
{
    FakeAddressBook book;
    book.known["Anna"] = {RecipientClass::Originator, "Anna Berg", "SMTP:anna@example.com"};
    book.known["Broken"] = {RecipientClass::Originator, "Broken", "SMTP:no address"};
    ScriptedUserPrompt prompt;
    prompt.queue(PromptAnswer::Yes);
    std::vector<Recipient> recipients;
    EXPECT_EQ(ResolveRecipients("Anna;Broken", RecipientClass::To, true, book, prompt, recipients),
              ResolveResult::Resolved);
    ASSERT_EQ(recipients.size(), 1u);
    EXPECT_EQ(recipients[0].displayName, "Anna Berg");
    EXPECT_EQ(recipients[0].address, "anna@example.com");
    EXPECT_EQ(recipients[0].recipientClass, RecipientClass::To);
    ASSERT_EQ(prompt.shown().size(), 1u);
    EXPECT_NE(prompt.shown()[0].text.find("Broken; "), std::string::npos);
}

} // namespace
} // namespace vmk
