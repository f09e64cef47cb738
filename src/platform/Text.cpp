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
    if (text.size() - pos < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[pos + i]);
        if (!IsContinuation(byte))
            return 0;
        codePoint = (codePoint << 6) | (byte & 0x3F);
    }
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
    if (IsValidUtf8(bytes))
        return std::string(bytes);
    std::string text;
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

std::optional<std::string> DecodeCodePage(std::string_view bytes, unsigned codePage)
{
    std::string text;
    if (codePage == 1252) {
        for (const char c : bytes)
            AppendWindows1252(text, static_cast<unsigned char>(c));
        return text;
    }
    const std::string name = codePage == 1361 ? "JOHAB" : "CP" + std::to_string(codePage);
    const iconv_t convert = iconv_open("UTF-32LE", name.c_str());
    if (convert == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    std::vector<char> in(bytes.begin(), bytes.end());
    std::vector<char> out(4 * (2 * bytes.size() + 4));
    char *inAt = in.data();
    std::size_t inLeft = in.size();
    while (inLeft > 0) {
        char *outAt = out.data();
        std::size_t outLeft = out.size();
        const std::size_t result = iconv(convert, &inAt, &inLeft, &outAt, &outLeft);
        const int error = errno;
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
