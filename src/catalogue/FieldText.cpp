/*
 * Writes texts into fixed-size, zero-padded header fields and reads them back. StoredFieldForm
 * picks the bytes to store: the UTF-8 text when it fits, else a shorter Windows-1252 form.
 * Windows1252Form derives that form by decoding each UTF-8 character and mapping it to one byte.
 * PutFieldText stores the chosen form, cut when it still does not fit, and GetFieldText passes the
 * bytes up to the NUL through DecodeStoredText.
 */
#include "catalogue/FieldText.h"

#include "platform/Text.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>

namespace vmk::catalogue {

namespace {

// Code points of the bytes 0x80..0x9F in Windows-1252 (undefined bytes stand for themselves).
constexpr char32_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The Windows-1252 bytes of valid UTF-8 text; nothing when a character has no such byte.
std::optional<std::string> Windows1252Form(std::string_view text)
{
    // Checking validity first lets the loop read continuation bytes without bounds or form checks.
    if (!IsValidUtf8(text))
        return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        char32_t point = lead;
        std::size_t length = 1;
        if (lead >= 0xF0) {
            length = 4;
            point = lead & 0x07;
        } else if (lead >= 0xE0) {
            length = 3;
            point = lead & 0x0F;
        } else if (lead >= 0xC0) {
            length = 2;
            point = lead & 0x1F;
        }
        for (std::size_t k = 1; k < length; ++k)
            point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += length;
        // Code points below 0x80 and in 0xA0..0xFF are the same byte in Windows-1252; only
        // 0x80..0x9F need the table.
        if (point < 0x80 || (point >= 0xA0 && point <= 0xFF)) {
            out += static_cast<char>(point);
            continue;
        }
        const auto found = std::find(std::begin(kHigh), std::end(kHigh), point);
        if (found == std::end(kHigh))
            return std::nullopt;
        // The table index gives the byte, with index 0 standing for 0x80.
        out += static_cast<char>(0x80 + (found - std::begin(kHigh)));
    }
    return out;
}

} // namespace

std::string StoredFieldForm(std::string_view text, std::size_t limit)
{
    // Example: fifteen "é" take 30 UTF-8 bytes. With limit 25, their 15-byte Windows-1252 form is
    // stored, because lone 0xE9 bytes are not valid UTF-8.
    if (text.size() <= limit)
        return std::string(text);
    // Only a form that is not itself valid UTF-8 reads back as the same text.
    if (const auto old = Windows1252Form(text); old && old->size() <= limit && !IsValidUtf8(*old))
        return *old;
    // When neither form fits, the UTF-8 text comes back longer than limit, and PutFieldText cuts
    // it.
    return std::string(text);
}

std::size_t StoredFieldLength(std::string_view text, std::size_t limit)
{
    // The result may exceed limit, and ValidateHeader rejects such texts on that basis.
    return StoredFieldForm(text, limit).size();
}

void PutFieldText(std::span<std::uint8_t> field, std::string_view text, bool allowFull)
{
    // The whole field is zeroed first, so every byte after the text is NUL padding.
    std::fill(field.begin(), field.end(), std::uint8_t{0});
    if (field.empty())
        return;
    // Without allowFull, one byte is kept back for the terminating NUL.
    const std::size_t limit = allowFull ? field.size() : field.size() - 1;
    // Only the part before an embedded NUL is stored.
    const std::string stored = StoredFieldForm(text.substr(0, text.find('\0')), limit);
    // A text that fits in neither form is cut as UTF-8, at a character boundary.
    const std::string_view cut =
        stored.size() <= limit ? std::string_view(stored) : CutToByteLimit(stored, limit);
    std::memcpy(field.data(), cut.data(), cut.size());
}

bool GetFieldText(std::span<const std::uint8_t> field, std::string &text, bool allowFull)
{
    const auto nul = std::find(field.begin(), field.end(), std::uint8_t{0});
    // On false, text is left unchanged. With allowFull, a field without a NUL is read whole.
    if (nul == field.end() && !allowFull)
        return false;
    text = DecodeStoredText(std::string_view(reinterpret_cast<const char *>(field.data()),
                                             static_cast<std::size_t>(nul - field.begin())));
    return true;
}

} // namespace vmk::catalogue
