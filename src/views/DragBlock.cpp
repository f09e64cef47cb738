/*
 * Writes and reads the drag block laid out in the header. BuildDragBlock packs a catalogue path
 * and photo names behind a little-endian length. ParseDragBlock checks that length, the path's NUL
 * and the name area's final NUL before splitting out the names.
 */
#include "views/DragBlock.h"

#include <cstring>

namespace vmk {
namespace {

constexpr std::size_t kHeaderBytes = 4 + kDragPathField; // 264

} // namespace

std::optional<std::vector<std::uint8_t>> BuildDragBlock(const std::string &cataloguePath,
                                                        std::span<const std::string> names)
{
    if (cataloguePath.empty() || cataloguePath.size() >= kDragPathField
        || cataloguePath.find('\0') != std::string::npos)
        return std::nullopt;
    std::vector<std::uint8_t> nameArea;
    // A name that does not fit ends the list, so every later name is dropped too, even a shorter
    // one.
    for (const std::string &name : names) {
        const std::string_view text(name.c_str()); // a name ends at its first NUL
        // 265 + N must stay below the limit.
        if (kHeaderBytes + 1 + nameArea.size() + text.size() + 1 >= kDragBlockLimit)
            break;
        nameArea.insert(nameArea.end(), text.begin(), text.end());
        nameArea.push_back(0);
    }
    const auto n = static_cast<std::uint32_t>(nameArea.size());
    // The block is the header, then the names, then one extra zero byte, all zero-filled so the
    // path field needs no written NUL: the names "a.jpg" and "b.jpg" give N = 12 and 264 + 12 + 1
    // = 277 bytes.
    std::vector<std::uint8_t> block(kHeaderBytes + nameArea.size() + 1, 0);
    for (int i = 0; i < 4; ++i)
        block[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(n >> (8 * i));
    std::memcpy(block.data() + 4, cataloguePath.data(), cataloguePath.size());
    if (!nameArea.empty())
        std::memcpy(block.data() + kHeaderBytes, nameArea.data(), nameArea.size());
    return block;
}

std::optional<DragContents> ParseDragBlock(std::span<const std::uint8_t> block)
{
    if (block.size() < kHeaderBytes)
        return std::nullopt;
    std::uint32_t n = 0;
    for (int i = 0; i < 4; ++i)
        n |= static_cast<std::uint32_t>(block[static_cast<std::size_t>(i)]) << (8 * i);
    // After the size check above, this subtraction cannot wrap. N must fit in what follows the
    // header; the trailing byte the builder adds is not required.
    if (n > block.size() - kHeaderBytes)
        return std::nullopt;
    const auto path = block.subspan(4, kDragPathField);
    const auto *pathEnd =
        static_cast<const std::uint8_t *>(std::memchr(path.data(), 0, path.size()));
    if (pathEnd == nullptr)
        return std::nullopt;
    DragContents contents;
    contents.cataloguePath.assign(reinterpret_cast<const char *>(path.data()),
                                  static_cast<std::size_t>(pathEnd - path.data()));
    const auto area = block.subspan(kHeaderBytes, n);
    // This final NUL is what stops the inner scan below at the end of the area.
    if (!area.empty() && area.back() != 0)
        return std::nullopt;
    std::size_t at = 0;
    while (at < area.size()) {
        std::size_t length = 0;
        while (area[at + length] != 0)
            ++length;
        contents.names.emplace_back(reinterpret_cast<const char *>(area.data() + at), length);
        at += length + 1;
    }
    return contents;
}

} // namespace vmk
