#pragma once

// The encodings a composed message is made of: quoted-printable text, base64 data, HTML-escaped
// text and RFC 2047 encoded words for header text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vmk {

using MailBytes = std::vector<std::uint8_t>;

// Quoted-printable with lines of at most 76 characters. A "." or "From " at the start of a line
// is encoded (=2E, =46) so that no transport can mistake it for an end of data or a mailbox
// separator; blanks before a line end and at the end are encoded as =20; CR LF is kept.
std::string EncodeQuotedPrintable(std::string_view text);

// Standard base64 (RFC 2045 alphabet, "=" padding) on one line.
std::string EncodeBase64(std::string_view bytes);
std::string EncodeBase64(const MailBytes &bytes);

// Base64 cut into lines of 76 characters, every line (the last one too) ended by CR LF.
std::string EncodeBase64Lines(const MailBytes &bytes);

// Decodes standard base64; blanks and line ends are skipped. Nothing when the text holds any
// other character, a misplaced "=" or an incomplete group.
std::optional<std::string> DecodeBase64(std::string_view text);

// HTML text for user text: "&" and "<" as entities, every blank of a run but the last as
// "&#160;", CR LF as "<br />".
std::string EscapeHtml(std::string_view text);

// The text with every CR and LF removed: header values and addresses are one line.
std::string StripLineBreaks(std::string_view text);

// Whether the text can stand in a header as it is: printable ASCII and tabs only.
bool IsPlainHeaderText(std::string_view text);

// Header text as RFC 2047 encoded words ("=?UTF-8?B?...?="), each at most 75 characters and
// never splitting a character, joined by CR LF and one blank. Bytes that are not UTF-8 are read
// as Windows-1252 first.
std::string EncodeHeaderWords(std::string_view text);

// Header text as it is when plain, else as encoded words.
std::string HeaderText(std::string_view text);

} // namespace vmk
