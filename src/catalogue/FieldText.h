#pragma once

// NUL-terminated texts in fixed-size fields of the header image.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vmk::catalogue {

// Writes text (cut to size - 1 bytes, or size bytes when allowFull, whole characters) and
// zero-fills the rest of the field.
void PutFieldText(std::span<std::uint8_t> field, std::string_view text, bool allowFull = false);

// The bytes up to the first NUL, read as stored text. False when the field holds no NUL and
// the whole field is not allowed as text (allowFull false).
bool GetFieldText(std::span<const std::uint8_t> field, std::string &text, bool allowFull = false);

} // namespace vmk::catalogue
