#pragma once

// Per-user settings: integers, texts and byte arrays by (section, key). Core code reads and writes
// settings only through this interface; the program supplies the persistent store.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vmk {

namespace settings {
inline constexpr std::string_view kMain = "Vellumark";
inline constexpr std::string_view kRecentFiles = "Recent File List";
inline constexpr std::string_view kPrint = "Settings";
} // namespace settings

using ByteArray = std::vector<std::uint8_t>;
using SettingValue = std::variant<int, std::string, ByteArray>;

class SettingsStore
{
public:
    virtual ~SettingsStore() = default;

    // Reads give the default when the key is absent or holds a value of another kind (a text
    // that is a whole decimal number counts as an integer).
    int getInt(std::string_view section, std::string_view key, int defaultValue) const;
    std::string getText(std::string_view section, std::string_view key,
                        std::string_view defaultValue = {}) const;
    ByteArray getBytes(std::string_view section, std::string_view key) const;
    bool contains(std::string_view section, std::string_view key) const;

    // Writes return false when the store refused them. Section and key names may not be empty
    // or contain "/" or "\\": names that reach here from a catalogue file must not be able to
    // address other parts of the store.
    bool setInt(std::string_view section, std::string_view key, int value);
    bool setText(std::string_view section, std::string_view key, std::string_view value);
    bool setBytes(std::string_view section, std::string_view key, const ByteArray &value);
    bool remove(std::string_view section, std::string_view key);
    bool removeSection(std::string_view section);
    std::vector<std::string> keys(std::string_view section) const;

    // Makes the writes so far durable; false when the store could not be written.
    virtual bool flush() = 0;

    static bool IsValidName(std::string_view name);

protected:
    virtual std::optional<SettingValue> load(const std::string &section,
                                             const std::string &key) const = 0;
    virtual bool store(const std::string &section, const std::string &key,
                       const SettingValue &value) = 0;
    // An empty key removes the whole section.
    virtual bool erase(const std::string &section, const std::string &key) = 0;
    virtual std::vector<std::string> keysOf(const std::string &section) const = 0;
};

// Settings held in memory only: for tests of core code and for runs that must not persist.
class MemorySettingsStore final : public SettingsStore
{
public:
    bool flush() override { return true; }

protected:
    std::optional<SettingValue> load(const std::string &section,
                                     const std::string &key) const override;
    bool store(const std::string &section, const std::string &key,
               const SettingValue &value) override;
    bool erase(const std::string &section, const std::string &key) override;
    std::vector<std::string> keysOf(const std::string &section) const override;

private:
    struct Entry
    {
        std::string section;
        std::string key;
        SettingValue value;
    };
    std::vector<Entry> m_entries; // in order of first writing, as keys() reports them
};

} // namespace vmk
