#pragma once

// The block that describes dragged photos to a drop target ("VMKImageCopy"): a 32-bit
// little-endian length N of the name area, the catalogue's full path in a 260-byte field
// (NUL-terminated), then the photo names, each NUL-terminated. The block is N + 265 bytes and
// stays below 10 000: a name that would make it reach that size ends the list.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vmk {

inline constexpr const char *kImageCopyFormat =
    "application/x-qt-windows-mime;value=\"VMKImageCopy\"";
inline constexpr std::size_t kDragPathField = 260;
inline constexpr std::size_t kDragBlockLimit = 10'000;

// Nothing when the path does not fit the field with its NUL (the drop side could not find the
// catalogue) or is empty.
std::optional<std::vector<std::uint8_t>> BuildDragBlock(const std::string &cataloguePath,
                                                        std::span<const std::string> names);

struct DragContents
{
    std::string cataloguePath;
    std::vector<std::string> names;
};

// Reads a block; nothing when it is shorter than its header says, its path has no NUL, or its
// name area is not NUL-terminated.
std::optional<DragContents> ParseDragBlock(std::span<const std::uint8_t> block);

} // namespace vmk
