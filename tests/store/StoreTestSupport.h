#pragma once

// Helpers shared by the store tests: memory blocks in the stored-file form and raw block access.

#include "TestFiles.h"
#include "store/BlockFile.h"
#include "store/StoreFormat.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace vmk::test {

// A stored file in memory: uint32 count, then the bytes.
inline std::vector<std::uint8_t> StoredForm(const std::vector<std::uint8_t> &bytes)
{
    std::vector<std::uint8_t> memory(bytes.size() + 4);
    store::PutU32(memory.data(), static_cast<std::uint32_t>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), memory.begin() + 4);
    return memory;
}

inline std::vector<std::uint8_t> RandomBytes(std::size_t size, std::uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(size);
    for (auto &byte : bytes)
        byte = static_cast<std::uint8_t>(random());
    return bytes;
}

inline void WriteAll(const std::filesystem::path &path, const std::vector<std::uint8_t> &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Block n of a file on disk, read and changed behind the store's back.
inline store::Block RawBlock(const std::filesystem::path &path, std::uint32_t n)
{
    store::Block block{};
    std::ifstream in(path, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(n) * 4096);
    in.read(reinterpret_cast<char *>(block.data()), 4096);
    return block;
}

inline void PutRawBlock(const std::filesystem::path &path, std::uint32_t n,
                        const store::Block &block)
{
    std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(static_cast<std::streamoff>(n) * 4096);
    out.write(reinterpret_cast<const char *>(block.data()), 4096);
}

} // namespace vmk::test
