#pragma once

// Bounds-checked reading and plain writing of little- and big-endian numbers for the own
// readers and writers. Readers never index the input directly: every access goes through a
// check against the data's length.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vmk::codec {

class ByteReader
{
public:
    explicit ByteReader(std::span<const std::uint8_t> data, std::size_t at = 0)
        : m_data(data)
        , m_at(at)
    { }

    // True while every read so far stayed inside the data.
    bool Ok() const { return m_ok; }
    std::size_t Position() const { return m_at; }
    std::uint64_t Remaining() const { return m_at <= m_data.size() ? m_data.size() - m_at : 0; }
    void Seek(std::uint64_t at)
    {
        if (at > m_data.size())
            m_ok = false;
        m_at = m_ok ? static_cast<std::size_t>(at) : m_data.size();
    }
    void Skip(std::uint64_t count) { Seek(static_cast<std::uint64_t>(m_at) + count); }

    std::uint8_t U8()
    {
        if (m_at >= m_data.size()) {
            m_ok = false;
            return 0;
        }
        return m_data[m_at++];
    }
    std::uint16_t Le16()
    {
        const unsigned a = U8();
        return static_cast<std::uint16_t>(a | U8() << 8);
    }
    std::uint32_t Le32()
    {
        const std::uint32_t a = Le16();
        return a | static_cast<std::uint32_t>(Le16()) << 16;
    }
    std::uint16_t Be16()
    {
        const unsigned a = U8();
        return static_cast<std::uint16_t>(a << 8 | U8());
    }
    std::uint32_t Be32()
    {
        const std::uint32_t a = Be16();
        return a << 16 | Be16();
    }
    // The next count bytes, or an empty span (and Ok() false) when fewer remain.
    std::span<const std::uint8_t> Bytes(std::uint64_t count)
    {
        if (count > Remaining()) {
            m_ok = false;
            m_at = m_data.size();
            return {};
        }
        const auto span = m_data.subspan(m_at, static_cast<std::size_t>(count));
        m_at += static_cast<std::size_t>(count);
        return span;
    }

private:
    std::span<const std::uint8_t> m_data;
    std::size_t m_at;
    bool m_ok = true;
};

inline void PutU8(std::vector<std::uint8_t> &out, unsigned value)
{
    out.push_back(static_cast<std::uint8_t>(value));
}
inline void PutLe16(std::vector<std::uint8_t> &out, unsigned value)
{
    PutU8(out, value & 0xFF);
    PutU8(out, (value >> 8) & 0xFF);
}
inline void PutLe32(std::vector<std::uint8_t> &out, std::uint32_t value)
{
    PutLe16(out, value & 0xFFFF);
    PutLe16(out, value >> 16);
}
inline void PutBe16(std::vector<std::uint8_t> &out, unsigned value)
{
    PutU8(out, (value >> 8) & 0xFF);
    PutU8(out, value & 0xFF);
}
inline void PutBe32(std::vector<std::uint8_t> &out, std::uint32_t value)
{
    PutBe16(out, value >> 16);
    PutBe16(out, value & 0xFFFF);
}

} // namespace vmk::codec
