#pragma once

// The named options of a database: 16-bit integers, arrays of 24 numbers and short texts, kept
// in the order they were first set (the order they are written in).

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vmk {

enum class OptionKind : std::uint8_t { Integer = 0, Array = 1, Text = 2 };

inline constexpr std::size_t kOptionNameBytes = 26;
inline constexpr std::size_t kOptionTextBytes = 80; // at most 79 characters and a NUL
inline constexpr std::size_t kOptionArrayCount = 24;

using OptionArray = std::array<std::int16_t, kOptionArrayCount>;

struct DatabaseOption
{
    OptionKind kind = OptionKind::Integer;
    std::string name;
    std::int16_t integer = 0;
    OptionArray array{};
    std::string text;

    // Bytes of the stored record: 30, 76 or 108.
    std::size_t size() const;
    bool operator==(const DatabaseOption &) const = default;
};

class DatabaseOptions
{
public:
    const DatabaseOption *find(std::string_view name) const;
    // Replaces the option of that name (keeping its place) or appends it.
    void set(DatabaseOption option);
    void clear() { m_options.clear(); }
    const std::vector<DatabaseOption> &all() const { return m_options; }
    bool operator==(const DatabaseOptions &) const = default;

private:
    std::vector<DatabaseOption> m_options;
};

// Appends the stored record of option.
void EncodeOption(const DatabaseOption &option, std::vector<std::uint8_t> &out);

// Reads one record at the start of bytes; gives its size in the image (0 when it is invalid:
// unknown kind, wrong size, a name without NUL in 26 bytes or a record past the end).
std::size_t DecodeOption(std::span<const std::uint8_t> bytes, DatabaseOption &option);

} // namespace vmk
