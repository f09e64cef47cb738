/*
 * Checks every section and key name with IsValidName, then passes the call to the protected hooks
 * load, store, erase and keysOf, so a concrete store never sees an empty name or one holding a
 * slash or backslash. The typed getters turn what load finds into the asked kind where that can be
 * done, and give the caller's default otherwise. MemorySettingsStore implements the hooks over one
 * vector of entries, searched front to back.
 */
#include "platform/SettingsStore.h"

#include <algorithm>
#include <charconv>

namespace vmk {
namespace {

// Accepts only a string that is a whole int and nothing else: "-7" gives -7, while "", " 42",
// "42x" and "+42" give nothing. A number past the int range fails in from_chars with
// result_out_of_range and also gives nothing.
std::optional<int> ParseWholeNumber(std::string_view text)
{
    int value = 0;
    const char *first = text.data();
    const char *last = text.data() + text.size();
    const auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || end != last || first == last)
        return std::nullopt;
    return value;
}

} // namespace

// Rejecting empty names here also keeps every public call away from the empty key, which erase
// reads as the whole section.
bool SettingsStore::IsValidName(std::string_view name)
{
    return !name.empty() && name.find_first_of("/\\") == std::string_view::npos;
}

int SettingsStore::getInt(std::string_view section, std::string_view key, int defaultValue) const
{
    if (!IsValidName(section) || !IsValidName(key))
        return defaultValue;
    const auto value = load(std::string(section), std::string(key));
    if (!value)
        return defaultValue;
    // An int is returned as it is and a text such as "42" is parsed; a byte array, like a text
    // that does not parse, gives the default.
    if (const int *number = std::get_if<int>(&*value))
        return *number;
    if (const std::string *text = std::get_if<std::string>(&*value))
        return ParseWholeNumber(*text).value_or(defaultValue);
    return defaultValue;
}

std::string SettingsStore::getText(std::string_view section, std::string_view key,
                                   std::string_view defaultValue) const
{
    if (!IsValidName(section) || !IsValidName(key))
        return std::string(defaultValue);
    const auto value = load(std::string(section), std::string(key));
    if (!value)
        return std::string(defaultValue);
    if (const std::string *text = std::get_if<std::string>(&*value))
        return *text;
    // An integer setting reads as its decimal text, so 7 gives "7".
    if (const int *number = std::get_if<int>(&*value))
        return std::to_string(*number);
    return std::string(defaultValue);
}

ByteArray SettingsStore::getBytes(std::string_view section, std::string_view key) const
{
    if (!IsValidName(section) || !IsValidName(key))
        return {};
    const auto value = load(std::string(section), std::string(key));
    // Only a byte array is returned; a text or integer under the key gives an empty array, as an
    // absent key does.
    if (value) {
        if (const ByteArray *bytes = std::get_if<ByteArray>(&*value))
            return *bytes;
    }
    return {};
}

bool SettingsStore::contains(std::string_view section, std::string_view key) const
{
    // True for a value of any kind, even one that getInt or getBytes would replace with a default.
    return IsValidName(section) && IsValidName(key)
        && load(std::string(section), std::string(key)).has_value();
}

bool SettingsStore::setInt(std::string_view section, std::string_view key, int value)
{
    return IsValidName(section) && IsValidName(key)
        && store(std::string(section), std::string(key), value);
}

bool SettingsStore::setText(std::string_view section, std::string_view key, std::string_view value)
{
    return IsValidName(section) && IsValidName(key)
        && store(std::string(section), std::string(key), std::string(value));
}

bool SettingsStore::setBytes(std::string_view section, std::string_view key, const ByteArray &value)
{
    return IsValidName(section) && IsValidName(key)
        && store(std::string(section), std::string(key), value);
}

bool SettingsStore::remove(std::string_view section, std::string_view key)
{
    return IsValidName(section) && IsValidName(key)
        && erase(std::string(section), std::string(key));
}

bool SettingsStore::removeSection(std::string_view section)
{
    // The empty key asks erase to drop every key of the section.
    return IsValidName(section) && erase(std::string(section), std::string());
}

std::vector<std::string> SettingsStore::keys(std::string_view section) const
{
    if (!IsValidName(section))
        return {};
    return keysOf(std::string(section));
}

std::optional<SettingValue> MemorySettingsStore::load(const std::string &section,
                                                      const std::string &key) const
{
    for (const Entry &entry : m_entries) {
        if (entry.section == section && entry.key == key)
            return entry.value;
    }
    return std::nullopt;
}

bool MemorySettingsStore::store(const std::string &section, const std::string &key,
                                const SettingValue &value)
{
    // Replacing a matching entry in place rather than appending is what keeps a rewritten key at
    // its first position.
    for (Entry &entry : m_entries) {
        if (entry.section == section && entry.key == key) {
            entry.value = value;
            return true;
        }
    }
    m_entries.push_back({section, key, value});
    return true;
}

bool MemorySettingsStore::erase(const std::string &section, const std::string &key)
{
    // Removes every match in one pass; with an empty key, every entry of the section matches.
    // Success is reported even when nothing matched.
    std::erase_if(m_entries, [&](const Entry &entry) {
        return entry.section == section && (key.empty() || entry.key == key);
    });
    return true;
}

std::vector<std::string> MemorySettingsStore::keysOf(const std::string &section) const
{
    std::vector<std::string> result;
    for (const Entry &entry : m_entries) {
        if (entry.section == section)
            result.push_back(entry.key);
    }
    return result;
}

} // namespace vmk
