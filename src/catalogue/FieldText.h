#pragma once

// NUL-terminated texts in fixed-size fields of the header image.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vmk::catalogue {

// The bytes a text takes in a header field: its UTF-8 form when that fits in limit bytes, else
// its Windows-1252 form when the text has one that fits and reads back as the same text (older
// catalogues hold Windows-1252, and their texts must be written back as long as they were read).
std::string StoredFieldForm(std::string_view text, std::size_t limit);
// The length of that form (the UTF-8 length when no shorter form is possible).
std::size_t StoredFieldLength(std::string_view text, std::size_t limit);

// Writes text (in its stored form, cut to size - 1 bytes, or size bytes when allowFull, whole
// characters) and zero-fills the rest of the field.
void PutFieldText(std::span<std::uint8_t> field, std::string_view text, bool allowFull = false);

// The bytes up to the first NUL, read as stored text. False when the field holds no NUL and
// the whole field is not allowed as text (allowFull false).
bool GetFieldText(std::span<const std::uint8_t> field, std::string &text, bool allowFull = false);

} // namespace vmk::catalogue
