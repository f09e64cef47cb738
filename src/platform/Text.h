#pragma once

// Text as the program keeps it: UTF-8 in memory and in every file it writes. Catalogues written
// on Windows hold Windows-1252 bytes, so stored bytes that are not valid UTF-8 are read as that.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vmk {

// True when bytes are well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

// Stored bytes as UTF-8 text: valid UTF-8 is kept as it is, anything else is read as
// Windows-1252 (the bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D, which that code page leaves
// undefined, become the control characters of the same value, as Windows does).
std::string DecodeStoredText(std::string_view bytes);

// Appends one code point; values that cannot be encoded become U+FFFD.
void AppendUtf8(std::string &out, char32_t codePoint);

// UTF-16 (file formats and platform calls that use it) to and from UTF-8. Unpaired surrogates
// and malformed UTF-8 become U+FFFD.
std::string Utf8FromUtf16(std::u16string_view text);
std::u16string Utf16FromUtf8(std::string_view text);
// UTF-8 to code points; malformed UTF-8 becomes U+FFFD.
std::u32string Utf32FromUtf8(std::string_view text);

// Text in a Windows code page (1252, 1251, 932, ...) as UTF-8. Windows-1252 is read as
// DecodeStoredText reads it; the others through the system's converters. Bytes the code page
// does not define, and a character cut off at the end, become U+FFFD. Nothing when the system
// has no converter for the code page.
std::optional<std::string> DecodeCodePage(std::string_view bytes, unsigned codePage);

// Text lower-cased for matching without regard to case: ASCII, Latin-1, Latin Extended-A and
// Additional, Greek, Cyrillic, Armenian and the full-width Latin letters; other characters stay
// as they are, malformed UTF-8 becomes U+FFFD. Not locale-dependent, so every thread and every
// machine matches alike.
std::string LowerCaseText(std::string_view text);

// The longest prefix of text that fits in maxBytes without splitting a character.
std::string_view CutToByteLimit(std::string_view text, std::size_t maxBytes);

} // namespace vmk
