/*
 * Turns typed recipient names into checked bare addresses and formats mailboxes for headers.
 * ResolveRecipients splits the text with SplitNames and asks the address book about each name. It
 * cleans the book's answer with BareAddress and checks it with IsPlausibleAddress, falling back to
 * the typed name when that is itself an address. FormatMailbox pairs a cleaned display name with
 * the bare address, encoding or quoting the name as needed.
 */
#include "mail/Addresses.h"

#include "mail/MimeEncoding.h"

namespace vmk {
namespace {

// Characters refused anywhere in an address; bytes up to 32 and DEL are refused separately.
constexpr std::string_view kForbiddenInAddress = "<>()[],;:\\\"";
// A display name holding any of these is quoted by FormatMailbox.
constexpr std::string_view kReservedInName = "()<>[]:;@\\,.\"";

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

std::vector<std::string> SplitNames(std::string_view text)
{
    std::vector<std::string> names;
    std::size_t start = 0;
    for (std::size_t pos = 0; pos <= text.size(); ++pos) {
        if (pos == text.size() || text[pos] == ';' || text[pos] == '\n') {
            const std::string name(Trim(StripLineBreaks(text.substr(start, pos - start))));
            if (!name.empty())
                names.push_back(name);
            start = pos + 1;
        }
    }
    return names;
}

// Escapes quotes and backslashes with a backslash, so Smith, Jo becomes "Smith, Jo" with its
// quotes.
std::string QuotedName(std::string_view name)
{
    std::string out = "\"";
    for (const char c : name) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

} // namespace

bool IsPlausibleAddress(std::string_view address)
{
    // The last @ splits the local part from the domain, and it may be neither the first nor the
    // last character.
    const std::size_t at = address.rfind('@');
    if (at == std::string_view::npos || at == 0 || at + 1 >= address.size())
        return false;
    for (const char c : address) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes of 128 and above pass, so non-ASCII text is not refused here.
        if (byte <= 32 || byte == 127 || kForbiddenInAddress.find(c) != std::string_view::npos)
            return false;
    }
    const std::string_view local = address.substr(0, at);
    // A second @ in the local part is refused, so an accepted address holds exactly one.
    if (local.find('@') != std::string_view::npos)
        return false;
    const std::string_view domain = address.substr(at + 1);
    if (domain.find('.') == std::string_view::npos)
        return false;
    std::size_t labelStart = 0;
    for (std::size_t pos = 0; pos <= domain.size(); ++pos) {
        if (pos == domain.size() || domain[pos] == '.') {
            if (pos == labelStart)
                return false;
            labelStart = pos + 1;
        }
    }
    return true;
}

std::string BareAddress(std::string_view address)
{
    const std::size_t colon = address.find(':');
    if (colon != std::string_view::npos)
        address.remove_prefix(colon + 1);
    return std::string(Trim(StripLineBreaks(address)));
}

std::string FormatMailbox(const Recipient &recipient)
{
    const std::string name(Trim(StripLineBreaks(recipient.displayName)));
    const std::string address = BareAddress(recipient.address);
    // A name equal to the address would only repeat it, so the bare address is returned.
    if (name.empty() || name == address)
        return address;
    std::string shown;
    if (!IsPlainHeaderText(name))
        shown = EncodeHeaderWords(name);
    else if (name.find_first_of(kReservedInName) != std::string::npos)
        shown = QuotedName(name);
    else
        shown = name;
    return shown + " <" + address + ">";
}

ResolveResult ResolveRecipients(std::string_view text, RecipientClass recipientClass,
                                bool allowDialog, AddressBook &book, UserPrompt &prompt,
                                std::vector<Recipient> &recipients)
{
    std::vector<Recipient> resolved;
    std::vector<std::string> unresolved;
    for (const std::string &name : SplitNames(text)) {
        if (book.canResolve()) {
            // The book's answer is given the requested class and cleaned, then checked like typed
            // text. An implausible answer falls through to the typed name.
            if (std::optional<Recipient> found = book.resolve(name, allowDialog)) {
                found->recipientClass = recipientClass;
                found->address = BareAddress(found->address);
                found->displayName = StripLineBreaks(found->displayName);
                if (IsPlausibleAddress(found->address)) {
                    resolved.push_back(std::move(*found));
                    continue;
                }
            }
        }
        // A name that is itself an address stands for itself. Anything else cannot be sent to,
        // whether or not the user may be asked.
        if (IsPlausibleAddress(name))
            resolved.push_back(Recipient{recipientClass, name, name});
        else
            unresolved.push_back(name);
    }
    // Unresolved names are gathered first, so the user is asked once for all of them.
    if (!unresolved.empty()) {
        std::string question = "The following names could not be resolved:\n";
        for (const std::string &name : unresolved)
            question += name + "; ";
        question += "\nEnter Yes to send without these names or No to cancel";
        // Any answer other than Yes declines, and recipients is left untouched.
        if (prompt.ask(question, PromptButtons::YesNo) != PromptAnswer::Yes)
            return ResolveResult::Declined;
    }
    // Appending only after the prompt keeps a declined call from adding partial results.
    for (Recipient &recipient : resolved)
        recipients.push_back(std::move(recipient));
    return ResolveResult::Resolved;
}

} // namespace vmk
