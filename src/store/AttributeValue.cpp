/*
 * Holds an attribute's bytes either inside the object or, past kInline bytes, in a heap block
 * whose pointer sits at the start of m_storage; m_size alone decides which, through onHeap. A move
 * copies all kInline raw bytes, so inline bytes and a pointer travel the same way. It then zeroes
 * the source's size, so the source counts as inline and its destructor frees nothing. assign and
 * copy assignment build the new bytes before release, so assigning a value's own bytes to itself
 * still reads valid memory.
 */
#include "store/AttributeValue.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace vmk {

AttributeValue::AttributeValue(AttributeValue &&other) noexcept
{
    std::memcpy(m_storage, other.m_storage, kInline);
    m_size = other.m_size;
    other.m_size = 0; // the pointer, if any, now belongs to this one
}

AttributeValue &AttributeValue::operator=(const AttributeValue &other)
{
    if (this != &other)
        assign(other.data(), other.size());
    return *this;
}

AttributeValue &AttributeValue::operator=(AttributeValue &&other) noexcept
{
    if (this != &other) {
        // Frees this value's own heap block, if any, before it takes the other's storage.
        release();
        std::memcpy(m_storage, other.m_storage, kInline);
        m_size = other.m_size;
        other.m_size = 0;
    }
    return *this;
}

void AttributeValue::assign(const std::uint8_t *bytes, std::size_t size)
{
    // m_size is 16 bits, so longer input is cut to 65,535 bytes rather than wrapping.
    size = std::min<std::size_t>(size, std::numeric_limits<std::uint16_t>::max());
    if (size <= kInline) {
        // bytes may lie in this value's own storage.
        std::uint8_t copy[kInline];
        if (size != 0)
            std::memcpy(copy, bytes, size);
        release();
        std::memcpy(m_storage, copy, size);
    } else {
        // Allocates and copies before release, so bytes inside this value's own heap block are
        // still alive while they are read, and a throwing new leaves the value unchanged.
        auto *block = new std::uint8_t[size];
        std::memcpy(block, bytes, size);
        release();
        std::memcpy(m_storage, &block, sizeof block);
    }
    m_size = static_cast<std::uint16_t>(size);
}

std::uint8_t *AttributeValue::heap() const
{
    std::uint8_t *block = nullptr;
    // The pointer is copied out byte-wise from the uint8_t array.
    std::memcpy(&block, m_storage, sizeof block);
    return block;
}

void AttributeValue::release() noexcept
{
    if (onHeap())
        delete[] heap();
    // A zero size also marks the storage as inline, so a second release deletes nothing.
    m_size = 0;
}

bool operator==(const AttributeValue &a, const AttributeValue &b)
{
    // Sizes are compared first, so std::equal never reads past the end of b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

} // namespace vmk
