/*
 * Walks the directories of a TIFF structure and reports each entry to a TiffVisitor. WalkTiff
 * builds one Walker per walk. Run follows the chain of image directories through the link stored
 * after each directory's entries. Directory reports a directory's entries, then descends into its
 * Exif links and after those its interoperability links. One set of seen offsets, shared by the
 * chain and the sub-directories, stops a directory from being walked twice.
 */
#include "images/exif/TiffWalk.h"

#include <set>
#include <vector>

namespace vmk {
namespace {

class Walker
{
public:
    Walker(const TiffData &data, TiffVisitor &visitor)
        : m_data(data)
        , m_visitor(visitor)
    { }

    WalkResult Run(std::uint64_t first)
    {
        // Offset 0 is the header itself, never a directory.
        if (first == 0)
            return WalkResult::FirstDirectoryOutside;
        std::uint64_t offset = first;
        // The loop stops after kMaxImageDirectories directories, or at a zero link, which ends the
        // chain.
        for (unsigned index = 0; index < kMaxImageDirectories && offset != 0; ++index) {
            // A directory whose count cannot be read, or one already walked, ends the chain. Only
            // for the first directory is this an error; later ones leave what was walked as the
            // result.
            if (!m_data.source().Contains(offset, 2) || !m_seen.insert(offset).second) {
                if (index == 0)
                    return WalkResult::FirstDirectoryOutside;
                break;
            }
            m_visitor.BeginImageDirectory(index);
            const unsigned count = DirectoryEntryCount(m_data, offset);
            // Image directories are at depth 0, so their Exif sub-directories are at 1 and an
            // interoperability directory inside one of those is at 2.
            Directory(offset, {DirectoryKind::Image, index}, 0);
            // The link to the next directory follows the last entry.
            const std::optional<std::uint32_t> next =
                m_data.Read32(offset + 2 + kEntrySize * count);
            // A directory cut short by the end of the data has no readable link.
            if (!next || count != m_data.Read16(offset).value_or(0))
                break;
            offset = *next;
        }
        return WalkResult::Done;
    }

private:
    void Directory(std::uint64_t offset, DirectoryPlace place, unsigned depth)
    {
        const unsigned count = DirectoryEntryCount(m_data, offset);
        std::vector<TiffEntry> exif;
        std::vector<TiffEntry> interoperability;
        // Links are only collected while the entries are reported, so all of a directory's entries
        // reach the visitor before any entry of its sub-directories. An unknown type returns
        // before any collected link is followed.
        for (unsigned i = 0; i < count; ++i) {
            const TiffEntry entry = m_data.Entry(offset, i);
            // An unknown type means the rest of this directory cannot be trusted.
            if (TiffTypeSize(entry.type) == 0)
                return;
            m_visitor.Entry(place, entry);
            if (entry.tag == kTagExifOffset)
                exif.push_back(entry);
            else if (entry.tag == kTagInteroperabilityOffset)
                interoperability.push_back(entry);
        }
        // At kMaxSubDirectoryDepth the directory's entries are still reported, but its links are
        // not followed.
        if (depth >= kMaxSubDirectoryDepth)
            return;
        for (const TiffEntry &entry : exif)
            SubDirectory(entry, {DirectoryKind::Exif, place.chainIndex}, depth + 1);
        for (const TiffEntry &entry : interoperability)
            SubDirectory(entry, {DirectoryKind::Interoperability, place.chainIndex}, depth + 1);
    }

    void SubDirectory(const TiffEntry &entry, DirectoryPlace place, unsigned depth)
    {
        const std::optional<std::uint64_t> offset = SubDirectoryOffset(m_data, entry);
        // The offset is marked as seen before the descent, so a sub-directory that links back to
        // itself or to an ancestor stops here.
        if (!offset || !m_data.source().Contains(*offset, 2) || !m_seen.insert(*offset).second)
            return;
        Directory(*offset, place, depth);
    }

    const TiffData &m_data;
    TiffVisitor &m_visitor;
    std::set<std::uint64_t> m_seen; // every directory walked so far, to stop loops
};

} // namespace

std::optional<std::uint64_t> SubDirectoryOffset(const TiffData &data, const TiffEntry &entry)
{
    // Some writers give the link the type 13 (IFD); it is still a 32-bit offset, but the walk
    // has stopped at such an entry before getting here.
    if (!entry.valueInside || entry.count == 0 || !IsIntegerType(entry.type))
        return std::nullopt;
    // Only the first element is used as the offset.
    const std::int64_t value =
        TiffData::IntegerAt(data.ValueBytes(entry), entry.type, 0, data.bigEndian());
    // Zero would be the header, and negative values come from signed types (an SLONG 0xFFFFFFFF
    // reads as -1), so neither is taken as a directory.
    if (value <= 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(value);
}

unsigned DirectoryEntryCount(const TiffData &data, std::uint64_t offset)
{
    const std::optional<std::uint16_t> count = data.Read16(offset);
    if (!count)
        return 0;
    const std::uint64_t size = data.source().size();
    // Counts only entries that fit completely. Example: with 100 bytes of data and a directory at
    // 50, (100 - 52) / 12 = 4, so a stored count of 10 becomes 4.
    const std::uint64_t room = size > offset + 2 ? (size - offset - 2) / kEntrySize : 0;
    return static_cast<unsigned>(std::min<std::uint64_t>(*count, room));
}

// Each call gets a fresh Walker, so the seen set does not carry over between walks.
WalkResult WalkTiff(const TiffData &data, std::uint64_t firstDirectory, TiffVisitor &visitor)
{
    return Walker(data, visitor).Run(firstDirectory);
}

} // namespace vmk
