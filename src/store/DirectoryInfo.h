#pragma once

// One record in memory, a photo or a print layout: its name, its ordered named attributes, the
// first blocks of its five stored files, its serial number and where its head entry lies.

#include "store/AttributeValue.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vmk {

struct Attribute
{
    std::string name;
    AttributeValue value; // its size is the 16-bit value length
};

class DirectoryInfo
{
public:
    std::string name; // the "File Name" value up to its NUL
    std::vector<Attribute> attributes;
    std::array<std::uint32_t, 5> fileSlots{}; // first block of slot 1..5 at index 0..4; 0 = empty
    std::uint32_t serial = 0;
    std::uint32_t block = 0; // directory block of the head entry
    std::uint8_t index = 0; // entry index of the head entry
    bool isLayout = false;
    // Built but not yet in the file's record list (BlockFile::beginRecord).
    bool unlisted = false;

    std::uint32_t slot(int number) const { return fileSlots[static_cast<std::size_t>(number - 1)]; }
    std::uint32_t &slot(int number) { return fileSlots[static_cast<std::size_t>(number - 1)]; }

    const Attribute *findAttribute(std::string_view attributeName) const;
};

inline constexpr std::string_view kFileNameAttribute = "File Name";
inline constexpr std::string_view kOriginalTypeAttribute = "Original Type";

// The attribute blob: uint16 total, then per attribute uint16 name length (with NUL), the name
// and NUL, uint16 value length and the value. The result may exceed what a record can hold; the
// caller checks the size.
std::vector<std::uint8_t> EncodeAttributeBlob(std::span<const Attribute> attributes);

// Parses a blob whose total field has already been read; false when a length runs past the end.
bool DecodeAttributeBlob(std::span<const std::uint8_t> blob, std::vector<Attribute> &attributes);
// Whether DecodeAttributeBlob would parse the blob, without keeping anything.
bool IsWholeAttributeBlob(std::span<const std::uint8_t> blob);

// A text value as stored: the text, a NUL and four zero bytes.
std::vector<std::uint8_t> StoredTextValue(std::string_view text);

// The text of a stored text value: the bytes up to the first NUL, read as stored text.
std::string TextOfValue(std::span<const std::uint8_t> value);

} // namespace vmk
