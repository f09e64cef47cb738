#pragma once

// Recipients: the names typed into the From, To and Cc fields turned into checked addresses,
// through an address book where the system has one.

#include "platform/UserPrompt.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vmk {

enum class RecipientClass { Originator = 0, To = 1, Cc = 2 };

struct Recipient
{
    RecipientClass recipientClass = RecipientClass::To;
    std::string displayName;
    std::string address; // bare: local@domain
};

// The system's address book. Where there is none, NoAddressBook stands in.
class AddressBook
{
public:
    virtual ~AddressBook() = default;
    // False: the address book cannot be reached.
    virtual bool logon() = 0;
    virtual void logoff() { }
    // Whether resolve() can be asked at all.
    virtual bool canResolve() const = 0;
    // The recipient a name stands for; the address may still carry a type prefix ("SMTP:").
    // allowDialog lets the book ask the user to choose among several matches.
    virtual std::optional<Recipient> resolve(std::string_view name, bool allowDialog) = 0;
    // Lets the user choose the recipients in the book's own window; to and cc come in and go
    // out as names joined by "; ". False when the book has no such window.
    virtual bool pick(std::string &to, std::string &cc)
    {
        (void)to;
        (void)cc;
        return false;
    }
};

// No address book: every name is taken for the address it spells.
class NoAddressBook final : public AddressBook
{
public:
    bool logon() override { return true; }
    bool canResolve() const override { return false; }
    std::optional<Recipient> resolve(std::string_view, bool) override { return std::nullopt; }
};

// An address that can go into a header and an SMTP command: local@domain with a non-empty local
// part, a domain of non-empty dot-separated labels, and no blank, control character or any of
// <>()[],;:\" anywhere.
bool IsPlausibleAddress(std::string_view address);

// The address without the address book's type prefix: everything up to and including the first
// ":" is removed, and CR and LF are dropped.
std::string BareAddress(std::string_view address);

// "name <address>", or the bare address when there is no name or the name is the address. A
// name with non-ASCII text becomes encoded words; one with reserved characters is quoted.
std::string FormatMailbox(const Recipient &recipient);

enum class ResolveResult { Resolved, Declined };

// Splits text at ";" and line feeds and turns each name into a recipient of the given class,
// appended to recipients. Names that neither the address book resolves nor are addresses
// themselves are listed to the user, who may send without them (Yes) or not at all (No:
// Declined).
ResolveResult ResolveRecipients(std::string_view text, RecipientClass recipientClass,
                                bool allowDialog, AddressBook &book, UserPrompt &prompt,
                                std::vector<Recipient> &recipients);

} // namespace vmk
