/*
 * Builds a MIME message's text from a MailDraft in a fixed order. composeHeaders resolves From, To
 * and Cc through the address book and records the envelope addresses. composeBody writes the plain
 * and HTML alternatives, composeInlineImages puts the inline photos in a related part, and
 * composeAttachments puts the attachments in a mixed part. Each step appends to one growing text
 * and leaves boundaries open for a later step to close, so ComposeMessage must call the steps in
 * this order. It skips all but the headers when resolution yields fewer than two addresses.
 */
#include "mail/MimeComposer.h"

#include "platform/Text.h"

#include <algorithm>

namespace vmk {
namespace {

// It begins with the blank line that ends the header block, and readers skip the text before the
// first boundary.
constexpr std::string_view kPreamble = "\r\nThis is a multi-part message in MIME format\r\n";
constexpr std::string_view kPlainPartHeader =
    "Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: quoted-printable\r\n";
constexpr std::string_view kHtmlPartHeader =
    "Content-Type: text/html; charset=utf-8\r\nContent-Transfer-Encoding: quoted-printable\r\n";
constexpr std::string_view kHtmlStart =
    "<!doctype html public \"-//w3c//dtd html 4.0 transitional//en\">\r\n<html><head><meta "
    "http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\r\n</head>\r\n<body>\r\n";
constexpr std::string_view kHtmlEnd = "\r\n</body></html>\r\n";
// Leading whitespace makes the line it starts a folded continuation of the previous header line.
constexpr std::string_view kContinuation = "        ";

std::string MultipartType(std::string_view subtype, const std::string &boundary)
{
    // Subtype "mixed" with boundary B gives two lines: "Content-Type: multipart/mixed;", then the
    // indented boundary="B".
    return "Content-Type: multipart/" + std::string(subtype) + ";\r\n" + std::string(kContinuation)
        + "boundary=\"" + boundary + "\"\r\n";
}

// Every line end as CR LF: text from the window may end its lines with LF or CR alone.
std::string NormaliseLineEnds(std::string_view text)
{
    std::string out;
    // The extra 1/32 is room for the CRs that bare LFs gain.
    out.reserve(text.size() + text.size() / 32);
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        if (text[pos] == '\r') {
            out += "\r\n";
            // A CR already followed by LF is copied once, so "a\rb\nc\r\n" becomes
            // "a\r\nb\r\nc\r\n".
            if (pos + 1 < text.size() && text[pos + 1] == '\n')
                ++pos;
        } else if (text[pos] == '\n') {
            out += "\r\n";
        } else {
            out += text[pos];
        }
    }
    return out;
}

// Byte offsets of every character of UTF-8 text, plus its end.
std::vector<std::size_t> CharacterOffsets(std::string_view text)
{
    std::vector<std::size_t> offsets;
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        // Bytes of the form 10xxxxxx continue a character, so only lead bytes start one: "aé"
        // gives offsets 0, 1 and 3.
        if ((static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80)
            offsets.push_back(pos);
    }
    offsets.push_back(text.size());
    return offsets;
}

// A file name as a header parameter: quoted when plain, else in the RFC 2231 form.
std::string FileNameParameter(std::string_view parameter, std::string_view fileName)
{
    // Line breaks are removed and the stored text is decoded before the form is chosen, so the
    // test and the encoding see the same bytes.
    const std::string name = DecodeStoredText(StripLineBreaks(fileName));
    if (IsPlainHeaderText(name)) {
        std::string quoted;
        for (const char c : name) {
            // Inside the quoted string, quotes and backslashes are escaped with a backslash.
            if (c == '"' || c == '\\')
                quoted += '\\';
            quoted += c;
        }
        return std::string(parameter) + "=\"" + quoted + "\"";
    }
    static constexpr std::string_view kHex = "0123456789ABCDEF";
    // The RFC 2231 form names the charset, leaves the language empty and percent-encodes the
    // bytes, so a blank becomes %20.
    std::string encoded = std::string(parameter) + "*=utf-8''";
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        // Only ASCII letters, digits, "-", "." and "_" stay as they are; every other byte,
        // including each byte of a multi-byte character, is encoded.
        const bool plain = (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z')
            || (byte >= 'a' && byte <= 'z') || byte == '-' || byte == '.' || byte == '_';
        if (plain) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0x0F];
        }
    }
    return encoded;
}

} // namespace

