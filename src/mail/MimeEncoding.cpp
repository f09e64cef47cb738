/*
 * Implements the encodings of a composed message over plain byte strings: quoted-printable for
 * body text, base64 on one line or in 76-character lines, base64 decoding for server challenges,
 * HTML escaping, and header text that either stays plain or becomes UTF-8 encoded words. The
 * functions share no state; the helpers in the unnamed namespace do the per-byte work, and
 * HeaderText picks the plain or the encoded path.
 */
#include "mail/MimeEncoding.h"

#include "platform/Text.h"

#include <array>

namespace vmk {
namespace {

constexpr std::string_view kBase64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view kHexDigits = "0123456789ABCDEF";
constexpr std::size_t kQpSoftBreakAt = 73;
constexpr std::size_t kBase64LineLength = 76;

// True only for a complete CR LF pair, so a lone CR or LF is never treated as a line end: the
// quoted-printable encoder hex-encodes it and EscapeHtml copies it as it is.
bool IsCrLfAt(std::string_view text, std::size_t pos)
{
    return pos + 1 < text.size() && text[pos] == '\r' && text[pos + 1] == '\n';
}

void AppendHex(std::string &out, unsigned char byte)
{
    out += '=';
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0x0F];
}

// Packs three bytes into a 24-bit group and emits four 6-bit alphabet indexes. A tail of one byte
// gives two characters and "==", and a tail of two gives three characters and "=". For example, 4
// bytes give 8 characters, and empty input gives an empty string.
std::string EncodeBase64Bytes(const unsigned char *data, std::size_t size)
{
    std::string out;
    out.reserve((size + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < size; i += 3) {
        const std::uint32_t group = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
        out += kBase64Alphabet[(group >> 18) & 0x3F];
        out += kBase64Alphabet[(group >> 12) & 0x3F];
        out += kBase64Alphabet[(group >> 6) & 0x3F];
        out += kBase64Alphabet[group & 0x3F];
    }
    if (i < size) {
        std::uint32_t group = data[i] << 16;
        if (i + 1 < size)
            group |= data[i + 1] << 8;
        out += kBase64Alphabet[(group >> 18) & 0x3F];
        out += kBase64Alphabet[(group >> 12) & 0x3F];
        out += i + 1 < size ? kBase64Alphabet[(group >> 6) & 0x3F] : '=';
        out += '=';
    }
    return out;
}

// The inverse of kBase64Alphabet, returning -1 for any other character, "=" included.
int Base64Value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

} // namespace

std::string EncodeQuotedPrintable(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 8 + 64);
    std::size_t lineLength = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (IsCrLfAt(text, pos)) {
            out += "\r\n";
            lineLength = 0;
            pos += 2;
            continue;
        }
        const auto byte = static_cast<unsigned char>(text[pos]);
        // This check runs after soft breaks too, because lineLength is reset there. Only the "F"
        // of "From " is escaped; the rest of the word follows as plain text.
        if (lineLength == 0 && byte == '.') {
            out += "=2E";
            lineLength = 3;
            ++pos;
            continue;
        }
        if (lineLength == 0 && text.substr(pos, 5) == "From ") {
            out += "=46";
            lineLength = 3;
            ++pos;
            continue;
        }
        if (byte == ' ') {
            // Only the blank right before CR LF or the end of the text is escaped. In two blanks
            // followed by CR LF, the first stays literal and the second becomes =20, so the line
            // no longer ends in a blank.
            const bool atLineEnd = pos + 1 == text.size() || IsCrLfAt(text, pos + 1);
            if (atLineEnd) {
                out += "=20";
                lineLength += 3;
            } else {
                out += ' ';
                ++lineLength;
            }
        } else if ((byte >= 33 && byte <= 60) || (byte >= 62 && byte <= 126)) {
            out += static_cast<char>(byte);
            ++lineLength;
        } else {
            // Covers "=" itself (61), tabs, a lone CR or LF, other control bytes and every byte
            // above 126.
            AppendHex(out, byte);
            lineLength += 3;
        }
        ++pos;
        // A soft break unless the line ends here anyway; at most 73 + 3 characters per line.
        if (lineLength >= kQpSoftBreakAt && pos < text.size() && !IsCrLfAt(text, pos)) {
            out += "=\r\n";
            lineLength = 0;
        }
    }
    return out;
}

std::string EncodeBase64(std::string_view bytes)
{
    return EncodeBase64Bytes(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size());
}

