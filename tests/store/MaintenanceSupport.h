#pragma once

// Helpers for the verify and compact tests: progress objects and raw changes to a file.

#include "StoreTestSupport.h"
#include "platform/Progress.h"
#include "store/StoreFormat.h"

#include <filesystem>
#include <string>
#include <vector>

namespace vmk::test {

// Records every line and asks to cancel once a given number of lines has been shown.
class RecordingProgress final : public Progress
{
public:
    explicit RecordingProgress(std::size_t cancelAfter = SIZE_MAX)
        : m_cancelAfter(cancelAfter)
    { }
    void report(const std::string &text) override { lines.push_back(text); }
    bool cancelled() override { return lines.size() >= m_cancelAfter; }

    std::vector<std::string> lines;

private:
    std::size_t m_cancelAfter;
};

// Changes a uint32 or a byte of block n on disk.
inline void PatchU32(const std::filesystem::path &path, std::uint32_t n, std::size_t offset,
                     std::uint32_t value)
{
    store::Block block = RawBlock(path, n);
    store::PutU32(block.data() + offset, value);
    PutRawBlock(path, n, block);
}

inline void PatchByte(const std::filesystem::path &path, std::uint32_t n, std::size_t offset,
                      std::uint8_t value)
{
    store::Block block = RawBlock(path, n);
    block[offset] = value;
    PutRawBlock(path, n, block);
}

// Sets or clears the allocation bit of block n (in the first 32608 blocks).
inline void SetAllocationBit(const std::filesystem::path &path, std::uint32_t n, bool set)
{
    store::Block block = RawBlock(path, 1);
    std::uint8_t &byte = block[store::kBitmapOffset + n / 8];
    const auto bit = static_cast<std::uint8_t>(1u << (n % 8));
    byte = set ? static_cast<std::uint8_t>(byte | bit) : static_cast<std::uint8_t>(byte & ~bit);
    PutRawBlock(path, 1, block);
}

inline std::uint64_t BlockCountOf(const std::filesystem::path &path)
{
    return std::filesystem::file_size(path) / store::kBlockBytes;
}

} // namespace vmk::test
