/*
 * Converts text between UTF-8, UTF-16, code points, Windows-1252 and other Windows code pages, and
 * lower-cases and cuts UTF-8 text. DecodeOne is the single UTF-8 decoder: IsValidUtf8 uses it to
 * judge bytes, and ForEachCodePoint uses it to walk text. ForEachCodePoint turns each malformed
 * sequence into one U+FFFD, and the UTF-16, UTF-32 and lower-casing functions build on it. Each
 * path that writes UTF-8 ends in AppendUtf8, and code pages other than 1252 go through iconv to
 * little-endian UTF-32 first.
 */
#include "platform/Text.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <vector>

#include <iconv.h>

namespace vmk {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Code points of the bytes 0x80..0x9F in Windows-1252; the rest of the code page is Latin-1.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// Decodes one UTF-8 sequence starting at pos. Returns its length, or 0 when it is malformed.
std::size_t DecodeOne(std::string_view text, std::size_t pos, char32_t &codePoint)
{
    // 0xC0 and 0xC1 are left out as leads because they could only start overlong two-byte forms,
    // and leads past 0xF4 would give values past U+10FFFF. A lone continuation byte (0x80..0xBF)
    // is no lead either.
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t length;
    char32_t minimum;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        minimum = 0x80;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        minimum = 0x800;
        codePoint = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        minimum = 0x10000;
        codePoint = lead & 0x07;
    } else {
        return 0;
    }
    // The whole sequence must fit in what is left of text, so a lead near the end gives 0 rather
    // than reading past it.
    if (text.size() - pos < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[pos + i]);
        if (!IsContinuation(byte))
            return 0;
        // Each continuation adds six bits: for C3 A9 the lead gives 3, and (3 << 6) | 0x29 is
        // U+00E9.
        codePoint = (codePoint << 6) | (byte & 0x3F);
    }
    // The minimum for each length rejects overlong forms, such as E0 80 80 for U+0000. The other
    // tests reject values past U+10FFFF and UTF-16 surrogates.
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}

// Calls take(codePoint) for each character; a malformed sequence is one U+FFFD.
template<typename Take> void ForEachCodePoint(std::string_view text, Take take)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        char32_t codePoint;
        const std::size_t length = DecodeOne(text, pos, codePoint);
        // A malformed sequence skips its lead byte and every continuation byte after it, so a
        // cut-off "E2 82", or a run of stray continuation bytes, gives a single U+FFFD.
        if (length == 0) {
            codePoint = kReplacement;
            ++pos;
            while (pos < text.size() && IsContinuation(static_cast<unsigned char>(text[pos])))
                ++pos;
        } else {
            pos += length;
        }
        take(codePoint);
    }
}

void AppendWindows1252(std::string &text, unsigned char byte)
{
    // Bytes below 0x80 are ASCII, 0x80..0x9F come from kWindows1252High, and 0xA0..0xFF equal
    // their Latin-1 code point.
    if (byte < 0x80)
        text.push_back(static_cast<char>(byte));
    else if (byte < 0xA0)
        AppendUtf8(text, kWindows1252High[byte - 0x80]);
    else
        AppendUtf8(text, byte);
}

} // namespace

bool IsValidUtf8(std::string_view bytes)
{
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        // Runs of ASCII are by far the most common case in stored names and values.
        if (static_cast<unsigned char>(bytes[pos]) < 0x80) {
            ++pos;
            continue;
        }
        char32_t codePoint;
        const std::size_t length = DecodeOne(bytes, pos, codePoint);
        if (length == 0)
            return false;
        pos += length;
    }
    return true;
}

void AppendUtf8(std::string &out, char32_t codePoint)
{
    // Surrogates and values past U+10FFFF are replaced before the length is chosen, so the
    // four-byte branch only sees U+10000..U+10FFFF.
    if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        codePoint = kReplacement;
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

std::string DecodeStoredText(std::string_view bytes)
{
    // The choice is made for the whole input: one malformed sequence makes every byte be read as
    // Windows-1252.
    if (IsValidUtf8(bytes))
        return std::string(bytes);
    std::string text;
    // Each byte grows to one, two or three UTF-8 bytes, so this reserve is only an estimate.
    text.reserve(bytes.size() + bytes.size() / 2);
    for (const char c : bytes)
        AppendWindows1252(text, static_cast<unsigned char>(c));
    return text;
}

std::string Utf8FromUtf16(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t unit = text[i];
        // A high surrogate joins only with a low one right after it: D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = U+1F600.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00
            && text[i + 1] <= 0xDFFF) {
            unit = 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        AppendUtf8(out, unit); // a lone surrogate becomes U+FFFD here
    }
    return out;
}

std::u16string Utf16FromUtf8(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    ForEachCodePoint(text, [&out](char32_t codePoint) {
        // This reverses the pairing in Utf8FromUtf16: U+1F600 less 0x10000 is 0xF600, giving D83D
        // and DE00. ForEachCodePoint never yields a surrogate, so the other branch never writes a
        // lone one.
        if (codePoint >= 0x10000) {
            codePoint -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (codePoint >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(codePoint));
        }
    });
    return out;
}

std::u32string Utf32FromUtf8(std::string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    ForEachCodePoint(text, [&out](char32_t codePoint) { out.push_back(codePoint); });
    return out;
}