// Each call of uniqueId reads the clock again, and with a fixed clock all four calls return the
// same id. The differing prefixes still keep the three boundaries apart.
MimeBoundaries MakeBoundaries(const UniqueIdSource &uniqueId)
{
    MimeBoundaries boundaries;
    boundaries.mixed = "---BoundaryMixed---" + uniqueId();
    boundaries.alternative = "---BoundaryAltern--" + uniqueId();
    boundaries.related = "---BoundaryRelated-" + uniqueId();
    boundaries.contentIdPrefix = "Image-" + uniqueId();
    return boundaries;
}

UniqueIdSource ClockIdSource(const MailClock &clock)
{
    // The lambda holds a reference to clock, so the clock must outlive the returned source.
    return [&clock] {
        return MakeUniqueId(clock.now());
    };
}

// m_boundaries is built from m_uniqueId, which works only if m_uniqueId is declared before it in
// the class, since C++ initialises members in declaration order.
MimeComposer::MimeComposer(const MailDraft &draft, const MailClock &clock, UniqueIdSource uniqueId,
                           AddressBook &book, UserPrompt &prompt)
    : m_draft(draft)
    , m_clock(clock)
    , m_uniqueId(std::move(uniqueId))
    , m_book(book)
    , m_prompt(prompt)
    , m_boundaries(MakeBoundaries(m_uniqueId))
{ }

ResolveResult MimeComposer::composeHeaders()
{
    // The id is the unique id followed by the sender's address, which makes it local@domain.
    std::string idDomain = BareAddress(m_draft.senderAddress);
    // The fallback starts with "@", so the id still has the local@domain form.
    if (!IsPlausibleAddress(idDomain))
        idDomain = "@localhost";
    m_text += "Message-Id: <" + m_uniqueId() + idDomain + ">\r\n";

    // When the book cannot be opened, the user is told and only the Message-Id line is written.
    // The address list stays empty, so ComposeMessage adds nothing more.
    if (!m_book.logon()) {
        m_prompt.tell(std::string(kAddressBookMissingText));
        return ResolveResult::Resolved;
    }

    struct Field
    {
        std::string_view header;
        // The references point into the draft, which outlives this array.
        const std::string &text;
        RecipientClass recipientClass;
    };
    const Field fields[] = {{"From: ", m_draft.from, RecipientClass::Originator},
                            {"To: ", m_draft.to, RecipientClass::To},
                            {"Cc: ", m_draft.cc, RecipientClass::Cc}};
    std::vector<std::string> list;
    std::string sender;
    for (const Field &field : fields) {
        std::vector<Recipient> recipients;
        // A declined resolution closes the book and empties the address list. ComposeMessage then
        // drops the text written so far.
        if (ResolveRecipients(field.text, field.recipientClass, true, m_book, m_prompt, recipients)
            == ResolveResult::Declined) {
            m_book.logoff();
            m_addressList.clear();
            return ResolveResult::Declined;
        }
        // A field with no recipients writes no header line.
        if (recipients.empty())
            continue;
        if (field.recipientClass == RecipientClass::Originator) {
            // One sender: the first name of the From field.
            recipients.resize(1);
            sender = recipients.front().address;
        }
        m_text += field.header;
        for (std::size_t i = 0; i < recipients.size(); ++i) {
            // Each recipient after the first goes on a folded continuation line.
            if (i > 0)
                m_text += ",\r\n         ";
            m_text += FormatMailbox(recipients[i]);
            // To and Cc addresses go to list in field order; duplicates are kept.
            if (field.recipientClass != RecipientClass::Originator)
                list.push_back(recipients[i].address);
        }
        m_text += "\r\n";
    }
    // Without a From address the sender address setting is the envelope sender; without either
    // the list stays empty and nothing is sent (the first entry is always the sender).
    if (sender.empty() && IsPlausibleAddress(BareAddress(m_draft.senderAddress)))
        sender = BareAddress(m_draft.senderAddress);
    // The list is the sender followed by the To and then the Cc addresses. Without a sender it
    // stays empty, even when there are recipients.
    if (!sender.empty()) {
        m_addressList.push_back(sender);
        m_addressList.insert(m_addressList.end(), list.begin(), list.end());
    }

    const std::string subject = StripLineBreaks(m_draft.subject);
    // Line breaks are stripped so the subject stays one header line, and an empty subject writes
    // no Subject line at all.
    if (!subject.empty())
        m_text += "Subject: " + HeaderText(subject) + "\r\n";
    m_book.logoff();
    m_text += MakeDateHeader(m_clock.now());
    m_text += "MIME-Version: 1.0\r\n";

    // With attachments the top level is multipart/mixed, whose first part is the alternative;
    // otherwise the alternative is the top level.
    const bool mixed = !m_draft.attachments.empty();
    m_text += MultipartType(mixed ? "mixed" : "alternative",
                            mixed ? m_boundaries.mixed : m_boundaries.alternative);
    m_text += "X-Priority: 3\r\n";
    m_text += kPreamble;
    m_text += "\r\n";
    // This opens the mixed part that holds the alternative, with its own Content-Type and the
    // blank line that ends its headers.
    if (mixed) {
        m_text += "--" + m_boundaries.mixed + "\r\n";
        m_text += MultipartType("alternative", m_boundaries.alternative);
        m_text += "\r\n";
    }
    // This boundary opens the plain part that composeBody writes next, so composeHeaders must run
    // first.
    m_text += "--" + m_boundaries.alternative + "\r\n";
    return ResolveResult::Resolved;
}

