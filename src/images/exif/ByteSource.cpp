/*
 * Gives range-checked random access to bytes held in memory or in a file. Each Read first checks
 * the range with Contains, so a request past size() fails at once, and an empty request inside the
 * range succeeds. The file reader seeks and reads only the bytes asked for.
 */
#include "images/exif/ByteSource.h"

#include <algorithm>
#include <cstring>

#include <sys/stat.h>

namespace vmk {

bool MemorySource::Read(std::uint64_t offset, std::span<std::uint8_t> out) const
{
    if (!Contains(offset, out.size()))
        return false;
    if (out.empty())
        return true;
    // Zeroing first makes bytes past the block read as zero. For example, a 10-byte block with
    // logical size 16 gives Read(8, 4 bytes) two copied bytes and two zeros.
    std::fill(out.begin(), out.end(), std::uint8_t{0});
    if (offset < m_bytes.size()) {
        const std::size_t available = std::min<std::uint64_t>(out.size(), m_bytes.size() - offset);
        std::memcpy(out.data(), m_bytes.data() + offset, available);
    }
    return true;
}

FileSource::FileSource(const std::filesystem::path &path)
{
    m_file = std::fopen(path.c_str(), "rb");
    if (!m_file)
        return;
    struct stat status
    { };
    // Only a regular file is accepted, because its st_size is the size Contains checks against.
    if (fstat(fileno(m_file), &status) != 0 || !S_ISREG(status.st_mode)) {
        std::fclose(m_file);
        m_file = nullptr;
        return;
    }
    m_size = static_cast<std::uint64_t>(status.st_size);
}

FileSource::~FileSource()
{
    if (m_file)
        std::fclose(m_file);
}

bool FileSource::Read(std::uint64_t offset, std::span<std::uint8_t> out) const
{
    if (!m_file || !Contains(offset, out.size()))
        return false;
    if (out.empty())
        return true;
    if (fseeko(m_file, static_cast<off_t>(offset), SEEK_SET) != 0) {
        m_failed = true;
        return false;
    }
    if (std::fread(out.data(), 1, out.size(), m_file) != out.size()) {
        // The file shrank under us or the medium failed; either way the bytes are not there.
        m_failed = std::ferror(m_file) != 0;
        std::clearerr(m_file);
        return false;
    }
    return true;
}

} // namespace vmk
