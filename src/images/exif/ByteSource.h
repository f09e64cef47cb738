#pragma once

// Random access to the bytes the reader looks at: a memory block, or a file read piece by piece
// so that only the parts that hold tags are ever read.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <vector>

namespace vmk {

class ByteSource
{
public:
    virtual ~ByteSource() = default;

    virtual std::uint64_t size() const = 0;
    // Fills out with the bytes at offset; false when they do not all lie inside the source or
    // the medium fails (failed() then tells which).
    virtual bool Read(std::uint64_t offset, std::span<std::uint8_t> out) const = 0;
    virtual bool failed() const { return false; }

    bool Contains(std::uint64_t offset, std::uint64_t length) const
    {
        return offset <= size() && length <= size() - offset;
    }
};

// A memory block seen as a source of logicalSize bytes; bytes past the block read as zero (a
// segment cut short by the end of its file).
class MemorySource final : public ByteSource
{
public:
    explicit MemorySource(std::span<const std::uint8_t> bytes)
        : m_bytes(bytes)
        , m_size(bytes.size())
    { }
    MemorySource(std::span<const std::uint8_t> bytes, std::uint64_t logicalSize)
        : m_bytes(bytes)
        , m_size(logicalSize)
    { }

    std::uint64_t size() const override { return m_size; }
    bool Read(std::uint64_t offset, std::span<std::uint8_t> out) const override;

private:
    std::span<const std::uint8_t> m_bytes;
    std::uint64_t m_size;
};

// An open file read with seeks; never loads more than is asked for.
class FileSource final : public ByteSource
{
public:
    explicit FileSource(const std::filesystem::path &path);
    ~FileSource() override;
    FileSource(const FileSource &) = delete;
    FileSource &operator=(const FileSource &) = delete;

    bool isOpen() const { return m_file != nullptr; }
    std::uint64_t size() const override { return m_size; }
    bool Read(std::uint64_t offset, std::span<std::uint8_t> out) const override;
    bool failed() const override { return m_failed; }

private:
    std::FILE *m_file = nullptr;
    std::uint64_t m_size = 0;
    mutable bool m_failed = false;
};

} // namespace vmk
