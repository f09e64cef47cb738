#pragma once

// HMAC-MD5 (RFC 2104) and the CRAM-MD5 answer (RFC 2195) to a server's challenge.

#include <optional>
#include <string>
#include <string_view>

namespace vmk {

// The 16-byte HMAC-MD5 of message with key as 32 lower-case hexadecimal digits. A key of more
// than 64 bytes is first replaced by its MD5, as RFC 2104 asks. Nothing when the system's
// cryptography library refuses MD5.
std::optional<std::string> HmacMd5Hex(std::string_view key, std::string_view message);

// The answer line's content before base64: the user name, one blank and the digest of the
// challenge with the password as key.
std::optional<std::string> CramMd5Answer(std::string_view user, std::string_view password,
                                         std::string_view challenge);

} // namespace vmk