void MimeComposer::composeBody()
{
    const std::string body = DecodeStoredText(m_draft.body);
    const std::vector<std::size_t> offsets = CharacterOffsets(body);
    // offsets has one entry past the last character, so this is the character count; an empty body
    // gives 0.
    const std::size_t characters = offsets.size() - 1;

    // Content ids are the prefix followed by the photo's position.
    m_contentIds.clear();
    struct Placed
    {
        std::size_t position;
        std::size_t index;
    };
    std::vector<Placed> placed;
    for (std::size_t i = 0; i < m_draft.inlinePhotos.size(); ++i) {
        const std::size_t position = m_draft.inlinePhotos[i].position;
        // Every inline photo gets an id, even one outside the text, so the ids stay aligned with
        // inlinePhotos by index. Position 12 gives the prefix followed by "12", and two photos at
        // one position share an id.
        m_contentIds.push_back(m_boundaries.contentIdPrefix + std::to_string(position));
        // A photo at or beyond the end of the text gets no marker or tag in the body, but it is
        // still sent as a part.
        if (position < characters)
            placed.push_back({position, i});
    }
    // The stable sort keeps draft order among equal positions, so the photo listed first at a
    // character is the one that gets the tag.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed &a, const Placed &b) { return a.position < b.position; });

    // The user's text is escaped piece by piece before the image tags go in between, so nothing
    // the user typed can become markup.
    std::string plain;
    std::string html;
    std::size_t done = 0;
    for (const Placed &photo : placed) {
        if (photo.position < done)
            continue; // a second photo at the same character
        // The text between the previous photo and this one is normalised on its own, as is the
        // rest after the loop.
        const std::string before = NormaliseLineEnds(
            std::string_view(body).substr(offsets[done], offsets[photo.position] - offsets[done]));
        // The photo's own character is kept in the plain text, followed by "[Image]". The HTML
        // replaces it with the tag, so "Hi X there" with a photo at X gives "Hi X[Image] there"
        // and "Hi <img…> there".
        const std::string_view objectCharacter = std::string_view(body).substr(
            offsets[photo.position], offsets[photo.position + 1] - offsets[photo.position]);
        plain += before;
        plain += objectCharacter;
        plain += "[Image]";
        html += EscapeHtml(before);
        html += "<img SRC=\"cid:" + m_contentIds[photo.index] + "\" border=0>";
        // done moves past the photo's character, so the next piece starts after it.
        done = photo.position + 1;
    }
    const std::string rest = NormaliseLineEnds(std::string_view(body).substr(offsets[done]));
    plain += rest;
    html += EscapeHtml(rest);

    const std::string alternative = "--" + m_boundaries.alternative;
    m_text += kPlainPartHeader;
    m_text += "\r\n";
    m_text += EncodeQuotedPrintable(plain);
    // The blank line ends the plain part, and the alternative boundary opens the HTML part.
    m_text += "\r\n\r\n" + alternative + "\r\n";
    const bool related = !m_draft.inlinePhotos.empty();
    // With inline photos the HTML becomes the first part of multipart/related, so its cid
    // references find the images. The related and alternative parts stay open for
    // composeInlineImages to close.
    if (related) {
        m_text += MultipartType("related", m_boundaries.related);
        m_text += "\r\n--" + m_boundaries.related + "\r\n";
    }
    m_text += kHtmlPartHeader;
    m_text += "\r\n";
    m_text += EncodeQuotedPrintable(std::string(kHtmlStart) + html + std::string(kHtmlEnd));
    // Without inline photos the alternative is closed here, and nothing else is needed unless
    // there are attachments.
    if (!related)
        m_text += "\r\n" + alternative + "--\r\n";
}

