/*
 * The Get functions read through a raw pointer and assume 2 or 4 readable bytes there. The Put
 * functions append the least significant byte first, so PutU32 of 0x12345678 adds 78 56 34 12, and
 * GetU32 on those bytes gives the value back.
 */
#pragma once

// Little-endian fields of RIFF files, read from and appended to byte buffers.

#include <cstdint>
#include <vector>

namespace vmk::riff {

inline std::uint16_t GetU16(const std::uint8_t *p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

inline std::uint32_t GetU32(const std::uint8_t *p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8)
        | (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

inline void PutU16(std::vector<std::uint8_t> &out, std::uint16_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

inline void PutU32(std::vector<std::uint8_t> &out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

} // namespace vmk::riff
