/*
 * Finds the capture date by a depth-first search from an image directory. The search looks for
 * DateTimeOriginal in the directory, then repeats itself in each Exif sub-directory the directory
 * points to, up to kMaxSubDirectoryDepth, then falls back to the directory's DateTime. Offsets
 * already visited are remembered, so a directory loop ends.
 */
#include "images/exif/ExifDate.h"

#include "images/exif/TiffWalk.h"

#include <set>

namespace vmk {
namespace {

class DateFinder
{
public:
    explicit DateFinder(const TiffData &data)
        : m_data(data)
    { }

    std::string Find(std::uint64_t offset, unsigned depth)
    {
        // An offset without room for the entry count, or one already searched, gives nothing; this
        // keeps cyclic offsets from recursing forever.
        if (!m_data.source().Contains(offset, 2) || !m_seen.insert(offset).second)
            return {};
        const unsigned count = DirectoryEntryCount(m_data, offset);
        std::string text = TextOf(offset, count, kTagDateTimeOriginal);
        if (!text.empty())
            return text;
        if (depth < kMaxSubDirectoryDepth) {
            for (unsigned i = 0; i < count; ++i) {
                const TiffEntry entry = m_data.Entry(offset, i);
                if (entry.tag != kTagExifOffset)
                    continue;
                if (const std::optional<std::uint64_t> sub = SubDirectoryOffset(m_data, entry)) {
                    text = Find(*sub, depth + 1);
                    if (!text.empty())
                        return text;
                }
            }
        }
        // A DateTime found in a sub-directory is returned from the recursion before the caller
        // reaches its own DateTime.
        return TextOf(offset, count, kTagDateTime);
    }

private:
    // The text of the first entry with tag; a tag present with an empty text counts as absent,
    // so that the search goes on to the next place.
    std::string TextOf(std::uint64_t offset, unsigned count, std::uint16_t tag) const
    {
        for (unsigned i = 0; i < count; ++i) {
            const TiffEntry entry = m_data.Entry(offset, i);
            if (entry.tag == tag)
                return m_data.Text(entry);
        }
        return {};
    }

    const TiffData &m_data;
    std::set<std::uint64_t> m_seen;
};

} // namespace

std::string FindExifDate(const TiffData &data, std::uint64_t directoryOffset)
{
    // An offset of zero means there is no directory.
    if (directoryOffset == 0)
        return {};
    return DateFinder(data).Find(directoryOffset, 0);
}

} // namespace vmk
