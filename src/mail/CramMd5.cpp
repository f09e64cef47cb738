/*
 * Builds the CRAM-MD5 reply content. CramMd5Answer uses the password as the HMAC-MD5 key over the
 * server's challenge and puts the user name in front. HmacMd5Hex calls OpenSSL's one-shot HMAC and
 * writes the digest as lower-case hex. Both return nothing when the library gives no 16-byte
 * digest.
 */
#include "mail/CramMd5.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace vmk {

std::optional<std::string> HmacMd5Hex(std::string_view key, std::string_view message)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // HMAC itself hashes keys longer than the block size of 64 bytes.
    const unsigned char *result = HMAC(EVP_md5(), key.data(), static_cast<int>(key.size()),
                                       reinterpret_cast<const unsigned char *>(message.data()),
                                       message.size(), digest, &length);
    // An MD5 digest is always 16 bytes, so a failed call or any other length is refused rather
    // than turned into a hex string of the wrong size.
    if (result == nullptr || length != 16)
        return std::nullopt;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    // Each byte becomes two digits, high nibble first: 0x3A gives "3a", so the 16 bytes give 32
    // characters.
    for (unsigned int i = 0; i < length; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 0x0F];
    }
    return hex;
}

std::optional<std::string> CramMd5Answer(std::string_view user, std::string_view password,
                                         std::string_view challenge)
{
    const std::optional<std::string> digest = HmacMd5Hex(password, challenge);
    if (!digest)
        return std::nullopt;
    return std::string(user) + " " + *digest;
}

} // namespace vmk
