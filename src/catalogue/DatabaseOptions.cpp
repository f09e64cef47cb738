/*
 * Keeps the named options of the header and converts each one to and from its record. A record
 * starts with a kind byte and a size byte, holds the name from byte 2 and the value from byte 28,
 * and takes 30 bytes for an integer, 76 for an array and 108 for a text. EncodeOption appends
 * records to a byte vector and DecodeOption returns the bytes it consumed, so a caller walks a run
 * of records by adding each returned size.
 */
#include "catalogue/DatabaseOptions.h"

#include "catalogue/FieldText.h"
#include "platform/Text.h"
#include "store/StoreFormat.h"

#include <algorithm>

namespace vmk {

namespace {

constexpr std::size_t kIntegerSize = 30;
constexpr std::size_t kArraySize = 76;
constexpr std::size_t kTextSize = 108;
constexpr std::size_t kNameAt = 2;
constexpr std::size_t kValueAt = 28;
constexpr std::size_t kNameBytes = kOptionNameBytes;

} // namespace

std::size_t DatabaseOption::size() const
{
    switch (kind) {
    case OptionKind::Integer:
        return kIntegerSize;
    case OptionKind::Array:
        return kArraySize;
    case OptionKind::Text:
        break;
    }
    // Text, and any other kind value, takes the text size.
    return kTextSize;
}

const DatabaseOption *DatabaseOptions::find(std::string_view name) const
{
    // A linear search with an exact, case-sensitive match; the first option with the name is
    // returned.
    const auto found = std::find_if(m_options.begin(), m_options.end(),
                                    [&](const DatabaseOption &o) { return o.name == name; });
    return found == m_options.end() ? nullptr : &*found;
}

void DatabaseOptions::set(DatabaseOption option)
{
    const auto found = std::find_if(m_options.begin(), m_options.end(),
                                    [&](const DatabaseOption &o) { return o.name == option.name; });
    // An existing name is replaced in place, so the options keep their order and set never adds a
    // name twice.
    if (found != m_options.end())
        *found = std::move(option);
    else
        m_options.push_back(std::move(option));
}

void EncodeOption(const DatabaseOption &option, std::vector<std::uint8_t> &out)
{
    const std::size_t at = out.size();
    // The record is zero-filled before its fields are written, so unused name and value bytes are
    // zero.
    out.resize(at + option.size(), 0);
    std::uint8_t *record = out.data() + at;
    record[0] = static_cast<std::uint8_t>(option.kind);
    // No size exceeds 108, so it fits in the byte.
    record[1] = static_cast<std::uint8_t>(option.size());
    catalogue::PutFieldText({record + kNameAt, kNameBytes}, option.name, true);
    switch (option.kind) {
    case OptionKind::Integer:
        store::PutU16(record + kValueAt, static_cast<std::uint16_t>(option.integer));
        break;
    case OptionKind::Array:
        for (std::size_t i = 0; i < kOptionArrayCount; ++i)
            store::PutU16(record + kValueAt + 2 * i, static_cast<std::uint16_t>(option.array[i]));
        break;
    case OptionKind::Text:
        catalogue::PutFieldText({record + kValueAt, kOptionTextBytes}, option.text);
        break;
    }
}

std::size_t DecodeOption(std::span<const std::uint8_t> bytes, DatabaseOption &option)
{
    if (bytes.size() < 2)
        return 0;
    // Every failure returns 0, which both reports the error and never advances a caller stepping
    // through records.
    std::size_t size = bytes[1];
    switch (bytes[0]) {
    case 0:
        if (size != kIntegerSize)
            return 0;
        option.kind = OptionKind::Integer;
        break;
    case 1:
        if (size != kArraySize)
            return 0;
        option.kind = OptionKind::Array;
        break;
    case 2:
        // A larger size byte is taken as the size of a text record.
        size = std::min(size, kTextSize);
        if (size < kValueAt + 1)
            return 0;
        option.kind = OptionKind::Text;
        break;
    default:
        return 0;
    }
    if (bytes.size() < size)
        return 0;
    if (!catalogue::GetFieldText(bytes.subspan(kNameAt, kNameBytes), option.name, true))
        return 0;
    // Clears the values left by an earlier decode into the same option, so only the field of the
    // decoded kind holds data.
    option.integer = 0;
    option.array = {};
    option.text.clear();
    switch (option.kind) {
    case OptionKind::Integer:
        option.integer = static_cast<std::int16_t>(store::GetU16(bytes.data() + kValueAt));
        break;
    case OptionKind::Array:
        for (std::size_t i = 0; i < kOptionArrayCount; ++i)
            option.array[i] =
                static_cast<std::int16_t>(store::GetU16(bytes.data() + kValueAt + 2 * i));
        break;
    // For a 60-byte text record the text field is min(60 - 28, 79) = 32 bytes.
    case OptionKind::Text:
        // A shorter record holds a shorter text field; a text without NUL ends with the record
        // or at 79 bytes.
        catalogue::GetFieldText(
            bytes.subspan(kValueAt, std::min(size - kValueAt, kOptionTextBytes - 1)), option.text,
            true);
        break;
    }
    return size;
}

} // namespace vmk
