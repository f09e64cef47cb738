#pragma once

// The layout stream: the bytes of a layout record's stored file (slot 4). Objects follow one
// another bottom first up to the end of the data, each a class reference and its fields, all
// numbers little-endian. A class is named at its first object (0xFFFF, schema 0, the name);
// later objects refer to it as 0x8000 + i, or 0x7FFF and 0x80000000 + i from index 0x7FFF on,
// where classes and objects take the indices 1, 2, ... in the order they are written. Strings
// carry a 1-, 3- or 7-byte length prefix and are written as UTF-8.
//
// Stored layouts travel in exchanged catalogues, so the reader treats the bytes as outside
// input: every read is bounded, only the three classes are accepted, and values that would
// upset the geometry are reset.

#include "print/LayoutObjects.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vmk {

inline constexpr std::size_t kMaxLayoutObjects = 100'000;

std::vector<std::uint8_t> WriteLayoutStream(const LayoutDocument &document);

// Appends the objects read to the document (photo objects without their working pictures).
// What could not be read is said in messages, one line each; the objects before it are kept.
void ReadLayoutStream(std::span<const std::uint8_t> data, LayoutDocument &document,
                      std::vector<std::string> &messages);

// The string field of the stream: its length prefix and bytes.
void PutLayoutString(std::vector<std::uint8_t> &out, std::string_view text);

} // namespace vmk
