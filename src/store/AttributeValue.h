#pragma once

// An attribute's value: its bytes as stored, at most 65,535 of them. A value of up to 22 bytes,
// as nearly all are (a short text, a number, a date), is kept inside the object, so that a
// catalogue of a million photos does not hold ten million small allocations.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vmk {

class AttributeValue
{
public:
    AttributeValue() noexcept = default;
    AttributeValue(std::span<const std::uint8_t> bytes) { assign(bytes.data(), bytes.size()); }
    AttributeValue(const std::vector<std::uint8_t> &bytes)
        : AttributeValue(std::span<const std::uint8_t>(bytes))
    { }
    AttributeValue(const AttributeValue &other) { assign(other.data(), other.size()); }
    AttributeValue(AttributeValue &&other) noexcept;
    AttributeValue &operator=(const AttributeValue &other);
    AttributeValue &operator=(AttributeValue &&other) noexcept;
    ~AttributeValue() { release(); }

    // Takes a copy of size bytes (cut to the 16-bit limit).
    void assign(const std::uint8_t *bytes, std::size_t size);

    const std::uint8_t *data() const { return onHeap() ? heap() : m_storage; }
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const std::uint8_t *begin() const { return data(); }
    const std::uint8_t *end() const { return data() + m_size; }
    operator std::span<const std::uint8_t>() const { return {data(), m_size}; }
    std::vector<std::uint8_t> bytes() const { return {begin(), end()}; }

    friend bool operator==(const AttributeValue &a, const AttributeValue &b);

private:
    static constexpr std::size_t kInline = 22;

    bool onHeap() const { return m_size > kInline; }
    std::uint8_t *heap() const;
    void release() noexcept;

    // The bytes themselves, or (when longer) a pointer to them at the start.
    alignas(std::uint8_t *) std::uint8_t m_storage[kInline] = {};
    std::uint16_t m_size = 0;
};

} // namespace vmk
