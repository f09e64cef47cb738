/*
 * Serializes a record's ordered attributes into a length-prefixed byte blob and parses such blobs
 * back, with helpers for text values stored with trailing zero bytes. Encoding and both decoders
 * share one layout: a 2-byte total, then for each attribute a name length counting its NUL, the
 * name and NUL, a value length and the value bytes. Decoding goes through one bounds-checked
 * walker, run once to validate and count and once to build.
 */
#include "store/DirectoryInfo.h"

#include "platform/Text.h"
#include "store/StoreFormat.h"

#include <algorithm>

namespace vmk {

// Scans in stored order, so among duplicate names the first wins; nullptr when none matches.
const Attribute *DirectoryInfo::findAttribute(std::string_view attributeName) const
{
    for (const Attribute &attribute : attributes) {
        if (attribute.name == attributeName)
            return &attribute;
    }
    return nullptr;
}

std::vector<std::uint8_t> EncodeAttributeBlob(std::span<const Attribute> attributes)
{
    // The 2 covers the total field; each attribute adds two 2-byte length fields and one NUL,
    // hence 5. A name "ab" with a 3-byte value gives 2 + 2 + 3 + 5 = 12.
    std::size_t total = 2;
    for (const Attribute &attribute : attributes)
        total += attribute.name.size() + attribute.value.size() + 5;
    std::vector<std::uint8_t> blob(total);
    store::PutU16(blob.data(), static_cast<std::uint16_t>(total));
    std::uint8_t *out = blob.data() + 2;
    for (const Attribute &attribute : attributes) {
        store::PutU16(out, static_cast<std::uint16_t>(attribute.name.size() + 1));
        out += 2;
        out = std::copy(attribute.name.begin(), attribute.name.end(), out);
        *out++ = 0;
        store::PutU16(out, static_cast<std::uint16_t>(attribute.value.size()));
        out += 2;
        out = std::copy(attribute.value.begin(), attribute.value.end(), out);
    }
    return blob;
}

namespace {

// Calls visit(name, nameLength, value, valueLength) for each attribute of the blob in order, the
// name without its terminator; false when a length runs past the end.
template<typename Visit> bool WalkAttributeBlob(std::span<const std::uint8_t> blob, Visit visit)
{
    // Starts past the 2-byte total, which is neither read nor compared with the span's size.
    std::size_t at = 2;
    while (at < blob.size()) {
        if (blob.size() - at < 2)
            return false;
        const std::size_t nameLength = store::GetU16(blob.data() + at);
        at += 2;
        // A zero name length is rejected because nameLength - 1 below would wrap; the + 2 makes
        // room for the value length field read next.
        if (nameLength == 0 || blob.size() - at < nameLength + 2)
            return false;
        const auto *name = reinterpret_cast<const char *>(blob.data() + at);
        at += nameLength;
        const std::size_t valueLength = store::GetU16(blob.data() + at);
        at += 2;
        if (blob.size() - at < valueLength)
            return false;
        visit(name, nameLength - 1, blob.data() + at, valueLength);
        at += valueLength;
    }
    return true;
}

} // namespace

bool DecodeAttributeBlob(std::span<const std::uint8_t> blob, std::vector<Attribute> &attributes)
{
    // Counted first, so that a million records do not each keep a list with room to spare.
    std::size_t count = 0;
    // The first walk checks the whole blob before anything is built, so on failure attributes is
    // left untouched.
    if (!WalkAttributeBlob(
            blob, [&](const char *, std::size_t, const std::uint8_t *, std::size_t) { ++count; }))
        return false;
    std::vector<Attribute> parsed;
    parsed.reserve(count);
    // Its result is not checked because the same blob just passed the first walk.
    WalkAttributeBlob(blob,
                      [&](const char *name, std::size_t nameLength, const std::uint8_t *value,
                          std::size_t valueLength) {
                          Attribute &attribute = parsed.emplace_back();
                          // Stops at an earlier NUL inside the name, if there is one.
                          attribute.name.assign(name, std::find(name, name + nameLength, '\0'));
                          attribute.value.assign(value, valueLength);
                      });
    attributes = std::move(parsed);
    return true;
}

bool IsWholeAttributeBlob(std::span<const std::uint8_t> blob)
{
    return WalkAttributeBlob(blob,
                             [](const char *, std::size_t, const std::uint8_t *, std::size_t) {});
}

std::vector<std::uint8_t> StoredTextValue(std::string_view text)
{
    std::vector<std::uint8_t> value(text.begin(), text.end());
    // Appends five zero bytes, the terminator and four more, so "abc" becomes 8 bytes.
    value.resize(text.size() + 5, 0);
    return value;
}

std::string TextOfValue(std::span<const std::uint8_t> value)
{
    // With no NUL the whole span is taken as text.
    const auto end = std::find(value.begin(), value.end(), std::uint8_t{0});
    return DecodeStoredText(std::string_view(reinterpret_cast<const char *>(value.data()),
                                             static_cast<std::size_t>(end - value.begin())));
}

} // namespace vmk