std::string EncodeBase64(const MailBytes &bytes)
{
    return EncodeBase64Bytes(bytes.data(), bytes.size());
}

// Cuts the flat encoding every 76 characters. For example, 100 bytes give 136 characters, written
// as a line of 76 and a line of 60, each ended by CR LF. Empty input gives an empty string with no
// line end.
std::string EncodeBase64Lines(const MailBytes &bytes)
{
    const std::string flat = EncodeBase64(bytes);
    std::string out;
    out.reserve(flat.size() + flat.size() / kBase64LineLength * 2 + 2);
    for (std::size_t pos = 0; pos < flat.size(); pos += kBase64LineLength) {
        out.append(flat, pos, kBase64LineLength);
        out += "\r\n";
    }
    return out;
}

std::optional<std::string> DecodeBase64(std::string_view text)
{
    std::string out;
    std::uint32_t group = 0;
    int filled = 0;
    int padding = 0;
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            continue;
        // filled counts only the characters of the current group, so "=" after a complete group of
        // four, or after a single character, is rejected.
        if (c == '=') {
            // Padding only completes a group of two or three characters.
            if (filled + padding < 2)
                return std::nullopt;
            ++padding;
            if (filled + padding > 4)
                return std::nullopt;
            continue;
        }
        const int value = Base64Value(c);
        if (value < 0 || padding > 0)
            return std::nullopt;
        group = (group << 6) | static_cast<std::uint32_t>(value);
        if (++filled == 4) {
            out += static_cast<char>((group >> 16) & 0xFF);
            out += static_cast<char>((group >> 8) & 0xFF);
            out += static_cast<char>(group & 0xFF);
            group = 0;
            filled = 0;
        }
    }
    // Text with no base64 characters at all, only blanks, decodes to an empty string.
    if (filled == 0 && padding == 0)
        return out;
    // Padding is required: a final group must be two characters plus "==" (one byte) or three plus
    // "=" (two bytes). An unpadded tail of two or three characters is rejected.
    if (filled + padding != 4 || filled < 2)
        return std::nullopt;
    group <<= 6 * (4 - filled);
    out += static_cast<char>((group >> 16) & 0xFF);
    if (filled == 3)
        out += static_cast<char>((group >> 8) & 0xFF);
    return out;
}

std::string EscapeHtml(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c == '&') {
            out += "&amp;";
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == ' ') {
            // In a run of three blanks, the first two become "&#160;" and the third stays a plain
            // blank, so the run keeps its width while a line can still wrap after it.
            const bool lastOfRun = pos + 1 == text.size() || text[pos + 1] != ' ';
            out += lastOfRun ? " " : "&#160;";
        } else if (IsCrLfAt(text, pos)) {
            // The pair becomes one <br />, and the extra increment skips its LF.
            out += "<br />";
            ++pos;
        } else {
            out += c;
        }
    }
    return out;
}

std::string StripLineBreaks(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c != '\r' && c != '\n')
            out += c;
    }
    return out;
}

bool IsPlainHeaderText(std::string_view text)
{
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte != '\t' && (byte < 32 || byte > 126))
            return false;
    }
    return true;
}

std::string EncodeHeaderWords(std::string_view text)
{
    // "=?UTF-8?B?" + 60 base64 characters + "?=" is 72 characters; 60 characters carry 45 bytes.
    constexpr std::size_t kBytesPerWord = 45;
    const std::string utf8 = DecodeStoredText(text);
    std::string out;
    std::string_view rest = utf8;
    // Each piece of at most 45 bytes becomes one word of at most 72 characters, and each word
    // after the first starts a folded line. Empty text gives an empty string.
    while (!rest.empty()) {
        std::string_view piece = CutToByteLimit(rest, kBytesPerWord);
        if (!out.empty())
            out += "\r\n ";
        out += "=?UTF-8?B?";
        out += EncodeBase64(piece);
        out += "?=";
        rest.remove_prefix(piece.size());
    }
    return out;
}

std::string HeaderText(std::string_view text)
{
    // Encoded words also fold a very long subject, which no line may carry past 998 characters.
    constexpr std::size_t kLongestPlain = 900;
    // Example: a 950-character ASCII subject is plain but too long, so it is turned into encoded
    // words, which fold it across lines.
    if (IsPlainHeaderText(text) && text.size() <= kLongestPlain)
        return std::string(text);
    return EncodeHeaderWords(text);
}

} // namespace vmk
