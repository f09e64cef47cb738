#pragma once

// Composes the complete text of one message: the header block, a plain-text and an HTML version
// of the body, the photos embedded in the body as inline images and the attached photos. The
// input is plain data: the photos arrive as JPEG bytes already fitted to their send size.

#include "mail/Addresses.h"
#include "mail/MailClock.h"
#include "mail/MimeEncoding.h"
#include "platform/UserPrompt.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace vmk {

// One photo of a message, named as in the catalogue (".jpg" is added in the message).
struct MailPhoto
{
    std::string name;
    int width = 0; // the send size the JPEG was fitted to
    int height = 0;
    MailBytes jpeg; // empty: the photo could not be retrieved
};

// A photo embedded in the body: it stands at one character of the body text.
struct InlinePhoto
{
    MailPhoto photo;
    std::size_t position = 0; // in characters (code points) of the body text
};

// What the message window hands over.
struct MailDraft
{
    std::string from;
    std::string to;
    std::string cc;
    std::string subject;
    std::string body; // UTF-8; each embedded photo occupies one character
    std::vector<InlinePhoto> inlinePhotos; // in the body's object order
    std::vector<MailPhoto> attachments;
    std::string senderAddress; // the sender address setting, used for the Message-Id
};

// The three boundaries and the content id prefix of one message.
struct MimeBoundaries
{
    std::string mixed;
    std::string alternative;
    std::string related;
    std::string contentIdPrefix;
};

// Gives a new unique id each call (MakeUniqueId of the clock in the program).
using UniqueIdSource = std::function<std::string()>;

MimeBoundaries MakeBoundaries(const UniqueIdSource &uniqueId);

inline constexpr std::string_view kNoRecipientsText = "No Recipients specified, send not possible";
inline constexpr std::string_view kAddressBookMissingText = "Address Book is not available";
inline constexpr std::string_view kPhotoMissingText = "Error retreiving photo(s) for message";

class MimeComposer
{
public:
    MimeComposer(const MailDraft &draft, const MailClock &clock, UniqueIdSource uniqueId,
                 AddressBook &book, UserPrompt &prompt);

    // The header block and the address list. Declined: the user chose not to send without the
    // names that could not be resolved.
    ResolveResult composeHeaders();
    void composeBody();
    void composeInlineImages();
    void composeAttachments();

    const std::string &text() const { return m_text; }
    // The sender's bare address first, then the To and the Cc recipients; empty when no sender
    // address is known.
    const std::vector<std::string> &addressList() const { return m_addressList; }
    const MimeBoundaries &boundaries() const { return m_boundaries; }

private:
    void appendPhotoParts(const std::vector<const MailPhoto *> &photos, bool inlineImages);

    const MailDraft &m_draft;
    const MailClock &m_clock;
    UniqueIdSource m_uniqueId;
    AddressBook &m_book;
    UserPrompt &m_prompt;
    MimeBoundaries m_boundaries;
    std::string m_text;
    std::vector<std::string> m_addressList;
    std::vector<std::string> m_contentIds; // per inline photo, in object order
};

struct ComposedMessage
{
    bool declined = false; // the user declined: the send ends as if cancelled
    std::string text;
    std::vector<std::string> addressList;
};

// Every step in order, as the sending window runs them.
ComposedMessage ComposeMessage(const MailDraft &draft, const MailClock &clock,
                               UniqueIdSource uniqueId, AddressBook &book, UserPrompt &prompt);

// The program's id source: MakeUniqueId of the clock's reading at each call.
UniqueIdSource ClockIdSource(const MailClock &clock);

} // namespace vmk