namespace {

// Runs of upper-case letters whose lower case is a fixed offset away; step 2 means every other
// code point of the run (the pairs of the Latin and Cyrillic extensions).
struct CaseRun
{
    char32_t first;
    char32_t last;
    std::int32_t offset;
    std::uint8_t step;
};

constexpr std::array<CaseRun, 33> kCaseRuns = {{
    {0x00C0, 0x00D6, 32, 1},   {0x00D8, 0x00DE, 32, 1},   {0x0100, 0x012E, 1, 2},
    {0x0130, 0x0130, -199, 1}, {0x0132, 0x0136, 1, 2},    {0x0139, 0x0147, 1, 2},
    {0x014A, 0x0176, 1, 2},    {0x0178, 0x0178, -121, 1}, {0x0179, 0x017D, 1, 2},
    {0x0386, 0x0386, 38, 1},   {0x0388, 0x038A, 37, 1},   {0x038C, 0x038C, 64, 1},
    {0x038E, 0x038F, 63, 1},   {0x0391, 0x03A1, 32, 1},   {0x03A3, 0x03AB, 32, 1},
    {0x0400, 0x040F, 80, 1},   {0x0410, 0x042F, 32, 1},   {0x0460, 0x0480, 1, 2},
    {0x048A, 0x04BE, 1, 2},    {0x04C1, 0x04CD, 1, 2},    {0x04D0, 0x052E, 1, 2},
    {0x0531, 0x0556, 48, 1},   {0x1E00, 0x1E94, 1, 2},    {0x1E9E, 0x1E9E, -7615, 1},
    {0x1EA0, 0x1EFE, 1, 2},    {0x1F08, 0x1F0F, -8, 1},   {0x1F18, 0x1F1D, -8, 1},
    {0x1F28, 0x1F2F, -8, 1},   {0x1F38, 0x1F3F, -8, 1},   {0x1F48, 0x1F4D, -8, 1},
    {0x2160, 0x216F, 16, 1},   {0x24B6, 0x24CF, 26, 1},   {0xFF21, 0xFF3A, 32, 1},
}};

char32_t LowerCodePoint(char32_t c)
{
    // ASCII letters take the fast path of adding 32 and never reach the table.
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? c + 32 : c;
    for (const CaseRun &run : kCaseRuns) {
        if (c < run.first)
            break; // the runs are in order
        // The step test keeps every other code point of a paired run. U+0100 becomes U+0101, while
        // U+0101 fails the test, reaches the run starting at 0x0130, and is returned unchanged.
        if (c <= run.last && (c - run.first) % run.step == 0)
            return static_cast<char32_t>(static_cast<std::int32_t>(c) + run.offset);
    }
    return c;
}

} // namespace

std::string LowerCaseText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    ForEachCodePoint(text, [&out](char32_t codePoint) {
        const char32_t lower = LowerCodePoint(codePoint);
        if (lower < 0x80)
            out.push_back(static_cast<char>(lower));
        else
            AppendUtf8(out, lower);
    });
    return out;
}

std::optional<std::string> DecodeCodePage(std::string_view bytes, unsigned codePage)
{
    std::string text;
    if (codePage == 1252) {
        for (const char c : bytes)
            AppendWindows1252(text, static_cast<unsigned char>(c));
        return text;
    }
    // Code page 1361 is looked up under the iconv name JOHAB; every other code page is looked up
    // as "CP" and its number, so 1251 becomes CP1251.
    const std::string name = codePage == 1361 ? "JOHAB" : "CP" + std::to_string(codePage);
    const iconv_t convert = iconv_open("UTF-32LE", name.c_str());
    if (convert == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    std::vector<char> in(bytes.begin(), bytes.end());
    // This gives room for four bytes per output code point. When a call fills it, iconv stops with
    // E2BIG and the loop drains the buffer and calls again.
    std::vector<char> out(4 * (2 * bytes.size() + 4));
    char *inAt = in.data();
    std::size_t inLeft = in.size();
    while (inLeft > 0) {
        char *outAt = out.data();
        std::size_t outLeft = out.size();
        const std::size_t result = iconv(convert, &inAt, &inLeft, &outAt, &outLeft);
        // errno is read at once, before AppendUtf8 and the rest of the loop run.
        const int error = errno;
        // Each four bytes are one little-endian code point, so E9 00 00 00 gives U+00E9.
        for (const char *p = out.data(); p + 4 <= outAt; p += 4) {
            const auto *u = reinterpret_cast<const unsigned char *>(p);
            AppendUtf8(text,
                       static_cast<char32_t>(u[0] | u[1] << 8 | u[2] << 16)
                           | static_cast<char32_t>(u[3]) << 24);
        }
        if (result != static_cast<std::size_t>(-1))
            break;
        if (error != E2BIG) { // an undefined or cut-off character: one byte is skipped
            AppendUtf8(text, kReplacement);
            ++inAt;
            --inLeft;
        }
    }
    iconv_close(convert);
    return text;
}

// With "aé" (61 C3 A9) and maxBytes 2, text[2] is the continuation byte A9, so end steps back to 1
// and the result is "a".
std::string_view CutToByteLimit(std::string_view text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    std::size_t end = maxBytes;
    // Step back over continuation bytes to the lead byte of the character that would be split.
    while (end > 0 && IsContinuation(static_cast<unsigned char>(text[end])))
        --end;
    return text.substr(0, end);
}

} // namespace vmk