void MimeComposer::appendPhotoParts(const std::vector<const MailPhoto *> &photos, bool inlineImages)
{
    // Inline photos belong to the related part and attachments to the mixed part.
    const std::string &boundary = inlineImages ? m_boundaries.related : m_boundaries.mixed;
    for (std::size_t i = 0; i < photos.size(); ++i) {
        const MailPhoto &photo = *photos[i];
        // An empty JPEG ends the loop, so the photos after it in this call are left out too; the
        // closing boundary below is still written.
        if (photo.jpeg.empty()) {
            // The remaining parts of this kind are left out; the message is still sent.
            m_prompt.tell(std::string(kPhotoMissingText));
            break;
        }
        // The name "harbour" gives the file name "harbour.jpg" in both the name and filename
        // parameters.
        const std::string fileName = photo.name + ".jpg";
        m_text += "\r\n--" + boundary + "\r\n";
        m_text += "Content-Type: image/jpeg;\r\n" + std::string(kContinuation)
            + FileNameParameter("name", fileName) + "\r\n";
        m_text += "Content-Transfer-Encoding: base64\r\nContent-Disposition: inline;\r\n"
            + std::string(kContinuation) + FileNameParameter("filename", fileName) + "\r\n";
        if (inlineImages)
            m_text += "Content-ID: <" + m_contentIds[i] + ">\r\n";
        m_text += "\r\n";
        m_text += EncodeBase64Lines(photo.jpeg);
    }
    // The closing boundary is written even when there are no photos or the loop stopped early.
    m_text += "\r\n--" + boundary + "--\r\n";
}

void MimeComposer::composeInlineImages()
{
    // The ids are normally filled by composeBody. If that step was skipped, they are rebuilt the
    // same way so that appendPhotoParts can index them.
    if (m_contentIds.size() != m_draft.inlinePhotos.size()) {
        m_contentIds.clear();
        for (const InlinePhoto &photo : m_draft.inlinePhotos)
            m_contentIds.push_back(m_boundaries.contentIdPrefix + std::to_string(photo.position));
    }
    std::vector<const MailPhoto *> photos;
    for (const InlinePhoto &photo : m_draft.inlinePhotos)
        photos.push_back(&photo.photo);
    appendPhotoParts(photos, true);
    // This closes the alternative that composeBody left open around the related part.
    m_text += "\r\n--" + m_boundaries.alternative + "--\r\n";
}

void MimeComposer::composeAttachments()
{
    std::vector<const MailPhoto *> photos;
    for (const MailPhoto &photo : m_draft.attachments)
        photos.push_back(&photo);
    appendPhotoParts(photos, false);
}

ComposedMessage ComposeMessage(const MailDraft &draft, const MailClock &clock,
                               UniqueIdSource uniqueId, AddressBook &book, UserPrompt &prompt)
{
    MimeComposer composer(draft, clock, std::move(uniqueId), book, prompt);
    ComposedMessage message;
    // A declined message carries no text and no addresses, only the flag.
    if (composer.composeHeaders() == ResolveResult::Declined) {
        message.declined = true;
        return message;
    }
    // The sender is always first, so at least two entries mean a sender and one recipient. With
    // fewer, the text holds only the headers.
    if (composer.addressList().size() >= 2) {
        composer.composeBody();
        // Inline images come before attachments: they close the alternative, and the attachment
        // parts then follow inside the mixed part.
        if (!draft.inlinePhotos.empty())
            composer.composeInlineImages();
        if (!draft.attachments.empty())
            composer.composeAttachments();
    }
    message.text = composer.text();
    message.addressList = composer.addressList();
    return message;
}

} // namespace vmk
