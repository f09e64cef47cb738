#include "store/DirectoryInfo.h"

#include "platform/Text.h"
#include "store/StoreFormat.h"

#include <algorithm>

namespace vmk {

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

bool DecodeAttributeBlob(std::span<const std::uint8_t> blob, std::vector<Attribute> &attributes)
{
    std::vector<Attribute> parsed;
    std::size_t at = 2;
    while (at < blob.size()) {
        if (blob.size() - at < 2)
            return false;
        const std::size_t nameLength = store::GetU16(blob.data() + at);
        at += 2;
        if (nameLength == 0 || blob.size() - at < nameLength + 2)
            return false;
        Attribute attribute;
        const auto *name = reinterpret_cast<const char *>(blob.data() + at);
        attribute.name.assign(name, std::find(name, name + nameLength - 1, '\0'));
        at += nameLength;
        const std::size_t valueLength = store::GetU16(blob.data() + at);
        at += 2;
        if (blob.size() - at < valueLength)
            return false;
        attribute.value.assign(blob.begin() + static_cast<std::ptrdiff_t>(at),
                               blob.begin() + static_cast<std::ptrdiff_t>(at + valueLength));
        at += valueLength;
        parsed.push_back(std::move(attribute));
    }
    attributes = std::move(parsed);
    return true;
}

std::vector<std::uint8_t> StoredTextValue(std::string_view text)
{
    std::vector<std::uint8_t> value(text.begin(), text.end());
    value.resize(text.size() + 5, 0);
    return value;
}

std::string TextOfValue(std::span<const std::uint8_t> value)
{
    const auto end = std::find(value.begin(), value.end(), std::uint8_t{0});
    return DecodeStoredText(std::string_view(reinterpret_cast<const char *>(value.data()),
                                             static_cast<std::size_t>(end - value.begin())));
}

} // namespace vmk
